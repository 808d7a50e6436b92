/*
 * Finds where the resampled Symmetry curves cross fixed fractions of their rest values by walking
 * each grid outward from the rest point, kRestPoint, toward one end. Walk does the stepping for
 * every search. ParameterLimit applies it to a BL or Cms curve on excursionGrid, gated by
 * excursionOfVvc at the same index. ExcursionLimit compares X(Vvc) with the straight line through
 * rest whose slope RestSlope derives from the same series, and FindSymmetryLimits runs those
 * searches only when a slope is given.
 */
#include "SymmetryLimits.h"

#include <cstddef>

namespace kivo::symmetry {
namespace {

// Signed copies of the rest point and the last grid index, so Walk can step downward with an int
// counter.
constexpr int kRest = static_cast<int>(kRestPoint);
constexpr int kLast = static_cast<int>(kGridIntervals);

// The first index from rest to last (either direction, both inclusive) meeting the condition,
// with the value of values there.
template <typename Condition>
SymmetryLimit Walk(int last, const std::vector<double>& values, Condition condition) {
    // The direction follows the target: a last of 1 walks down, 999 or 1000 walks up. The rest
    // point itself is tested first in either direction.
    const int step = last >= kRest ? 1 : -1;
    for (int i = kRest;; i += step) {
        const auto index = static_cast<std::size_t>(i);
        if (condition(index)) {
            return {values[index], i};
        }
        // Checked after the condition so the end point itself is included; the default
        // SymmetryLimit (gridIndex -1, excursion 0) means the condition never held.
        if (i == last) {
            return {};
        }
    }
}

SymmetryLimitPair ParameterLimit(const SymmetryCurves& curves, const std::vector<double>& parameter,
                                 double fraction, double minimum, bool positiveOnly,
                                 int positiveEnd) {
    const double threshold = fraction * parameter[kRestPoint];
    const std::vector<double>& reach = curves.excursionOfVvc;
    auto below = [&](std::size_t i) {
        // With positiveOnly, zero or negative values never count as a drop; BL uses it and Cms
        // does not.
        return (!positiveOnly || parameter[i] > 0) && parameter[i] < threshold;
    };
    SymmetryLimitPair pair;
    pair.positive = Walk(positiveEnd, curves.excursionGrid,
                         [&](std::size_t i) { return below(i) && reach[i] > minimum; });
    pair.negative = Walk(1, curves.excursionGrid,
                         [&](std::size_t i) { return below(i) && reach[i] < -minimum; });
    return pair;
}

// linear(i) is the rest-slope line at voltage grid point i. For a line value of 4 mm and fraction
// 0.5, an X of 2 mm or less, or 8 mm or more, stops the upward walk. On the negative side the
// inequalities are reversed because both X and the line are negative.
SymmetryLimitPair ExcursionLimit(const SymmetryCurves& curves, double slope, double fraction,
                                 double minimum) {
    const std::vector<double>& x = curves.excursionOfVvc;
    auto linear = [&](std::size_t i) { return slope * curves.vvcGrid[i]; };
    SymmetryLimitPair pair;
    pair.positive = Walk(kLast, x, [&](std::size_t i) {
        return x[i] > minimum && (x[i] <= fraction * linear(i) || x[i] >= linear(i) / fraction);
    });
    pair.negative = Walk(1, x, [&](std::size_t i) {
        return x[i] < -minimum && (x[i] >= fraction * linear(i) || x[i] <= linear(i) / fraction);
    });
    return pair;
}

} // namespace

double MinimumParameterLimitExcursion(double pistonDiameter) {
    return 0.00308 * pistonDiameter;
}

// The excursion is indexed [m - 1], so excursion[c] and excursion[c - 2] are memories c + 1 and c
// - 1, the same pair whose voltages form dv. Fewer than 3 memories leave no memory on both sides
// of the centre.
std::optional<double> RestSlope(const SymmetrySeries& series, std::span<const double> excursion) {
    const int count = series.Count();
    if (count < 3 || excursion.size() != series.memories.size()) {
        return std::nullopt;
    }
    const int c = series.CentreMemory();
    const double dv = series.Memory(c + 1).Vvc - series.Memory(c - 1).Vvc;
    // Equal voltages beside the centre give no slope instead of a division by zero.
    if (dv == 0.0) {
        return std::nullopt;
    }
    return (excursion[static_cast<std::size_t>(c)] - excursion[static_cast<std::size_t>(c - 2)]) /
           dv;
}

SymmetryLimits FindSymmetryLimits(const SymmetryCurves& curves, std::optional<double> restSlope,
                                  const LimitSearchSettings& settings) {
    SymmetryLimits limits;
    if (curves.Empty()) {
        return limits;
    }
    const double r = MinimumParameterLimitExcursion(settings.pistonDiameter);
    // BL walks up only to point 999 and Cms to point 1000; both walk down to point 1.
    limits.bl82 = ParameterLimit(curves, curves.BL, 0.82, r, true, kLast - 1);
    limits.bl71 = ParameterLimit(curves, curves.BL, 0.707, r, true, kLast - 1);
    limits.cms90 = ParameterLimit(curves, curves.Cms, 0.9, r, false, kLast);
    limits.cms71 = ParameterLimit(curves, curves.Cms, 0.707, r, false, kLast);
    // Without a slope, the excursion limits stay not found and the slope and line fields stay 0.
    if (restSlope) {
        const double s = *restSlope;
        const double minimum = settings.minimumXExcursion;
        limits.x90 = ExcursionLimit(curves, s, 0.9, minimum);
        limits.x71 = ExcursionLimit(curves, s, 0.707, minimum);
        limits.x50 = ExcursionLimit(curves, s, 0.5, minimum);
        limits.restSlope = s;
        // The ends of the rest-slope line at the first and last points of the voltage grid.
        limits.linearExcursionFirst = s * curves.vvcGrid.front();
        limits.linearExcursionLast = s * curves.vvcGrid.back();
    }
    return limits;
}

} // namespace kivo::symmetry
