// The Symmetry analysis: a sweep's parameters at its voice-coil voltage, the excursion
// integration against closed forms, the spline resampling, and the limit search on curves with
// known crossings.
#include "measure/largesignal/SymmetryAnalysis.h"
#include "measure/largesignal/SymmetryExcursion.h"
#include "measure/largesignal/SymmetrySweepParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace kivo::symmetry {
namespace {

using Law = std::function<double(double)>;

// Qts is Qes Qms / (Qes + Qms) = 2.5 / 5.5 = 0.4545, and Sd is the area in square metres of the
// 130 mm piston.
DriverParameters FreeAirFit() {
    DriverParameters p;
    p.Fs = 50;
    p.Qes = 0.5;
    p.Qms = 5;
    p.Qts = 0.4545;
    p.Re = 6;
    p.Mmd = 10;
    p.pistonDiameter = 130;
    p.Sd = std::numbers::pi * 0.065 * 0.065;
    return p;
}

TEST(SymmetrySweepParametersTest, WorkedCase) {
    // The expected voltages fit a divider: Vvc = 16 x 6 / (6 + 2 + 0) = 12 V and Ivc = Vvc / Re =
    // 2 A. In the next test, -9 x 6 / (6 + 2 + 1) = -6 V, which adds the third value in series.
    const SweepParameterResult r = ComputeSweepParameters({FreeAirFit(), 1, 16.0, 2.0, 0.0, false});
    ASSERT_TRUE(r.computed);
    EXPECT_DOUBLE_EQ(r.vvc, 12.0);
    EXPECT_DOUBLE_EQ(r.ivc, 2.0);
    const DriverParameters& p = r.parameters;
    EXPECT_NEAR(p.MmsKg, 0.011526091125, 1e-15);
    EXPECT_NEAR(p.Mms, 11.526091125, 1e-12);
    // The litre and cubic-foot Vas differ by 28.317 litres per cubic foot: 22.555 / 28.317 =
    // 0.7965.
    EXPECT_NEAR(p.Vas, 22.55495582237, 1e-9);
    EXPECT_NEAR(p.VasCubicFeet, 0.79651643262, 1e-10);
    // The values fit the usual relations: Cms = 1 / ((2 pi Fs)^2 Mms), Kms = 1 / Cms, BL = sqrt(2
    // pi Fs Re Mms / Qes) = sqrt(43.45) = 6.592, and Rms = 2 pi Fs Mms / Qms = 0.7242.
    EXPECT_NEAR(p.Cms, 8.790593666449e-4, 1e-15);
    EXPECT_NEAR(p.Kms, 1137.579596947, 1e-8);
    EXPECT_NEAR(p.BL, 6.591838881791, 1e-10);
    EXPECT_NEAR(p.Rms, 0.724205664058, 1e-10);
    EXPECT_NEAR(p.n0, 0.537648592015, 1e-10);
    EXPECT_NEAR(p.SPL, 89.404985128183, 1e-9);
    // The gap to SPL, 1.2494 dB, equals 10 log10(8 / 6), the power of 8 V^2 into the 6 ohm Re.
    EXPECT_NEAR(p.SPL2V83, 90.654372494266, 1e-9);
    // Mmd comes back as given, while Mms is derived anew.
    EXPECT_EQ(p.Mmd, 10.0);
}

TEST(SymmetrySweepParametersTest, VoltageSensitivityAndFailedFits) {
    DriverParameters p = FreeAirFit();
    p.SPL2V83 = 80;
    // Later sweeps leave the 2.83 V sensitivity as converted, through the leads as well.
    SweepParameterResult r = ComputeSweepParameters({p, 2, -9.0, 2.0, 1.0, false});
    EXPECT_DOUBLE_EQ(r.vvc, -6.0);
    EXPECT_DOUBLE_EQ(r.ivc, -1.0);
    EXPECT_EQ(r.parameters.SPL2V83, 80);

    p.SPL = 0;
    p.SPL2V83 = 90;
    r = ComputeSweepParameters({p, 2, 0.0, 2.0, 0.0, true});
    // SPL comes back equal to the worked case's value, not derived from the 90 dB set here, so it
    // is worked out from the fitted parameters.
    EXPECT_NEAR(r.parameters.SPL, 89.404985128183, 1e-9) << "recomputed after the conversion";

    // A member pointer zeroes Fs in one pass and Qes in the other; either failed fit leaves
    // computed false and the parameters exactly as passed in.
    for (auto failed : {&DriverParameters::Fs, &DriverParameters::Qes}) {
        DriverParameters q = FreeAirFit();
        q.*failed = 0;
        r = ComputeSweepParameters({q, 3, 10.0, 2.0, 0.0, false});
        EXPECT_FALSE(r.computed);
        EXPECT_EQ(r.parameters, q);
    }
}

TEST(SymmetryExcursionTest, CorrectionFactors) {
    const struct {
        double bl;
        double g;
    } scales[] = {{12.05, 1.0}, {20, 1.0}, {2.05, 0.68}, {8, 0.8704}};
    for (const auto& c : scales) {
        EXPECT_NEAR(ExcursionScale(c.bl), c.g, 1e-12) << "BL " << c.bl;
    }
    const struct {
        double n0;
        double h2;
    } weights[] = {{0.22, 0.45}, {0.022, 1.35}, {0.0022, 2.25}, {1e-9, 2.25},
                   {22, -1.35},  {2200, -2.25}, {0, 2.25}};
    for (const auto& c : weights) {
        EXPECT_NEAR(ComplianceTermWeight(c.n0), c.h2, 1e-12) << "n0 " << c.n0;
    }
}

// A series of 2n + 1 sweeps at currents of 0.5 A steps, BL and Cms laws of |I|.
SymmetrySeries SeriesOf(int n, const Law& bl, const Law& cms, double n0 = 0.22) {
    SymmetrySeries series;
    // Memory 1 is the most negative current and memory n + 1 sits at 0 A; for n = 4, memories 1 to
    // 9 carry -2 A to +2 A.
    for (int m = -n; m <= n; ++m) {
        SymmetrySweep s;
        s.Ivc = 0.5 * m;
        s.Re = 6;
        // Vvc is Re times Ivc, so the rest slope in volts follows from the slope in amperes
        // divided by 6.
        s.Vvc = 6 * s.Ivc;
        // The laws take |I|, so the two sides of each series mirror each other.
        s.BL = bl(std::fabs(s.Ivc));
        s.Cms = cms(std::fabs(s.Ivc));
        s.Kms = 1 / s.Cms;
        s.n0 = n0;
        series.memories.push_back(s);
    }
    return series;
}

TEST(SymmetryExcursionTest, IntegratesKnownForceFactorAndCompliance) {
    // The trapezoids are exact for laws linear in I, so X follows in closed form:
    // X = g 1000 (1.85 Int(BL Cms dI) - h2 Int(BL I dCms) + 1.25 Int(Cms I dBL)).
    struct Case {
        const char* what;
        Law bl;
        Law cms;
        double n0;
        Law x; // mm at current I >= 0
    };
    // At BL 8 this is 0.8704. In the first case X at 2 A is 0.8704 x 1000 x 1.85 x 8e-3 x 2 = 25.8
    // mm.
    const double g = ExcursionScale(8);
    const Case cases[] = {
        {"constant BL and Kms", [](double) { return 8.0; }, [](double) { return 1e-3; }, 0.22,
         [g](double i) { return g * 1000 * 1.85 * 8 * 1e-3 * i; }},
        {"BL falling with current", [](double i) { return 8 - 2 * i; }, [](double) { return 1e-3; },
         0.22, [g](double i) { return g * 1000 * 1e-3 * (1.85 * (8 * i - i * i) - 1.25 * i * i); }},
        {"stiffness rising with current", [](double) { return 8.0; },
         [](double i) { return 1e-3 * (1 - 0.1 * i); }, 0.022,
         [g](double i) {
             return g * 1000 * (1.85 * 8e-3 * (i - 0.05 * i * i) + 1.35 * 4e-4 * i * i);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SymmetrySeries series = SeriesOf(4, c.bl, c.cms, c.n0);
        // One excursion per memory, index m - 1 for memory m.
        const std::vector<double> x = IntegrateExcursion(series);
        ASSERT_EQ(x.size(), 9u);
        for (int m = 1; m <= 9; ++m) {
            const double current = series.Memory(m).Ivc;
            // The negative side is expected as the negated value of the positive side at the same
            // |I|.
            const double expected = std::copysign(c.x(std::fabs(current)), current);
            EXPECT_NEAR(x[static_cast<std::size_t>(m - 1)], expected, 1e-12) << "memory " << m;
        }
    }
}

TEST(SymmetryExcursionTest, AFailedSweepBelowTheCentreAddsNothing) {
    SymmetrySeries series = SeriesOf(
        3, [](double) { return 8.0; }, [](double) { return 1e-3; });
    // Memory 1 is the most negative sweep. With its BL at 0, the step into it adds nothing, so its
    // excursion equals that of memory 2, which is still negative.
    series.Memory(1).BL = 0;
    const std::vector<double> x = IntegrateExcursion(series);
    EXPECT_EQ(x[0], x[1]);
    EXPECT_LT(x[1], 0);
}

TEST(SymmetryResamplingTest, GridAndSplineThroughTheKnots) {
    // The ends are kept exactly, and the rest point is the midpoint, (-2 + 3) / 2 = 0.5.
    const std::vector<double> grid = UniformGrid(-2, 3);
    ASSERT_EQ(grid.size(), kGridPoints);
    EXPECT_EQ(grid.front(), -2);
    EXPECT_EQ(grid.back(), 3);
    EXPECT_NEAR(grid[kRestPoint], 0.5, 1e-12);

    // Knots every 100th grid point: the spline meets them; a straight line stays straight.
    std::vector<double> knotX;
    std::vector<double> cubic;
    std::vector<double> line;
    for (int j = 0; j <= 10; ++j) {
        const double x = -5 + j;
        knotX.push_back(x);
        cubic.push_back(x * x * x - 2 * x);
        line.push_back(3 * x + 1);
    }
    // With the 0.01 step of this grid, the knot at x = -5 + j falls on grid point 100 j.
    const std::vector<double> xs = UniformGrid(-5, 5);
    std::vector<double> out(kGridPoints);
    ResampleNaturalSpline(knotX, cubic, xs, out);
    for (std::size_t j = 0; j <= 10; ++j) {
        // The tolerance is relative, since the cubic reaches 115 at x = 5.
        EXPECT_NEAR(out[100 * j], cubic[j], 1e-4 * (1 + std::fabs(cubic[j]))) << "knot " << j;
    }
    // A natural spline through points on a line has zero second derivatives, so it gives back the
    // line between the knots too; every 37th point is checked.
    ResampleNaturalSpline(knotX, line, xs, out);
    for (std::size_t i = 0; i < kGridPoints; i += 37) {
        EXPECT_NEAR(out[i], 3 * xs[i] + 1, 2e-5) << "point " << i;
    }
}

// Curves on X from -10 to 10 mm (0.02 mm steps) and Vvc from -20 to 20 V (0.04 V steps).
SymmetryCurves CurvesOf(const Law& bl, const Law& cms, const Law& xOfV) {
    // BL and Cms are sampled on the excursion grid and the excursion on the voltage grid, point by
    // point in one loop.
    SymmetryCurves c;
    c.excursionGrid = UniformGrid(-10, 10);
    c.vvcGrid = UniformGrid(-20, 20);
    for (std::size_t i = 0; i < kGridPoints; ++i) {
        c.BL.push_back(bl(c.excursionGrid[i]));
        c.Cms.push_back(cms(c.excursionGrid[i]));
        c.excursionOfVvc.push_back(xOfV(c.vvcGrid[i]));
    }
    return c;
}

const Law kFlat = [](double) { return 8.0; };
// With X = 0.5 V, a voltage grid of plus or minus 20 V spans plus or minus 10 mm of excursion.
const Law kProportional = [](double v) { return 0.5 * v; };

TEST(SymmetryLimitsTest, ForceFactorAndComplianceLimits) {
    struct Case {
        const char* what;
        // The same law is used for BL and, times 1e-4, for Cms, so the 70.7 % crossing of both is
        // expected at the same excursion.
        Law parameter; // as BL, and scaled as Cms
        double pistonDiameter;
        double expected82; // positive side; the negative side mirrored unless noted
        double expected71;
        double negative82;
    };
    // 0.82 of rest is crossed at 2.1213 mm; the grid points are 2.12 (still above) and 2.14 (the
    // first one below), so 2.14 is reported.
    const Law parabola = [](double x) { return 8 * (1 - x * x / 25); };
    // The step to 6 is 75 % of rest: below 82 %, so bl82 is found at 0.42, the first grid point
    // past 0.41, but never below 70.7 %, so bl71 is not.
    const Law step = [](double x) { return std::fabs(x) < 0.41 ? 8.0 : 6.0; };
    const Case cases[] = {
        // 0.82 of rest at 5 sqrt(0.18) = 2.1213 mm, 0.707 at 5 sqrt(0.293) = 2.7064 mm.
        {"a parabolic fall", parabola, 0, 2.14, 2.72, -2.14},
        {"no fall, no limit", kFlat, 0, 0, 0, 0},
        {"a fall inside the minimum excursion is taken beyond it", step, 260, 0.82, 0, -0.82},
        {"without a piston diameter the fall counts at once", step, 0, 0.42, 0, -0.42},
        {"only the outward side falls", [](double x) { return x < 0 ? 8.0 : 8 * (1 - x * x / 25); },
         0, 2.14, 2.72, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Law cms = [&](double x) { return c.parameter(x) * 1e-4; };
        const SymmetryLimits limits =
            FindSymmetryLimits(CurvesOf(c.parameter, cms, kProportional), 0.5, {c.pistonDiameter});
        EXPECT_NEAR(limits.bl82.positive.excursion, c.expected82, 1e-9);
        EXPECT_NEAR(limits.bl82.negative.excursion, c.negative82, 1e-9);
        EXPECT_NEAR(limits.bl71.positive.excursion, c.expected71, 1e-9);
        // Found() is expected to be false exactly when the case gives no limit, shown by 0.
        EXPECT_EQ(limits.bl82.positive.Found(), c.expected82 != 0);
        // The compliance fraction 0.9 lies above 0.82, so where BL reaches 82 % Cms has passed 90
        // %.
        EXPECT_NEAR(limits.cms71.positive.excursion, c.expected71, 1e-9);
        if (c.expected82 != 0) {
            EXPECT_GT(limits.cms90.positive.excursion, 0);
            EXPECT_LE(limits.cms90.positive.excursion, c.expected82 + 1e-9);
        }
    }
}

TEST(SymmetryLimitsTest, ANegativeForceFactorIsNoLimitButANegativeComplianceIs) {
    // Past 3.01 mm BL turns to -1. That is not counted as a BL limit, but the same curve as Cms
    // gives a limit at 3.02, the next grid point.
    const Law flips = [](double x) { return std::fabs(x) > 3.01 ? -1.0 : 8.0; };
    const SymmetryLimits limits =
        FindSymmetryLimits(CurvesOf(
                               flips, [&](double x) { return flips(x) * 1e-4; }, kProportional),
                           0.5, {0});
    EXPECT_FALSE(limits.bl82.positive.Found());
    EXPECT_FALSE(limits.bl82.negative.Found());
    EXPECT_NEAR(limits.cms90.positive.excursion, 3.02, 1e-9);
    EXPECT_NEAR(limits.cms90.negative.excursion, -3.02, 1e-9);
}

TEST(SymmetryLimitsTest, ExcursionLimitsAgainstTheRestSlope) {
    // X = 0.5 V / (1 + (V / 12.3)^2) falls to 0.9 of the line at V = 4.1, to 0.707 at 7.918,
    // to 0.5 at 12.3; the grid's next points are 4.12, 7.92 and 12.32 V.
    const Law compressing = [](double v) { return 0.5 * v / (1 + v * v / (12.3 * 12.3)); };
    // Here X grows faster than the line, and the ratio of X to the line is 1 + (V / 12.3)^2, the
    // reciprocal of the compressing case's ratio; the limits come out at the same voltages.
    const Law expanding = [](double v) { return 0.5 * v * (1 + v * v / (12.3 * 12.3)); };
    // A tenth of the compressing curve, at most about 0.28 mm at 20 V, so its departures stay
    // below the minimum excursion and no limit is found.
    const Law small = [](double v) { return 0.05 * v / (1 + v * v / (12.3 * 12.3)); };
    struct Case {
        const char* what;
        Law x;
        double slope;
        std::vector<double> volts; // where X 90, 71, 50 % are found on the positive side; 0 none
    };
    const Case cases[] = {
        {"a compressing excursion", compressing, 0.5, {4.12, 7.92, 12.32}},
        // 1 + (V / 12.3)^2 reaches 1 / 0.9 at 4.1 V, 1 / 0.707 at 7.918 V and 2 at 12.3 V.
        {"an expanding excursion", expanding, 0.5, {4.12, 7.92, 12.32}},
        {"a straight line", kProportional, 0.5, {0, 0, 0}},
        {"departures below the minimum excursion", small, 0.05, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SymmetryCurves curves = CurvesOf(kFlat, kFlat, c.x);
        const SymmetryLimits limits = FindSymmetryLimits(curves, c.slope, {0});
        const SymmetryLimitPair* pairs[] = {&limits.x90, &limits.x71, &limits.x50};
        for (std::size_t j = 0; j < 3; ++j) {
            const double v = c.volts[j];
            const SymmetryLimitPair& pair = *pairs[j];
            if (v == 0) {
                EXPECT_FALSE(pair.positive.Found());
                EXPECT_FALSE(pair.negative.Found());
                EXPECT_EQ(pair.positive.excursion, 0.0);
                continue;
            }
            // A voltage maps to the grid index (v + 20) / 0.04: 4.12 V gives 603, and its mirror
            // on the negative side is 1000 - 603 = 397.
            const int index = static_cast<int>(std::lround((v + 20) / 0.04));
            EXPECT_EQ(pair.positive.gridIndex, index) << "limit " << j;
            EXPECT_EQ(pair.negative.gridIndex, 1000 - index) << "limit " << j;
            EXPECT_NEAR(pair.positive.excursion, c.x(v), 1e-9);
            EXPECT_NEAR(pair.negative.excursion, -c.x(v), 1e-9);
        }
        // The linear excursion is the slope times the grid's end voltages, here plus or minus 10
        // mm.
        EXPECT_NEAR(limits.linearExcursionFirst, -20 * c.slope, 1e-12);
        EXPECT_NEAR(limits.linearExcursionLast, 20 * c.slope, 1e-12);
    }

    // Without a rest slope no excursion limit is looked for, and the linear excursion stays 0.
    const SymmetryLimits withoutSlope =
        FindSymmetryLimits(CurvesOf(kFlat, kFlat, compressing), std::nullopt, {0});
    EXPECT_FALSE(withoutSlope.x50.positive.Found());
    EXPECT_EQ(withoutSlope.linearExcursionLast, 0.0);
}

TEST(SymmetryAnalysisTest, ALinearDriverHasNoLimits) {
    const SymmetrySeries series = SeriesOf(
        9, [](double) { return 8.0; }, [](double) { return 1e-3; });
    const SymmetryAnalysis a = AnalyseFinishedSeries(series, {130});
    ASSERT_EQ(a.excursion.size(), 19u);
    // 19 memories put 0 A at index 9.
    EXPECT_EQ(a.excursion[9], 0.0);
    const double perAmpere = ExcursionScale(8) * 1000 * 1.85 * 8e-3;
    // perAmpere is 0.8704 x 1000 x 1.85 x 8e-3 = 12.88 mm per ampere, so at 4.5 A the excursion is
    // 57.97 mm, and per volt it is 12.88 / 6.
    EXPECT_NEAR(a.excursion[18], perAmpere * 4.5, 1e-10);
    EXPECT_NEAR(a.limits.restSlope, perAmpere / 6, 1e-12);
    for (const SymmetryLimitPair* pair :
         {&a.limits.bl82, &a.limits.bl71, &a.limits.cms90, &a.limits.cms71, &a.limits.x90,
          &a.limits.x71, &a.limits.x50}) {
        EXPECT_FALSE(pair->positive.Found());
        EXPECT_FALSE(pair->negative.Found());
    }
    EXPECT_NEAR(a.curves.excursionOfVvc[kRestPoint], 0.0, 1e-4);
    // Index kGridIntervals is the last grid point, and a flat BL stays at 8 there.
    EXPECT_NEAR(a.curves.BL[kGridIntervals], 8.0, 1e-5);
}

TEST(SymmetryAnalysisTest, AForceFactorFallingWithCurrentGivesMirroredLimits) {
    // BL falls to half its rest value at 2 A and is the same on both sides.
    const SymmetrySeries series = SeriesOf(
        9, [](double i) { return 8 / (1 + i * i / 4); }, [](double) { return 1e-3; });
    const SymmetryAnalysis a = AnalyseFinishedSeries(series, {130});
    ASSERT_TRUE(a.limits.bl82.positive.Found());
    // The extra knot before the first makes the two ends of the spline differ slightly: the
    // sides may land one grid step apart.
    const double gridStep = (a.excursion.back() - a.excursion.front()) / 1000;
    EXPECT_NEAR(a.limits.bl82.negative.excursion, -a.limits.bl82.positive.excursion,
                1.01 * gridStep);
    EXPECT_LT(a.limits.bl82.positive.excursion, a.limits.bl71.positive.excursion);
    // Where BL(X) first falls below 82 % of rest.
    const auto at = static_cast<std::size_t>(a.limits.bl82.positive.gridIndex);
    EXPECT_LT(a.curves.BL[at], 0.82 * a.curves.BL[kRestPoint]);
    EXPECT_GE(a.curves.BL[at - 1], 0.82 * a.curves.BL[kRestPoint]);

    // Read back from a project, the stored excursions give the same curves and limits.
    SymmetrySeries stored = series;
    // Stored excursions replace the integration, and the curves must match bit for bit.
    for (int m = 1; m <= stored.Count(); ++m) {
        stored.Memory(m).excursion = a.excursion[static_cast<std::size_t>(m - 1)];
    }
    const SymmetryAnalysis again = ReanalyseStoredSeries(stored, {130});
    EXPECT_EQ(again.curves.BL, a.curves.BL);
    EXPECT_EQ(again.limits.bl82.positive.gridIndex, a.limits.bl82.positive.gridIndex);
}

TEST(SymmetryAnalysisTest, TooShortASeriesGivesNothing) {
    SymmetrySeries series;
    // A single memory gives no curves, one zero excursion and no limits.
    series.memories.resize(1);
    const SymmetryAnalysis a = AnalyseFinishedSeries(series, {130});
    EXPECT_TRUE(a.curves.Empty());
    EXPECT_EQ(a.excursion, std::vector<double>{0.0});
    EXPECT_FALSE(a.limits.x50.positive.Found());
}

} // namespace
} // namespace kivo::symmetry
