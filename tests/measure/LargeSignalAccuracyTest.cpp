// The Symmetry test against the truth of its drivers: whole series on the simulated jig with
// drivers whose force factor and stiffness follow known polynomials of the excursion, compared
// with what those polynomials say.
//
// Two excursion axes are compared. The physical one integrates the measured compliance over
// the measured motor force, x = integral of Cms d(BL I): the force balance of the cone, which
// holds the static excursion exactly when Cms is the local compliance the sweep measures. The
// instrument's own X-DC adds its empirical weights (1.85 on BL Cms dI, 0.45 L on the change of
// compliance, -1.25 on the change of force factor, all scaled by g), which make it a "peak
// equivalent" excursion: for these drivers about 1.7 times the static one. The accuracy of the
// measurement is asserted on the physical axis; the instrument's axis is reported beside it,
// and the direction of every asymmetry must agree on both. The excursion limits measure the
// departure from the rest slope, which the method takes as the secant through the sweeps beside
// the 0 V one; a suspension that stiffens within that first step flattens the secant, and the
// limits come out later than against the true tangent (reported beside them).
#include "measure/largesignal/SymmetryAnalysis.h"
#include "support/LargeSignalBench.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

namespace kivo {
namespace {

using symmetry::SymmetryLimitPair;
using symmetry::SymmetryLimits;
using symmetry::SymmetrySeries;

constexpr double kSenseResistance = 2.0;
// The DC volts on the jig's terminals per volt of commanded offset: the DC scale, the sweep
// gain and the simulated amplifier's 38.96 V per unit of full scale.
constexpr double kJigDcGain = 0.01311 * 1.966 * 38.96;
constexpr double kMaxDc = 20.0;

// x = integral of Cms d(BL I) from the 0 V sweep outwards, mm.
std::vector<double> ForceBalanceExcursion(const SymmetrySeries& series) {
    const int n = series.Count();
    const int c = series.CentreMemory();
    std::vector<double> x(static_cast<std::size_t>(n), 0.0);
    const auto force = [&](int m) { return series.Memory(m).BL * series.Memory(m).Ivc; };
    const auto step = [&](int from, int to) {
        const double cms = (series.Memory(from).Cms + series.Memory(to).Cms) / 2;
        return 1000.0 * cms * (force(to) - force(from));
    };
    for (int m = c + 1; m <= n; ++m) {
        x[static_cast<std::size_t>(m - 1)] = x[static_cast<std::size_t>(m - 2)] + step(m - 1, m);
    }
    for (int m = c - 1; m >= 1; --m) {
        x[static_cast<std::size_t>(m - 1)] = x[static_cast<std::size_t>(m)] + step(m + 1, m);
    }
    return x;
}

SymmetryLimits LimitsOn(SymmetrySeries series, const std::vector<double>& excursion) {
    for (int m = 1; m <= series.Count(); ++m) {
        series.Memory(m).excursion = excursion[static_cast<std::size_t>(m - 1)];
    }
    return symmetry::ReanalyseStoredSeries(series, {test::LargeSignalBench::kPistonDiameter, 0.625})
        .limits;
}

// The first x walking out from rest on one side (sign +1 or -1), in steps of 1 um up to reach,
// where done(x) holds; 0 when it does not within reach.
double FirstExcursion(int sign, double reach, const std::function<bool(double)>& done) {
    for (double x = 0.001; x <= reach; x += 0.001) {
        if (done(sign * x)) {
            return sign * x;
        }
    }
    return 0.0;
}

struct Truth {
    SymmetryLimits limits;
    double reachNegative = 0.0; // the largest static excursions of the series, mm
    double reachPositive = 0.0;
};

// The limits the driver's polynomials give, within the excursions the series reached. The rest
// slope of the excursion limits is the method's: the secant through the sweeps beside the 0 V
// one (at currentBelow and currentAbove), or with tangent the true slope at rest.
Truth TruthOf(const sim::DriverModel& driver, double maxAmperes, double currentBelow,
              double currentAbove, bool tangent) {
    Truth t;
    t.reachPositive = driver.ExcursionForCurrent(maxAmperes);
    t.reachNegative = -driver.ExcursionForCurrent(-maxAmperes);
    const double bl0 = driver.ForceFactorAt(0.0);
    const double kms0 = driver.StiffnessAt(0.0);
    const auto pair = [&](const std::function<bool(double)>& reached) {
        SymmetryLimitPair p;
        p.negative.excursion = FirstExcursion(-1, t.reachNegative, reached);
        p.positive.excursion = FirstExcursion(1, t.reachPositive, reached);
        return p;
    };
    const auto blBelow = [&](double f) {
        return [&, f](double x) { return driver.ForceFactorAt(x) < f * bl0; };
    };
    const auto cmsBelow = [&](double f) {
        return [&, f](double x) { return kms0 / driver.StiffnessAt(x) < f; };
    };
    t.limits.bl82 = pair(blBelow(0.82));
    t.limits.bl71 = pair(blBelow(0.707));
    t.limits.cms90 = pair(cmsBelow(0.9));
    t.limits.cms71 = pair(cmsBelow(0.707));
    // The excursion off its rest slope: x(I) against the line slope x I (Vvc is Re I).
    const double slope = tangent ? 1000.0 * bl0 / kms0 // mm per ampere
                                 : (driver.ExcursionForCurrent(currentAbove) -
                                    driver.ExcursionForCurrent(currentBelow)) /
                                       (currentAbove - currentBelow);
    const auto xPair = [&](double f) {
        SymmetryLimitPair p;
        for (const int sign : {-1, 1}) {
            double found = 0.0;
            for (double i = 0.001; i <= maxAmperes; i += 0.001) {
                const double x = driver.ExcursionForCurrent(sign * i);
                const double linear = slope * sign * i;
                if (std::fabs(x) > 0.625 && (x / linear <= f || x / linear >= 1 / f)) {
                    found = x;
                    break;
                }
            }
            (sign < 0 ? p.negative : p.positive).excursion = found;
        }
        return p;
    };
    t.limits.x90 = xPair(0.9);
    t.limits.x71 = xPair(0.707);
    return t;
}

struct Limit {
    const char* name;
    const SymmetryLimitPair SymmetryLimits::*pair;
};
constexpr Limit kLimits[] = {
    {"BL 82%", &SymmetryLimits::bl82},   {"BL 71%", &SymmetryLimits::bl71},
    {"Cms 90%", &SymmetryLimits::cms90}, {"Cms 71%", &SymmetryLimits::cms71},
    {"X 90%", &SymmetryLimits::x90},     {"X 71%", &SymmetryLimits::x71},
};

class LargeSignalAccuracyTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LargeSignalAccuracyTest, SymmetryTestFindsTheDriversTruth) {
    test::LargeSignalBench bench(GetParam());
    bench.State().largeSignal.maxDcOffset = kMaxDc; // 9 sweeps each way, as by default
    ASSERT_TRUE(bench.RunSymmetryTest());
    ASSERT_TRUE(bench.ui.Errors().empty());
    const SymmetryTest& test = bench.app->Symmetry();
    const SymmetrySeries& series = test.Series();
    ASSERT_EQ(series.Count(), 19);
    const sim::DriverModel& driver = *bench.truth;

