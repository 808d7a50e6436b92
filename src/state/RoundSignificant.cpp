#include "RoundSignificant.h"

#include <algorithm>
#include <cmath>

namespace kivo {
namespace {

double PowerOfTen(int exponent) {
    // Exact for the small exponents used here, unlike repeated multiplication.
    return std::pow(10.0, exponent);
}

} // namespace

double RoundSignificant(double x, int d) {
    if (!std::isfinite(x)) {
        return x;
    }
    const int upperLimit = d >= 5 ? 6 : 3;
    int e = x == 0.0 ? -3 : static_cast<int>(std::floor(std::log10(std::fabs(x))));
    // log10 may land one off at exact powers of ten.
    if (x != 0.0 && std::fabs(x) >= PowerOfTen(e + 1)) {
        ++e;
    } else if (x != 0.0 && std::fabs(x) < PowerOfTen(e)) {
        --e;
    }
    e = std::clamp(e, -3, upperLimit);
    const int quantumExponent = e + 1 - d;
    // Dividing by 10^k for negative exponents keeps results such as 0.1234 exactly rounded.
    if (quantumExponent < 0) {
        const double scale = PowerOfTen(-quantumExponent);
        return std::trunc(x * scale + 0.5) / scale;
    }
    const double q = PowerOfTen(quantumExponent);
    return std::trunc((x + q / 2) / q) * q;
}

double RoundForDisplay(double x, int displayDigits) {
    if (!std::isfinite(x) || x < 0) {
        return 0.0;
    }
    double rounded = RoundSignificant(x, displayDigits);
    if (rounded < 0.1) {
        rounded = RoundSignificant(rounded, 4);
    }
    if (rounded < 0.01) {
        rounded = RoundSignificant(rounded, 3);
    }
    return rounded;
}

} // namespace kivo
