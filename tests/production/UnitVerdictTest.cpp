// Verdicts: limits with their guard band, the rub-and-buzz step and the reference curve.
#include "production/UnitVerdict.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kivo::production {
namespace {

TEST(UnitVerdictTest, LimitsAndTheGuardBand) {
    TestPlan plan;
    plan.limits = {{"Fs", {40, 50}}, {"Re", {5, 6}}};
    plan.guardBandPercent = 10; // 1 Hz and 0.1 ohm from either end
    struct Case {
        double fs;
        double re;
        bool passed;
        bool marginal;
        std::vector<FailedCheck> reasons;
    };
    const Case cases[] = {
        {45, 5.5, true, false, {}},
        {40, 5, true, true, {}},       // on the limits: inside, and within the band
        {49.5, 5.5, true, true, {}},   // near the top of Fs
        {41.5, 5.15, true, false, {}}, // just outside the band
        {39.5, 5.5, false, false, {{"Fs", 39.5, 40, -0.5, 0}}},
        {52, 6.25, false, false, {{"Fs", 52, 50, 2, 0}, {"Re", 6.25, 6, 0.25, 0}}},
    };
    for (const Case& c : cases) {
        const UnitVerdict v = JudgeUnit(plan, {{{"Fs", c.fs}, {"Re", c.re}}, {}, {}, {}});
        EXPECT_EQ(v.passed, c.passed) << c.fs << " " << c.re;
        EXPECT_EQ(v.marginal, c.marginal) << c.fs << " " << c.re;
        EXPECT_EQ(v.reasons, c.reasons) << c.fs << " " << c.re;
    }
}

TEST(UnitVerdictTest, AMissingOrNonNumericValueFails) {
    TestPlan plan;
    plan.limits = {{"Fs", {40, 50}}, {"Qts", {0.3, 0.4}}};
    const UnitVerdict v = JudgeUnit(plan, {{{"Fs", NAN}}, {}, {}, {}});
    ASSERT_EQ(v.reasons.size(), 2u);
    EXPECT_EQ(v.reasons[0].parameter, "Fs");
    EXPECT_EQ(v.reasons[1].parameter, "Qts");
    EXPECT_FALSE(v.passed);
}

TEST(UnitVerdictTest, RubAndBuzzAndTheReferenceCurve) {
    TestPlan plan;
    plan.rubAndBuzz = RubAndBuzzStep{-30, 10, 30};
    plan.referenceCurve =
        ReferenceCurve{{20, 50, 1000}, {10, 40, 7}, {{30, 200, 20}, {10, 2000, 5}}};
    struct Case {
        double fsError;
        double zmaxError;
        std::vector<double> curve;
        std::vector<FailedCheck> reasons;
    };
    const Case cases[] = {
        {5, -20, {10.4, 45, 7.2}, {}},
        // The worse share of its tolerance is named: 12/10 beats 33/30.
        {12, 33, {10, 40, 7}, {{"rubAndBuzz.Fs", 12, 10, 2, 0}}},
        {-3, -45, {10, 40, 7}, {{"rubAndBuzz.Zmax", -45, 30, 15, 0}}},
        // 50 Hz lies in the first band (20 %), 20 Hz and 1 kHz in the second (5 %).
        {0,
         0,
         {10.6, 47, 6.6},
         {{"curve", 10.6, 10.5, 0.1, 20}, {"curve", 6.6, 6.65, -0.05, 1000}}},
        {0, 0, {10, 49, 7}, {{"curve", 49, 48, 1, 50}}},
    };
    for (const Case& c : cases) {
        const UnitVerdict v = JudgeUnit(plan, {{}, c.fsError, c.zmaxError, c.curve});
        ASSERT_EQ(v.reasons.size(), c.reasons.size()) << c.fsError << " " << c.zmaxError;
        for (std::size_t i = 0; i < c.reasons.size(); ++i) {
            EXPECT_EQ(v.reasons[i].parameter, c.reasons[i].parameter);
            EXPECT_NEAR(v.reasons[i].value, c.reasons[i].value, 1e-12);
            EXPECT_NEAR(v.reasons[i].limit, c.reasons[i].limit, 1e-12);
            EXPECT_NEAR(v.reasons[i].excess, c.reasons[i].excess, 1e-12);
            EXPECT_EQ(v.reasons[i].frequencyHz, c.reasons[i].frequencyHz);
        }
    }
    // A unit whose rub-and-buzz sweep gave nothing fails it.
    EXPECT_FALSE(JudgeUnit(plan, {{}, std::nullopt, std::nullopt, {10, 40, 7}}).passed);
}

} // namespace
} // namespace kivo::production
