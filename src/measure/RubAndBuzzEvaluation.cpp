/*
 * Compares a unit's Fs and Zmax with the reference's. It returns signed percent errors rounded for
 * display and a verdict that is decided from the unrounded values.
 */
#include "RubAndBuzzEvaluation.h"

#include "state/RoundSignificant.h"

#include <cmath>

namespace kivo {
namespace {

// The magnitude to three significant digits (two below 10); the sign stays.
double RoundFsError(double error) {
    const double magnitude = std::fabs(error);
    const double rounded = RoundSignificant(magnitude, magnitude < 10 ? 2 : 3);
    return std::copysign(rounded, error);
}

// The magnitude to two significant digits below 10; the sign stays.
double RoundZmaxError(double error) {
    const double magnitude = std::fabs(error);
    return magnitude < 10 ? std::copysign(RoundSignificant(magnitude, 2), error) : error;
}

// Division by a zero reference gives infinity or NaN; such an error is shown as 0.
double Finite(double x) {
    return std::isfinite(x) ? x : 0.0;
}

} // namespace

RubAndBuzzResult CompareWithReference(double fr, double zr, double ft, double zt,
                                      double fsTolerancePercent, double zmaxTolerancePercent) {
    RubAndBuzzResult result;
    result.fsErrorPercent = RoundFsError(Finite((ft - fr) / fr * 100));
    // Below the reference, the Zmax error is taken from the inverse ratio so that it mirrors the
    // rise. For example, zr 20 and zt 10 give -(2 - 1) x 100 = -100 %, just as doubling gives +100
    // %.
    const double zmaxError = zt >= zr ? (zt - zr) / zr * 100 : -(zr / zt - 1) * 100;
    result.zmaxErrorPercent = RoundZmaxError(Finite(zmaxError));
    const double u = 1 + fsTolerancePercent / 100;
    const double v = 1 + zmaxTolerancePercent / 100;
    const bool valid = fr > 0 && zr > 0 && ft > 0 && zt > 0;
    // Zero or negative values fail even though their errors may show as 0. The bounds are strict:
    // with Fr 50 and a 40 % tolerance, Ft must lie between about 35.71 and 70.
    result.passed = valid && fr / u < ft && ft < fr * u && zr / v < zt && zt < zr * v;
    return result;
}

} // namespace kivo
