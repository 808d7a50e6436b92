/*
 * Judges one unit's measurement against a test plan and collects each failed check as a reason.
 * JudgeUnit runs the limit checks first, then the optional rub-and-buzz check, then the optional
 * reference-curve check. All three append to the same verdict, so reasons appear in that order,
 * and the unit passes only when no check added a reason. A value inside its limit but within the
 * guard band is listed as marginal, and this marks the unit marginal only if it passed.
 */
#include "UnitVerdict.h"

#include <cmath>

namespace kivo::production {
namespace {

void JudgeLimits(const TestPlan& plan, const UnitMeasurement& unit, UnitVerdict& verdict) {
    for (const auto& [name, limit] : plan.limits) {
        const auto found = unit.parameters.find(name);
        // A parameter the measurement lacks becomes NaN and fails the non-finite branch below,
        // reported against limit.min with a NaN excess.
        const double value = found == unit.parameters.end() ? NAN : found->second;
        if (!std::isfinite(value)) {
            verdict.reasons.push_back({name, value, limit.min, NAN, 0.0});
        } else if (value < limit.min) {
            verdict.reasons.push_back({name, value, limit.min, value - limit.min, 0.0});
        } else if (value > limit.max) {
            verdict.reasons.push_back({name, value, limit.max, value - limit.max, 0.0});
        } else {
            // The guard band is a share of the limit's width. With min 10, max 20 and 5%, guard is
            // 0.5, so 10.3 and 19.6 are marginal while 15 is not.
            const double guard = plan.guardBandPercent / 100.0 * (limit.max - limit.min);
            if (value < limit.min + guard || value > limit.max - guard) {
                verdict.marginalParameters.push_back(name);
            }
        }
    }
}

void JudgeRubAndBuzz(const RubAndBuzzStep& step, const UnitMeasurement& unit,
                     UnitVerdict& verdict) {
    // A missing error becomes NaN. A NaN share fails the test !(share < 1), so an absent error
    // counts as beyond its tolerance.
    const double fs = unit.rubFsErrorPercent.value_or(NAN);
    const double zmax = unit.rubZmaxErrorPercent.value_or(NAN);
    // The worse of the two against its own tolerance.
    const double fsShare = std::abs(fs) / step.fsTolerancePercent;
    const double zmaxShare = std::abs(zmax) / step.zmaxTolerancePercent;
    if (!(fsShare < 1) || !(zmaxShare < 1)) {
        // Ties go to Fs. With fs 3% against tolerance 5 (share 0.6) and zmax 12% against tolerance
        // 10 (share 1.2), the reason is rubAndBuzz.Zmax with value 12, limit 10 and excess 2.
        const bool fsWorse = !(zmaxShare > fsShare);
        const double error = fsWorse ? fs : zmax;
        const double tolerance = fsWorse ? step.fsTolerancePercent : step.zmaxTolerancePercent;
        verdict.reasons.push_back({fsWorse ? "rubAndBuzz.Fs" : "rubAndBuzz.Zmax", error, tolerance,
                                   std::abs(error) - tolerance, 0.0});
    }
}

void JudgeCurve(const ReferenceCurve& curve, const UnitMeasurement& unit, UnitVerdict& verdict) {
    for (std::size_t i = 0; i < curve.frequencies.size(); ++i) {
        const double f = curve.frequencies[i];
        // A reference frequency with no measured point gets NaN. !(value >= low) is also true for
        // NaN, so the point is reported on the low side.
        const double value = i < unit.curveOhms.size() ? unit.curveOhms[i] : NAN;
        for (const CurveTolerance& band : curve.bands) {
            if (f < band.fromHz || f > band.toHz) {
                continue;
            }
            // Bounds are relative to the reference. For 8 ohms and a 10% band, low is 7.2 and high
            // is 8.8, so a measured 9.0 fails with excess 0.2 at f.
            const double low = curve.ohms[i] * (1 - band.percent / 100.0);
            const double high = curve.ohms[i] * (1 + band.percent / 100.0);
            if (!(value >= low)) {
                verdict.reasons.push_back({"curve", value, low, value - low, f});
            } else if (value > high) {
                verdict.reasons.push_back({"curve", value, high, value - high, f});
            }
            break; // the first band that holds the frequency rules it
        }
    }
}

} // namespace

UnitVerdict JudgeUnit(const TestPlan& plan, const UnitMeasurement& unit) {
    UnitVerdict verdict;
    JudgeLimits(plan, unit, verdict);
    if (plan.rubAndBuzz) {
        JudgeRubAndBuzz(*plan.rubAndBuzz, unit, verdict);
    }
    if (plan.referenceCurve) {
        JudgeCurve(*plan.referenceCurve, unit, verdict);
    }
    // Marginal is reported only for a passing unit, even when failing units also had values within
    // a guard band.
    verdict.passed = verdict.reasons.empty();
    verdict.marginal = verdict.passed && !verdict.marginalParameters.empty();
    return verdict;
}

} // namespace kivo::production
