#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace kivo {

// A fixed array of doubles that starts at zero without touching its memory: large records are
// allocated once, and the pages of the parts nobody uses cost nothing.
class ZeroedArray {
public:
    explicit ZeroedArray(std::size_t size)
        : m_data(static_cast<double*>(std::calloc(size, sizeof(double))))
        , m_size(size) {
        if (m_data == nullptr) {
            throw std::bad_alloc();
        }
    }

    double* data() { return m_data.get(); }
    const double* data() const { return m_data.get(); }
    std::size_t size() const { return m_size; }
    double& operator[](std::size_t i) { return m_data[i]; }
    double operator[](std::size_t i) const { return m_data[i]; }

private:
    struct Free {
        void operator()(double* p) const { std::free(p); }
    };
    std::unique_ptr<double[], Free> m_data;
    std::size_t m_size;
};

} // namespace kivo
