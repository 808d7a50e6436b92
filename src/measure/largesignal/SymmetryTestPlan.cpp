/*
 * Turns the Symmetry bar's typed values and stored settings into a clamped setup, and a setup into
 * the sweep plan: the memory order of the sweeps, each memory's DC offset and the whole-second
 * cool-down before each sweep. The entry functions clamp single values as they are typed,
 * SetupFromSettings clamps the whole setup when a test starts, and BuildSymmetryPlan takes that
 * setup as it is. SymmetrySweepDrive turns the level into a drive factor for the sweep table.
 */
#include "SymmetryTestPlan.h"

#include "SymmetryCoolDown.h"
#include "state/LargeSignalSettings.h"

#include <algorithm>
#include <cmath>

namespace kivo::symmetry {
namespace {

constexpr double kDcEntryLimit = 22.0;
constexpr double kCoolTimeLimit = 600.0;

double ClampOrLower(double value, double low, double high) {
    // std::clamp hands a NaN back unchanged, since every comparison with it is false, so a NaN is
    // mapped to the lower bound here.
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

} // namespace

IntRange SweepsEachWayRange(bool sewAndLvl) {
    return sewAndLvl ? IntRange{3, 15} : IntRange{1, 20};
}

LevelRange SweepLevelRange(bool sewAndLvl) {
    return sewAndLvl ? LevelRange{-10.0, -10.0} : LevelRange{-20.0, -10.0};
}

int SweepsEachWayEntry(double typed, bool sewAndLvl) {
    const IntRange range = SweepsEachWayRange(sewAndLvl);
    const double clamped = ClampOrLower(std::fabs(typed), range.minimum, range.maximum);
    // Example with SEW and LVL: -7.6 is taken as 7.6, stays within 3 .. 15 and rounds to 8.
    return static_cast<int>(std::lround(clamped));
}

double MaxDcOffsetEntry(double typed) {
    return ClampOrLower(typed, -kDcEntryLimit, kDcEntryLimit);
}

double SweepLevelEntry(double typed, bool sewAndLvl) {
    const LevelRange range = SweepLevelRange(sewAndLvl);
    return ClampOrLower(typed, range.minimum, range.maximum);
}

double CoolTimeEntry(double typed) {
    return ClampOrLower(typed, 0.0, kCoolTimeLimit);
}

SymmetrySetup SetupFromSettings(const LargeSignalSettings& settings) {
    SymmetrySetup setup;
    setup.sewAndLvl = settings.sewAndLvl;
    const IntRange range = SweepsEachWayRange(settings.sewAndLvl);
    setup.sweepsEachWay = std::clamp(settings.sweepsEachWay, range.minimum, range.maximum);
    setup.maxAllowedDc = settings.maxAllowedDc;
    // The bar lets a negative offset through; the same offsets taken by magnitude keep memory 1
    // the most negative, which the excursion integration and the resampling rely on.
    setup.maxDcOffset = ClampOrLower(std::fabs(settings.maxDcOffset), 0.0, settings.maxAllowedDc);
    setup.sweepLevel = settings.symmetrySweepLevel;
    // A NaN or negative cool time gives 0; unlike CoolTimeEntry, there is no 600 s ceiling here.
    setup.maxCoolTime =
        std::isnan(settings.maxCoolTime) ? 0.0 : std::max(settings.maxCoolTime, 0.0);
    return setup;
}

SymmetryPlan BuildSymmetryPlan(const SymmetrySetup& setup) {
    SymmetryPlan plan;
    const int n = setup.sweepsEachWay;
    if (n < 1) {
        return plan;
    }
    plan.sweepsEachWay = n;
    plan.totalSweeps = 2 * n + 1;
    plan.centreMemory = n + 1;
    const auto count = static_cast<std::size_t>(plan.totalSweeps);

    plan.sweepMemory.resize(count);
    plan.sweepMemory[0] = plan.centreMemory;
    for (int j = 1; j <= n; ++j) {
        // Example for n = 2: the centre is 3, and sweepMemory becomes 3, 2, 4, 1, 5, so the sweeps
        // alternate below and above the centre.
        plan.sweepMemory[static_cast<std::size_t>(2 * j - 1)] = plan.centreMemory - j;
        plan.sweepMemory[static_cast<std::size_t>(2 * j)] = plan.centreMemory + j;
    }

    // (m - c) x Vmax / n rather than (m - 1) x Vmax / n - Vmax: the same offsets, but the centre
    // is exactly 0 V and the two sides exact mirrors.
    plan.memoryOffset.resize(count);
    for (int m = 1; m <= plan.totalSweeps; ++m) {
        // Example for Vmax = 10 V and n = 2: memories 1 .. 5 hold -10, -5, 0, 5 and 10 V.
        plan.memoryOffset[static_cast<std::size_t>(m - 1)] =
            setup.maxDcOffset * (m - plan.centreMemory) / n;
    }

    plan.waitBeforeSweep.assign(count, 0);
    // Sweep 1 keeps a wait of 0 s. Each later sweep's wait is owed by the offset of the sweep just
    // before it.
    for (int k = 2; k <= plan.totalSweeps; ++k) {
        const double owed =
            OwedCoolTime(setup.maxCoolTime, plan.OffsetOfSweep(k - 1), setup.maxAllowedDc);
        plan.waitBeforeSweep[static_cast<std::size_t>(k - 1)] = CoolDownSeconds(owed);
    }
    return plan;
}

double SymmetrySweepDrive(double sweepLevelDbu, double dbuReference, double outputCalibration) {
    // Example: L = -10 dBu gives 10^-0.5, about 0.316, before the reference, the calibration and
    // the 5.803 factor apply.
    return std::pow(10.0, sweepLevelDbu / 20.0) * dbuReference / outputCalibration *
           kLevelAmplitudeFactor;
}

} // namespace kivo::symmetry
