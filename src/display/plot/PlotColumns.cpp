/*
 * Reduces an impedance curve to one averaged point per pixel column. It accumulates consecutive
 * bins that map to the same pixel and flushes them when the pixel changes.
 */
#include "PlotColumns.h"

#include <cmath>

namespace kivo {

std::vector<PlotColumn> ImpedancePlotColumns(const double* magnitude, const double* phase,
                                             std::size_t binCount, double binWidth,
                                             const FrequencyAxis& axis, int left, int right) {
    std::vector<PlotColumn> columns;
    // Truncates, so 1000 bins give lastBin 890.
    const auto lastBin = static_cast<std::size_t>(static_cast<double>(binCount) * 0.89);
    double squares = 0.0;
    double phases = 0.0;
    int members = 0;
    int columnX = 0;
    double columnFrequency = 0.0;
    const auto flush = [&] {
        // Columns outside [left, right] are dropped, but the sums are still reset.
        if (members > 0 && columnX >= left && columnX <= right) {
            columns.push_back(PlotColumn{columnX, columnFrequency, std::sqrt(squares / members),
                                         phases / members});
        }
        squares = 0.0;
        phases = 0.0;
        members = 0;
    };
    for (std::size_t k = 0; k <= lastBin && k < binCount; ++k) {
        const double f = k == 0 ? 0.1 : static_cast<double>(k) * binWidth;
        const int x = axis.Pixel(f);
        // Only a change of pixel ends a column.
        if (members > 0 && x != columnX) {
            flush();
        }
        columnX = x;
        columnFrequency = f;
        squares += magnitude[k] * magnitude[k];
        phases += phase[k];
        ++members;
    }
    // Emits the last column; with no bins, nothing is emitted.
    flush();
    return columns;
}

} // namespace kivo
