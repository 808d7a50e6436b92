// The Linearity test's levels and its force-factor blend.
#include "measure/largesignal/LinearityLevels.h"
#include "measure/largesignal/LinearitySweepParameters.h"
#include "state/LargeSignalSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kivo::linearity {
namespace {

// Setup fields are highest level, sweep count, step and direction. An increasing run ends at the
// highest level, so {10, 3, 10} gives -10, 0, 10; a decreasing run starts there. A level under -40
// dBu is played at -40 and flagged, but one landing on -40 exactly is not flagged: in the last
// case -50 is raised and flagged while -40 is not.
TEST(LinearityLevelsTest, LevelSeries) {
    struct Case {
        const char* what;
        LinearitySetup setup;
        std::vector<double> levels;
        std::vector<bool> floored;
    };
    const Case cases[] = {
        {"increasing", {10, 3, 10, false}, {-10, 0, 10}, {false, false, false}},
        {"decreasing", {10, 3, 10, true}, {10, 0, -10}, {false, false, false}},
        {"a single sweep at the highest level", {5, 1, 3, false}, {5}, {false}},
        {"decreasing below -40 dBu",
         {0, 20, 5, true},
         {0,   -5,  -10, -15, -20, -25, -30, -35, -40, -40,
          -40, -40, -40, -40, -40, -40, -40, -40, -40, -40},
         {false, false, false, false, false, false, false, false, false, true,
          true,  true,  true,  true,  true,  true,  true,  true,  true,  true}},
        {"increasing from below -40 dBu",
         {-10, 5, 10, false},
         {-40, -40, -30, -20, -10},
         {true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sweep numbers are 1-based, so k - 1 indexes the expected vectors.
        for (int k = 1; k <= c.setup.sweepCount; ++k) {
            const SweepLevel level = LevelOfSweep(c.setup, k);
            EXPECT_NEAR(level.level, c.levels[static_cast<std::size_t>(k - 1)], 1e-12) << k;
            EXPECT_EQ(level.raisedToFloor, c.floored[static_cast<std::size_t>(k - 1)]) << k;
        }
    }
}

TEST(LinearityLevelsTest, SetupIsClampedAndSweepsDescribed) {
    // The first setup clamps 27 to 20, 0 sweeps to 1 and a 0.01 dB step to 0.1; the direction
    // passes through unchanged.
    const LinearitySetup clamped = ClampLinearitySetup({27, 0, 0.01, true});
    EXPECT_EQ(clamped.highestLevel, 20);
    EXPECT_EQ(clamped.sweepCount, 1);
    EXPECT_EQ(clamped.levelStep, 0.1);
    EXPECT_TRUE(clamped.decreasing);
    // At the other ends of the ranges, -30 rises to -10, 25 sweeps fall to 20 and a 30 dB step
    // falls to 20.
    const LinearitySetup high = ClampLinearitySetup({-30, 25, 30, false});
    EXPECT_EQ(high.highestLevel, -10);
    EXPECT_EQ(high.sweepCount, 20);
    EXPECT_EQ(high.levelStep, 20);
    // The sweep number is right-aligned in five places and the level has two decimals.
    EXPECT_EQ(LinearityDescription(3, -7.5),
              "Linearity Sweep Number =     3,   Sweep Level = -7.50 dBu");
}

// Builds a fit input with a 130 mm diameter. Sd is the piston area from the 0.065 m radius,
// π·0.065² ≈ 0.01327 m².
DriverParameters Fit(double spl, double mmd) {
    DriverParameters p;
    p.Fs = 50;
    p.Qes = 0.5;
    p.Qms = 5;
    p.Re = 6;
    p.Mmd = mmd;
    p.SPL = spl;
    p.pistonDiameter = 130;
    p.Sd = std::numbers::pi * 0.065 * 0.065;
    return p;
}

TEST(LinearitySweepTest, ForceFactorBlendsTheTwoBranches) {
    // BL from M(md) = 10 g is 6.59184, from 88 dB SPL 7.74918 (worked by hand).
    const double blMass = 6.591838881791;
    const double blSpl = 7.749181628245;
    struct Case {
        const char* what;
        double spl;
        BlendWeights weights;
        double bl;
    };
    // The blended BL is the weighted mean (mass·blMass + spl·blSpl) / (mass + spl), as each case
    // computes it.
    const Case cases[] = {
        {"weights 4 on the mass branch, 1 on the SPL branch", 88, {}, (4 * blMass + blSpl) / 5},
        {"other weights", 88, {1, 1}, (blMass + blSpl) / 2},
        {"without an SPL the mass branch alone", 0, {}, blMass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LinearitySweepResult r = ComputeLinearitySweep(Fit(c.spl, 10), false, c.weights);
        ASSERT_TRUE(r.computed);
        EXPECT_NEAR(r.parameters.BL, c.bl, 1e-9);
        // The SPL branch is computed only when an SPL above 0 is given.
        EXPECT_EQ(r.splBranch.computed, c.spl > 0);
        // Everything else follows the mass branch.
        EXPECT_NEAR(r.parameters.Mms, 11.526091125, 1e-9);
        EXPECT_NEAR(r.parameters.Cms, 8.790593666449e-4, 1e-15);
        EXPECT_NEAR(r.parameters.SPL, 89.404985128183, 1e-9);
        // 2.83 V into Re = 6 Ω is 8/6 W, so the 2.83 V figure sits about 1.25 dB above SPL.
        EXPECT_NEAR(r.parameters.SPL2V83, 89.404985128183 + 10 * std::log10(8.0 / 6), 1e-9);
        EXPECT_EQ(r.parameters.Mmd, 10);
    }

    // These are the SPL branch's intermediate values for 88 dB. The M(md) it yields is its Mms in
    // grams less 5.557·0.065³·1000, about 1.526 g.
    const SplBranch b = ComputeLinearitySweep(Fit(88, 10), false, {}).splBranch;
    EXPECT_NEAR(b.n0, 0.389045144994, 1e-11);
    EXPECT_NEAR(b.vasLitres, 16.320876104893, 1e-9);
    EXPECT_NEAR(b.cms, 6.360916476559e-4, 1e-15);
    EXPECT_NEAR(b.mmsKg, 0.015928708389071, 1e-14);
    EXPECT_NEAR(b.bl, blSpl, 1e-9);
    EXPECT_NEAR(b.mmdGrams, 15.928708389071 - 5.557 * 0.065 * 0.065 * 0.065 * 1000, 1e-9);
}

TEST(LinearitySweepTest, SettingsWeighTheMassBranchFour) {
    const BlendWeights weights = BlendWeightsFromSettings(LargeSignalSettings{});
    EXPECT_EQ(weights.mass, 4.0);
    EXPECT_EQ(weights.spl, 1.0);
}

TEST(LinearitySweepTest, AFailedFitLeavesTheWorkbench) {
    DriverParameters p = Fit(88, 10);
    // Setting Fs = 0 makes the fit fail, and the result then carries the input parameters
    // unchanged rather than partial values.
    p.Fs = 0;
    const LinearitySweepResult r = ComputeLinearitySweep(p, false, {});
    EXPECT_FALSE(r.computed);
    EXPECT_EQ(r.parameters, p);
}

} // namespace
} // namespace kivo::linearity
