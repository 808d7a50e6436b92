#include "BinArray.h"

#include <algorithm>
#include <map>
#include <vector>

namespace kivo {

void BinArray::Allocate() {
    m_data = std::make_unique_for_overwrite<double[]>(m_size);
    std::fill(m_data.get(), m_data.get() + m_size, m_fill);
}

const double* BinArray::FillPage(double value, std::size_t size) {
    // Few distinct fill values occur (0 and the empty bin); each page is made once and kept.
    static std::map<double, std::vector<double>> pages;
    std::vector<double>& page = pages[value];
    if (page.size() < size) {
        page.assign(size, value);
    }
    return page.data();
}

} // namespace kivo