    // Every sweep's static excursion, from the DC current the jig really drove.
    const std::vector<double> physical = ForceBalanceExcursion(series);
    double maxAmperes = 0.0;
    for (int m = 1; m <= series.Count(); ++m) {
        SCOPED_TRACE(m);
        const symmetry::SymmetrySweep& s = series.Memory(m);
        const double amperes = kJigDcGain * s.Vout / (s.Re + kSenseResistance);
        maxAmperes = std::max(maxAmperes, std::fabs(amperes));
        const double truth = driver.ExcursionForCurrent(amperes);
        const double measured = physical[static_cast<std::size_t>(m - 1)];
        if (s.Vout == 0.0) {
            EXPECT_EQ(measured, 0.0);
            continue;
        }
        EXPECT_NEAR(measured, truth, 0.05 * std::fabs(truth));
        // The instrument's X-DC: the same direction, larger by its peak-equivalent weights.
        EXPECT_EQ(std::signbit(s.excursion), std::signbit(truth));
        std::printf("  %-22s m %2d  Vout %6.2f  x %7.3f mm  force balance %7.3f  X-DC %7.3f\n",
                    GetParam(), m, s.Vout, truth, measured, s.excursion);
    }

    const auto amperes = [&](int m) {
        const symmetry::SymmetrySweep& s = series.Memory(m);
        return kJigDcGain * s.Vout / (s.Re + kSenseResistance);
    };
    const int c = series.CentreMemory();
    const Truth truth = TruthOf(driver, maxAmperes, amperes(c - 1), amperes(c + 1), false);
    const Truth tangent = TruthOf(driver, maxAmperes, amperes(c - 1), amperes(c + 1), true);
    const SymmetryLimits measured = LimitsOn(series, physical);
    const SymmetryLimits& instrument = test.Analysis().limits;
    for (const Limit& limit : kLimits) {
        SCOPED_TRACE(limit.name);
        const SymmetryLimitPair& t = truth.limits.*limit.pair;
        const SymmetryLimitPair& m = measured.*limit.pair;
        const SymmetryLimitPair& i = instrument.*limit.pair;
        for (const auto side : {&SymmetryLimitPair::negative, &SymmetryLimitPair::positive}) {
            const double expected = (t.*side).excursion;
            const double found = (m.*side).excursion;
            std::printf("  %-22s %-8s %s truth %7.3f (tangent %7.3f)  measured %7.3f  "
                        "instrument %7.3f mm\n",
                        GetParam(), limit.name,
                        side == &SymmetryLimitPair::negative ? "in " : "out", expected,
                        ((tangent.limits.*limit.pair).*side).excursion, found, (i.*side).excursion);
            if (expected == 0.0) {
                EXPECT_EQ(found, 0.0);
            } else {
                EXPECT_NEAR(found, expected, 0.10 * std::fabs(expected));
                EXPECT_NE((i.*side).excursion, 0.0);
            }
        }
        // Which side reaches the limit first, as the driver has it.
        const double outward = std::fabs(t.positive.excursion) - std::fabs(t.negative.excursion);
        if (t.positive.excursion != 0.0 && t.negative.excursion != 0.0 &&
            std::fabs(outward) > 0.5) {
            EXPECT_EQ(std::fabs(m.positive.excursion) > std::fabs(m.negative.excursion),
                      outward > 0);
            EXPECT_EQ(std::fabs(i.positive.excursion) > std::fabs(i.negative.excursion),
                      outward > 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Presets, LargeSignalAccuracyTest,
                         ::testing::Values("largesignal-symmetric", "largesignal-offset",
                                           "largesignal-stiff"));

} // namespace
} // namespace kivo
