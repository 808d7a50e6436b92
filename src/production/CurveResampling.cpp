/*
 * Converts a per-bin impedance spectrum into a short log-spaced curve, and reads |Z| back from
 * such a curve. ResampleLogSpaced emits points in rising frequency, which the lower_bound search
 * in OhmsAt needs.
 */
#include "CurveResampling.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kivo::production {

std::vector<CurvePoint> ResampleLogSpaced(const double* magnitude, const double* phase,
                                          std::size_t bins, double binWidth, double lowHz,
                                          double highHz, std::size_t count) {
    std::vector<CurvePoint> curve;
    if (bins < 2 || count < 2 || !(binWidth > 0) || !(lowHz > 0) || !(highHz > lowHz)) {
        return curve;
    }
    curve.reserve(count);
    // Frequencies step by a constant ratio. From 10 Hz to 1000 Hz with count 3, ratio is ln(100) /
    // 2, giving 10, 100 and 1000 Hz.
    const double ratio = std::log(highHz / lowHz) / static_cast<double>(count - 1);
    for (std::size_t i = 0; i < count; ++i) {
        const double f = lowHz * std::exp(ratio * static_cast<double>(i));
        const double position = f / binWidth;
        const auto k = static_cast<std::size_t>(position);
        // Bins k and k + 1 must both exist. Because frequencies only rise, the first point past
        // the last bin ends the loop, so the curve may hold fewer than count points.
        if (k + 1 >= bins) {
            break;
        }
        const double t = position - static_cast<double>(k);
        const double ohms = magnitude[k] + t * (magnitude[k + 1] - magnitude[k]);
        const double radians = phase[k] + t * (phase[k + 1] - phase[k]);
        curve.push_back({f, ohms, radians * 180.0 / std::numbers::pi});
    }
    return curve;
}

double OhmsAt(const std::vector<CurvePoint>& curve, double frequencyHz) {
    const auto above =
        std::lower_bound(curve.begin(), curve.end(), frequencyHz,
                         [](const CurvePoint& p, double f) { return p.frequencyHz < f; });
    // Below the first point or above the last point gives NaN, but an exact match on the first
    // point is read.
    if (above == curve.end() || (above == curve.begin() && above->frequencyHz != frequencyHz)) {
        return NAN;
    }
    if (above->frequencyHz == frequencyHz) {
        return above->ohms;
    }
    const CurvePoint& below = *std::prev(above);
    // The weight is taken on log frequency. Example: between 100 and 400 Hz, 200 Hz gives t = ln 2
    // / ln 4 = 0.5.
    const double t = std::log(frequencyHz / below.frequencyHz) /
                     std::log(above->frequencyHz / below.frequencyHz);
    return below.ohms + t * (above->ohms - below.ohms);
}

} // namespace kivo::production
