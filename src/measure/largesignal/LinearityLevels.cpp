/*
 * Clamps a Linearity set-up to its accepted ranges, computes each sweep's level from it and raises
 * levels that fall below the floor.
 */
#include "LinearityLevels.h"

#include "LargeSignalTexts.h"
#include "platform/Printf.h"

#include <algorithm>
#include <cmath>

namespace kivo::linearity {
namespace {

double ClampOrLower(double value, double low, double high) {
    // std::clamp passes NaN through, so NaN is caught first and mapped to the lower bound.
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

} // namespace

LinearitySetup ClampLinearitySetup(const LinearitySetup& setup) {
    LinearitySetup clamped = setup;
    clamped.highestLevel = ClampOrLower(setup.highestLevel, -10.0, 20.0);
    clamped.sweepCount = std::clamp(setup.sweepCount, 1, kMaxSweeps);
    clamped.levelStep = ClampOrLower(setup.levelStep, 0.1, 20.0);
    return clamped;
}

SweepLevel LevelOfSweep(const LinearitySetup& setup, int k) {
    const double lh = setup.highestLevel;
    const double d = setup.levelStep;
    // Lh 27, N 3 and D 10 rising give 7, 17, 27; falling gives 27, 17, 7.
    const double level =
        setup.decreasing ? lh - (k - 1) * d : lh - (setup.sweepCount - 1) * d + (k - 1) * d;
    if (level < kLowestLevel) {
        return {kLowestLevel, true};
    }
    return {level, false};
}

std::string LinearityDescription(int k, double level) {
    return Printf(text::LinearityDescriptionFormat, k, level);
}

} // namespace kivo::linearity
