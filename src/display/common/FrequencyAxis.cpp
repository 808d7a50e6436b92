/*
 * Maps frequencies to positions on a logarithmic axis and back: Fit solves offset and slope from
 * the two edges, X and Pixel apply them, and Frequency inverts X.
 */
#include "FrequencyAxis.h"

#include <algorithm>
#include <cmath>

namespace kivo {

FrequencyAxis FrequencyAxis::Fit(double left, double right, double fLow, double fHigh) {
    FrequencyAxis axis;
    axis.xs = (right - left) / std::log10(fHigh / fLow);
    axis.x0 = right - axis.xs * std::log10(fHigh);
    return axis;
}

double FrequencyAxis::X(double f) const {
    return x0 + xs * std::log10(f);
}

int FrequencyAxis::Pixel(double f) const {
    // Far-off positions (and 0 Hz) are limited so that the conversion stays defined.
    constexpr double kLimit = 1e9;
    const double x = std::trunc(X(f) + 0.5);
    // 0 Hz gives minus infinity and NaN fails this test, so both land at -1e9.
    if (!(x > -kLimit)) {
        return static_cast<int>(-kLimit);
    }
    return static_cast<int>(std::min(x, kLimit));
}

double FrequencyAxis::Frequency(double x) const {
    return std::pow(10.0, (x - x0) / xs);
}

} // namespace kivo
