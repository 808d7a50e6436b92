#pragma once

#include <array>
#include <cmath>
#include <numbers>

namespace kivo {

namespace detail {
// atan(k / 16) for k = 0 .. 16.
extern const std::array<double, 17> kAtanOfSixteenths;
} // namespace detail

// atan2(y, x) to within a few units in the last place, about three times faster than the C
// library's: the impedance computation takes one per bin. The ratio of the smaller to the
// larger magnitude is split into the nearest sixteenth c, whose arctangent comes from a table,
// and the remainder u = (t - c) / (1 + t c), |u| <= 1/32, whose arctangent a short odd series
// gives to far below rounding. Zeros, infinities and NaN go to the C library.
inline double PhaseAngle(double y, double x) {
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    if (!(ax > 0.0 && ay > 0.0 && ax <= 1.7e308 && ay <= 1.7e308)) {
        return std::atan2(y, x);
    }
    const bool steep = ay > ax;
    const double t = steep ? ax / ay : ay / ax;
    const int k = static_cast<int>(t * 16.0 + 0.5);
    const double c = k / 16.0;
    const double u = (t - c) / (1.0 + t * c);
    const double u2 = u * u;
    // atan u = u - u^3/3 + ... - u^11/11; the next term is below 1e-20 relative.
    const double series =
        u +
        u * u2 * (-1.0 / 3 + u2 * (1.0 / 5 + u2 * (-1.0 / 7 + u2 * (1.0 / 9 + u2 * (-1.0 / 11)))));
    double angle = detail::kAtanOfSixteenths[static_cast<std::size_t>(k)] + series;
    if (steep) {
        angle = 1.5707963267948966 - angle;
    }
    if (x < 0.0) {
        angle = std::numbers::pi - angle;
    }
    return y < 0.0 ? -angle : angle;
}

} // namespace kivo
