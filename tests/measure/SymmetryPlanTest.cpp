// The Symmetry test's series: DC offsets and sweep order for each setting combination, the
// bar's typing rules, the cool-down waits, the DC buffer and the thermal estimate.
#include "measure/largesignal/SymmetryCoolDown.h"
#include "measure/largesignal/SymmetryDcBuffer.h"
#include "measure/largesignal/SymmetryTestPlan.h"
#include "measure/largesignal/SymmetryThermal.h"
#include "state/LargeSignalSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace kivo::symmetry {
namespace {

// Only these four fields are set; every other setting keeps its default.
LargeSignalSettings Settings(bool sewAndLvl, int n, double maxDc, double coolTime = 0.0) {
    LargeSignalSettings settings;
    settings.sewAndLvl = sewAndLvl;
    settings.sweepsEachWay = n;
    settings.maxDcOffset = maxDc;
    settings.maxCoolTime = coolTime;
    return settings;
}

TEST(SymmetryPlanTest, OffsetsAndOrderFollowTheSettings) {
    struct Case {
        const char* what;
        bool sewAndLvl;
        int n;
        double maxDc;
        int totalSweeps;
        double effectiveMax;               // the offset of memory N
        std::vector<double> offsetBySweep; // the first sweeps' offsets, in sweep order
    };
    // The offset step is the maximum divided by n and there are 2n + 1 sweeps: 15 V / 3 gives
    // steps of 5 V. With SEW and LVL, n is held within 3 to 15, without it within 1 to 20. The
    // sign of the maximum is dropped, and a maximum above 22 V is held at 22.
    const Case cases[] = {
        {"n = 3 at 15 V", true, 3, 15, 7, 15, {0, -5, 5, -10, 10, -15, 15}},
        {"SEW and LVL raises n = 1 to 3", true, 1, 15, 7, 15, {0, -5, 5, -10, 10, -15, 15}},
        {"without SEW and LVL n = 1 is kept", false, 1, 22, 3, 22, {0, -22, 22}},
        {"SEW and LVL limits n to 15", true, 20, 15, 31, 15, {0, -1, 1, -2, 2}},
        {"without SEW and LVL n = 20 gives 41 sweeps", false, 20, 20, 41, 20, {0, -1, 1, -2, 2}},
        {"without SEW and LVL n is limited to 20", false, 25, 20, 41, 20, {0, -1, 1}},
        {"a negative maximum runs the same offsets", false, 2, -22, 5, 22, {0, -11, 11, -22, 22}},
        {"a maximum above the allowed DC is limited", false, 2, 30, 5, 22, {0, -11, 11, -22, 22}},
        {"a maximum of 0 V", false, 1, 0, 3, 0, {0, 0, 0}},
        {"offsets that are no whole volts", false, 3, 0.7, 7, 0.7, {0, -0.7 / 3, 0.7 / 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SymmetryPlan plan =
            BuildSymmetryPlan(SetupFromSettings(Settings(c.sewAndLvl, c.n, c.maxDc)));
        ASSERT_EQ(plan.totalSweeps, c.totalSweeps);
        const int centre = plan.centreMemory;
        // The centre is the middle memory: 7 sweeps give memory 4.
        EXPECT_EQ(centre, (c.totalSweeps + 1) / 2);
        for (std::size_t k = 0; k < c.offsetBySweep.size(); ++k) {
            EXPECT_NEAR(plan.OffsetOfSweep(static_cast<int>(k) + 1), c.offsetBySweep[k], 1e-12)
                << "sweep " << k + 1;
        }
        // Memory 1 the most negative, the centre exactly 0 V, both sides mirrors.
        EXPECT_EQ(plan.OffsetOfMemory(centre), 0.0);
        // Compared within rounding, since the steps may not be whole volts: 3 x (0.7 / 3) need not
        // equal 0.7 exactly.
        EXPECT_DOUBLE_EQ(plan.OffsetOfMemory(1), -c.effectiveMax);
        EXPECT_DOUBLE_EQ(plan.OffsetOfMemory(plan.totalSweeps), c.effectiveMax);
        EXPECT_TRUE(std::is_sorted(plan.memoryOffset.begin(), plan.memoryOffset.end()));
        for (int j = 1; j < centre; ++j) {
            // The two sides must be exact negations of each other, not just close.
            EXPECT_EQ(plan.OffsetOfMemory(centre - j), -plan.OffsetOfMemory(centre + j));
        }
        // Every memory receives exactly one sweep: 0, -1, +1, -2, +2 ...
        std::vector<int> memories = plan.sweepMemory;
        std::sort(memories.begin(), memories.end());
        std::vector<int> expected(static_cast<std::size_t>(plan.totalSweeps));
        std::iota(expected.begin(), expected.end(), 1);
        EXPECT_EQ(memories, expected);
        EXPECT_EQ(plan.MemoryOfSweep(1), centre);
    }
}

TEST(SymmetryPlanTest, TypedValuesAreKeptInTheirRanges) {
    // A negative count is taken by its size (-5 gives 5, -25 gives 20) and fractions are rounded
    // (4.6 gives 5). With SEW and LVL the range is 3 to 15, without it 1 to 20.
    EXPECT_EQ(SweepsEachWayEntry(-5, true), 5);
    EXPECT_EQ(SweepsEachWayEntry(2, true), 3);
    EXPECT_EQ(SweepsEachWayEntry(16, true), 15);
    EXPECT_EQ(SweepsEachWayEntry(0, false), 1);
    EXPECT_EQ(SweepsEachWayEntry(-25, false), 20);
    EXPECT_EQ(SweepsEachWayEntry(4.6, false), 5);
    // The maximum DC keeps its sign, and its size is held at 22 V.
    EXPECT_EQ(MaxDcOffsetEntry(30), 22);
    EXPECT_EQ(MaxDcOffsetEntry(-30), -22);
    EXPECT_EQ(MaxDcOffsetEntry(12.5), 12.5);
    // Without the flag, levels are held within -20 to -10 dB; with it, -15 is raised to -10.
    EXPECT_EQ(SweepLevelEntry(-15, true), -10);
    EXPECT_EQ(SweepLevelEntry(-15, false), -15);
    EXPECT_EQ(SweepLevelEntry(-25, false), -20);
    EXPECT_EQ(SweepLevelEntry(0, false), -10);
    // Cool times are held within 0 to 600 s, and NaN becomes 0.
    EXPECT_EQ(CoolTimeEntry(700), 600);
    EXPECT_EQ(CoolTimeEntry(-1), 0);
    EXPECT_EQ(CoolTimeEntry(std::nan("")), 0);
}

TEST(SymmetryPlanTest, CoolDownIsOwedForTheOffsetOfThePreviousSweep) {
    struct Case {
        const char* what;
        double coolTime;
        double maxDc;
        int n;
        std::vector<int> waits; // before sweeps 1 .. N
    };
    // The waits fit floor(coolTime x (|previous offset| / 22)^2): after -11 V, 60 x 0.25 = 15 s;
    // after -15 V at 10 s, 10 x 0.465 = 4.65, waited as 4; after 5 V, 0.52, waited as 0.
    const Case cases[] = {
        {"22 V in two steps, 60 s", 60, 22, 2, {0, 0, 15, 15, 60}},
        {"no cool time", 0, 22, 2, {0, 0, 0, 0, 0}},
        {"parts of a second are not waited", 10, 15, 3, {0, 0, 0, 0, 2, 2, 4}},
        {"a negative cool time counts as none", -30, 22, 1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SymmetryPlan plan =
            BuildSymmetryPlan(SetupFromSettings(Settings(false, c.n, c.maxDc, c.coolTime)));
        EXPECT_EQ(plan.waitBeforeSweep, c.waits);
    }
}

TEST(SymmetryPlanTest, CoolDownTextsCountTheSecondsDown) {
    EXPECT_EQ(CoolDownHeading(15), "Waiting 15 seconds for the unit under test to cool.");
    // One entry per second. The countdown names the seconds left including the current one and
    // ends on "Ready", while the status names those left after it (2 for the first of 3, 0 for the
    // last).
    const std::vector<CoolDownSecond> schedule = CoolDownSchedule(3);
    ASSERT_EQ(schedule.size(), 3u);
    EXPECT_EQ(schedule[0].countdownLine, "3 seconds until the next sweep");
    EXPECT_EQ(schedule[0].statusText, "Cooling the unit under test for 2 seconds.");
    EXPECT_EQ(schedule[1].countdownLine, "2 seconds until the next sweep");
    EXPECT_EQ(schedule[2].countdownLine, "Ready for the next sweep.");
    EXPECT_EQ(schedule[2].statusText, "Cooling the unit under test for 0 seconds.");
    EXPECT_TRUE(CoolDownSchedule(0).empty());
}

TEST(SymmetryPlanTest, SweepDriveBuildsTheLevelIntoTheTable) {
    // The expected drive depends on all three arguments: the -10 dB level, 0.774597 and 27.55.
    EXPECT_NEAR(SymmetrySweepDrive(-10, 0.774597, 27.55), 0.0515949, 5e-8);
}

TEST(SymmetryDcBufferTest, SweepRidesOnRampedDc) {
    // R = 4 and S = 6 in place of 1024 and 133120: ramps of cos(0), cos(pi/3) ...
    const std::vector<double> pristine = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<double> out(18, 99.0);
    BuildDcOffsetBuffer(pristine, 2.0, {0.5, 4, 6}, out);
    // After the ramp come the first 6 pristine samples shifted by -1, then the ramp back down and
    // zeros. Pristine samples 7 and 8 are not used, and every one of the 18 outputs overwrites the
    // 99.
    const std::vector<double> expected = {0, -0.25, -0.75, -1,    0, 1, 2, 3, 4,
                                          5, -1,    -0.75, -0.25, 0, 0, 0, 0, 0};
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_NEAR(out[i], expected[i], 1e-15) << "sample " << i;
    }
}

TEST(SymmetryDcBufferTest, TheInstrumentsLayoutEndsWhereItShould) {
    // Outside the sweep the pristine samples are 1e-21, not 0, so the exact zeros checked after
    // the ramp down show that the tail is written as 0 and not copied.
    std::vector<double> pristine(kBufferLength, 1e-21);
    for (std::size_t i = 0; i < kSweepLength; ++i) {
        pristine[i] = 0.25;
    }
    std::vector<double> out(kBufferLength, 99.0);
    BuildDcOffsetBuffer(pristine, -10.0, DcBufferLayout{}, out);
    const double d = 0.1311; // -(-10 V) x 0.01311
    EXPECT_EQ(out[0], 0.0);
    EXPECT_NEAR(out[kRampLength - 1], d, 1e-15);
    EXPECT_NEAR(out[kRampLength], 0.25 + d, 1e-15);
    // From the end of the sweep to the end of the DC segment the output holds the DC alone.
    EXPECT_NEAR(out[kRampLength + kSweepLength], d, 1e-15); // the DC tail
    EXPECT_NEAR(out[kRampLength + kDcSegmentLength], d, 1e-15);
    EXPECT_NEAR(out[2 * kRampLength + kDcSegmentLength - 1], 0.0, 1e-15);
    EXPECT_TRUE(std::all_of(out.begin() + 2 * kRampLength + kDcSegmentLength, out.end(),
                            [](double x) { return x == 0.0; }));
    // The whole ramp, segment and ramp shape must fit in the played length.
    EXPECT_LE(2 * kRampLength + kDcSegmentLength, kPlayedLength);
}

TEST(SymmetryThermalTest, PreviousSweepReport) {
    struct Case {
        const char* what;
        int k;
        SweepCircuit previous;
        double energy;
        double rise;
        const char* text;
    };
    // Energy is the power times 3.16 s: 12^2 / 6 = 24 W gives 75.84 J, and the rise is 24 W x 2.0
    // = 48. Without a measured Vvc it fits the divider: -16 x 6 / (6 + 2) = -12 V, and through the
    // leads 18 x 6 / (6 + 2 + 1) = 12 V.
    const Case cases[] = {
        {"after the 0 V sweep",
         2,
         {6, 0, 0, 2, 0},
         0,
         0,
         "Sweep 1 of 5 deposited 0.0 Joules of energy in the voice coil."},
        {"from the measured voltage",
         3,
         {6, 12, -16, 2, 0},
         75.84,
         48,
         "Sweep 2 of 5 deposited 75.8 Joules of energy in the voice coil."},
        {"estimated by the divider",
         3,
         {6, 0, -16, 2, 0},
         75.84,
         48,
         "Sweep 2 of 5 deposited 75.8 Joules of energy in the voice coil."},
        {"through the test leads",
         4,
         {6, 0, 18, 2, 1},
         75.84,
         48,
         "Sweep 3 of 5 deposited 75.8 Joules of energy in the voice coil."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The report is about sweep k - 1, so k = 3 reports sweep 2 of 5.
        const SweepEnergyReport report = ReportPreviousSweep(c.k, 5, c.previous, 2.0, 4);
        EXPECT_NEAR(report.energy, c.energy, 1e-9);
        EXPECT_NEAR(report.temperatureRise, c.rise, 1e-9);
        EXPECT_EQ(report.text, c.text);
    }
}

TEST(SymmetryThermalTest, ThermalResistanceFollowsTheRiseOfRe) {
    struct Step {
        double re;
        double vvc;
        double rth; // expected after the sweep
    };
    // The thermal resistance fits the rise of Re over a temperature coefficient of 0.00392 per
    // kelvin and Vvc^2: a rise of 0.3 ohm at 12 V gives 0.3 / (0.00392 x 144).
    const double rth3 = 0.3 / (0.00392 * 144);
    const Step steps[] = {
        {6.0, 0, 0},                     // sweep 1 sets Re0
        {6.0, 0, 0},                     // 0 V: no rise, no energy
        {6.3, 12, rth3},                 // heated
        {5.9, -12, rth3},                // Re below Re0 keeps the estimate
        {6.1, -8, 0.1 / (0.00392 * 64)}, // above Re0 again
    };
    // The estimate is passed back into each call, so steps must come in sweep order from k = 1,
    // which fixes Re0 for the rest of the series.
    ThermalEstimate estimate;
    int k = 0;
    for (const Step& step : steps) {
        ++k;
        SCOPED_TRACE(k);
        estimate = UpdateThermalEstimate(estimate, k, {step.re, step.vvc, 0, 2, 0});
        EXPECT_EQ(estimate.re0, 6.0);
        EXPECT_NEAR(estimate.thermalResistance, step.rth, 1e-12);
        const double power = step.vvc * step.vvc / step.re;
        // The power uses the sweep's own Re, Vvc^2 / Re. Sweep 1 adds no energy, the temperature
        // rise is the power times the current resistance, and the ratio is 3.16 over the
        // resistance when both are positive.
        EXPECT_NEAR(estimate.energy, k == 1 ? 0 : power * 3.16, 1e-12);
        EXPECT_NEAR(estimate.temperatureRise, power * step.rth, 1e-12);
        EXPECT_NEAR(estimate.ratio, step.rth > 0 && power > 0 ? 3.16 / step.rth : 0, 1e-9);
    }
}

} // namespace
} // namespace kivo::symmetry
