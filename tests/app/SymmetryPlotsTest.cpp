// What the Symmetry plots show and what the export writes: the plot choices, the automatic and
// chosen scales with their lists and spins, curves and limit markers, the scenes drawn from them,
// the export file byte for byte and the report block.
#include "app/views/SymmetryPlots.h"
#include "app/views/SymmetryPlotContent.h"
#include "app/views/SymmetryPlotData.h"
#include "app/views/SymmetryPlotScales.h"
#include "display/symmetry/SymmetryPlotScene.h"
#include "measure/largesignal/SymmetryExport.h"
#include "measure/largesignal/SymmetryReport.h"
#include "support/SceneQueries.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace kivo::symmetry {
namespace {

using test::HasText;
using test::PolylinesIn;

// All 12 list positions round-trip through the plot index, and every plot's menu command leads
// back to its index. Position 12 lies past the list and gives plot 0, and plot 2 has no entry.
TEST(SymmetryPlotsTest, ListPositionsMenuCommandsAndPlotsMatch) {
    for (int position = 0; position < 12; ++position) {
        const int plot = PlotIndexFromListPosition(position);
        EXPECT_EQ(ListPositionFromPlotIndex(plot), position);
        EXPECT_EQ(PlotIndexFromMenuCommand(FindSymmetryPlot(plot)->menuCommand), plot);
    }
    EXPECT_EQ(PlotIndexFromListPosition(0), 3);
    EXPECT_EQ(PlotIndexFromListPosition(9), 12);
    // "Re vs. Excursion" selects "DC Resistance"; "Excursion vs. Vdc" selects "DC Excursion".
    EXPECT_EQ(FindSymmetryPlot(PlotIndexFromMenuCommand(33496))->listItem, "DC Resistance");
    EXPECT_EQ(FindSymmetryPlot(PlotIndexFromMenuCommand(33485))->listItem, "DC Excursion");
    EXPECT_EQ(PlotIndexFromListPosition(12), 0);
    EXPECT_EQ(FindSymmetryPlot(2), nullptr);
    EXPECT_EQ(AbscissaLabel(13), "Voice Coil Voltage (Vvc, VDC)");
    EXPECT_EQ(AbscissaLabel(1), "Cone Excursion (X, mm)");
}

// Two memories, mirrored in the sign of excursion and Vvc, with the same parameters in both; one
// sweep alone is not scanned for scales.
SymmetrySeries TwoSweeps(double excursion, double vvc, double bl, double kms, double cms) {
    SymmetrySeries series;
    for (double sign : {-1.0, 1.0}) {
        SymmetrySweep s;
        s.excursion = sign * excursion;
        s.Vvc = sign * vvc;
        s.BL = bl;
        s.Kms = kms;
        s.Cms = cms;
        series.memories.push_back(s);
    }
    return series;
}

// In every case the divisions equal span over step. For the first case, 2 × 5 / 0.5 = 20 on the
// abscissa and (10 − 0) / 1 = 10 on the ordinate; for Kms, 2 × 3 / 0.2 = 30 and 3 / 0.2 = 15.
TEST(SymmetryPlotScalesTest, AutomaticScalesHoldTheData) {
    struct Case {
        const char* what;
        int plot;
        SymmetrySeries series;
        SymmetryScales expected;
    };
    const Case cases[] = {
        {"BL after a test to 4 mm", 3, TwoSweeps(4.0, 12, 7.5, 0, 0), {5, 0.5, 20, 10, 0, 1, 10}},
        {"Kms in N/mm", 4, TwoSweeps(2.0, 12, 0, 2500, 0), {3, 0.2, 30, 3, 0, 0.2, 15}},
        {"Cms in mm/N", 7, TwoSweeps(0.5, 12, 0, 0, 0.00042), {0.7, 0.05, 28, 0.5, 0, 0.05, 10}},
        {"excursion against voltage",
         13,
         TwoSweeps(2.75, 11.25, 0, 0, 0),
         {15, 1, 30, 3, -3, 0.2, 30}},
        {"a single sweep is not scanned",
         3,
         SymmetrySeries{{SymmetrySweep{}}},
         {10, 1, 20, 10, 0, 1, 10}},
        {"beyond the largest half-width and Upper",
         3,
         TwoSweeps(250, 12, 5000, 0, 0),
         {100, 10, 20, 2000, 0, 200, 10}},
        {"small values", 3, TwoSweeps(0.05, 12, 0.04, 0, 0), {0.1, 0.01, 20, 0.05, 0, 0.005, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SymmetryScales s = AutomaticScales(c.series, c.plot);
        EXPECT_EQ(s.halfWidth, c.expected.halfWidth);
        EXPECT_EQ(s.abscissaStep, c.expected.abscissaStep);
        EXPECT_EQ(s.abscissaDivisions, c.expected.abscissaDivisions);
        EXPECT_EQ(s.upper, c.expected.upper);
        EXPECT_EQ(s.lower, c.expected.lower);
        EXPECT_EQ(s.ordinateStep, c.expected.ordinateStep);
        EXPECT_EQ(s.ordinateDivisions, c.expected.ordinateDivisions);
    }
}

// Chosen half-widths and Uppers are mapped onto the offered values. 250 becomes 200, an Upper of 0
// becomes 15, and a half-width of 0 becomes 10. On the voltage plot Lower mirrors Upper, so 20
// gives −20 with 40 / 2 = 20 divisions.
TEST(SymmetryPlotScalesTest, ChosenScalesAndTheirGrids) {
    struct Case {
        double halfWidth, upper, lower;
        int plot;
        SymmetryScales expected;
    };
    const Case cases[] = {
        {10, 15, 0, 3, {10, 1, 20, 15, 0, 1, 15}},
        {0.1, 0.7, 0, 3, {0.1, 0.02, 10, 0.7, 0, 0.05, 14}},
        {0.15, 1, 0.5, 3, {0.15, 0.01, 30, 1, 0.5, 0.1, 5}},
        {250, 0, 0, 3, {200, 20, 20, 15, 0, 1, 15}},
        {0, 700, 100, 4, {10, 1, 20, 700, 100, 50, 12}},
        {5, 20, 0, 13, {5, 1, 10, 20, -20, 2, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.halfWidth);
        const SymmetryScales s = ChosenScales(c.halfWidth, c.upper, c.lower, c.plot);
        EXPECT_EQ(s.halfWidth, c.expected.halfWidth);
        EXPECT_EQ(s.abscissaStep, c.expected.abscissaStep);
        EXPECT_EQ(s.abscissaDivisions, c.expected.abscissaDivisions);
        EXPECT_EQ(s.upper, c.expected.upper);
        EXPECT_EQ(s.lower, c.expected.lower);
        EXPECT_EQ(s.ordinateStep, c.expected.ordinateStep);
        EXPECT_EQ(s.ordinateDivisions, c.expected.ordinateDivisions);
    }
}

TEST(SymmetryPlotScalesTest, ListsAndSpins) {
    // A value that is not in the list falls back to the index of 15.
    EXPECT_EQ(UpperIndexOf(12), UpperIndexOf(15)) << "a value not offered shows 15";
    EXPECT_EQ(kUpperValues[static_cast<std::size_t>(UpperIndexOf(700))], 700);
    EXPECT_EQ(kLowerValues[static_cast<std::size_t>(LowerIndexOf(3.5))], 0);
    EXPECT_EQ(kHalfWidthValues[static_cast<std::size_t>(HalfWidthIndexOf(40))], 10);

    // The spins work on list indices: Up lowers the index and stops at 0.
    EXPECT_EQ(SpinUpper(0, SpinDirection::Up, 0), 0) << "stops at the top";
    EXPECT_EQ(SpinUpper(13, SpinDirection::Up, 0), 12);
    // The third argument limits Upper's spin: with 10 the Down step from 13 is refused, while with
    // 7 it goes to 14.
    EXPECT_EQ(SpinUpper(13, SpinDirection::Down, 10), 13) << "Upper may not reach Lower";
    EXPECT_EQ(SpinUpper(13, SpinDirection::Down, 7), 14);
    // From index 25, Down is refused, so 25 is the last index of that list.
    EXPECT_EQ(SpinLower(25, SpinDirection::Down, 15), 25) << "stops at the bottom";
    EXPECT_EQ(SpinLower(25, SpinDirection::Up, 15), 24);
    EXPECT_EQ(SpinLower(13, SpinDirection::Up, 15), 13) << "Lower may not reach Upper";
    // Index 15 is the last half-width index, so Down stays there.
    EXPECT_EQ(SpinHalfWidth(15, SpinDirection::Down), 15);
    EXPECT_EQ(SpinHalfWidth(3, SpinDirection::Up), 2);
    // An Upper equal to Lower is rejected.
    EXPECT_FALSE(UpperAccepted(5, 5));
    EXPECT_TRUE(LowerAccepted(0, 0.1));
}

// The two axes may format the same value differently; for example, 5 gets whole numbers on the
// abscissa but one decimal on the ordinate.
TEST(SymmetryPlotScalesTest, TickLabelFormats) {
    const struct {
        double value;
        const char* abscissa;
        const char* ordinate;
    } cases[] = {
        {10, "%.0f", "%.0f"},  {5, "%.0f", "%.1f"},   {3, "%.1f", "%.1f"},
        {0.7, "%.1f", "%.2f"}, {0.2, "%.2f", "%.2f"}, {0.05, "%.2f", "%.3f"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(AbscissaTickFormat(c.value), c.abscissa) << c.value;
        EXPECT_STREQ(OrdinateTickFormat(c.value), c.ordinate) << c.value;
    }
}

// X from -10 to 10 mm, Vvc from -20 to 20 V with X(Vvc) = 0.5 Vvc, parameters constant.
SymmetryCurves StraightCurves() {
    // With t = i / 1000, each grid step is 0.02 mm of excursion and 0.04 V, and excursion is half
    // of Vvc at every index.
    SymmetryCurves c;
    for (std::size_t i = 0; i < kGridPoints; ++i) {
        const double t = static_cast<double>(i) / 1000.0;
        c.excursionGrid.push_back(-10 + 20 * t);
        c.vvcGrid.push_back(-20 + 40 * t);
        c.excursionOfVvc.push_back(0.5 * c.vvcGrid.back());
    }
    for (std::vector<double>* curve :
         {&c.BL, &c.Cms, &c.Kms, &c.Fs, &c.Le1k, &c.Qts, &c.Qes, &c.Qms, &c.Vas, &c.SPL, &c.Re}) {
        // Every parameter is first set to 8; Cms and Kms then get values that show the unit
        // conversion.
        curve->assign(kGridPoints, 8.0);
    }
    c.Cms.assign(kGridPoints, 0.0008);
    c.Kms.assign(kGridPoints, 1250);
    return c;
}

SymmetryLimits SomeLimits() {
    // The X 71 % pair has an empty negative side, so only the positive marker can be drawn.
    SymmetryLimits limits;
    limits.x90 = {{-2.5, 375}, {2.5, 625}};
    limits.x71 = {{}, {4.0, 700}};
    limits.x50 = {{-3.01, 349}, {3.01, 651}};
    limits.bl82 = {{-3.0, 350}, {3.0, 650}};
    limits.restSlope = 0.5;
    limits.linearExcursionFirst = -10;
    limits.linearExcursionLast = 10;
    return limits;
}

// Kms 1250 becomes 1.25 and Cms 0.0008 becomes 0.8. The ends show where the pen changes: index 651
// is −10 + 0.02 × 651 = 3.02 mm, the first grid point past 3.01, and 349 gives −3.02.
TEST(SymmetryPlotDataTest, CurvesInThePlotsUnitsAndWhereThePenChanges) {
    const SymmetryCurves curves = StraightCurves();
    const SymmetryLimits limits = SomeLimits();
    const SymmetryPlotCurve kms = BuildPlotCurve(curves, limits, 4);
    ASSERT_EQ(kms.x.size(), kGridPoints);
    EXPECT_EQ(kms.y[0], 1.25);
    EXPECT_EQ(BuildPlotCurve(curves, limits, 7).y[0], 0.8);
    // The X 50 % limits of +-3.01 mm are passed at +-3.02 mm, on both kinds of plot.
    EXPECT_EQ(kms.positiveEnd, 651u);
    EXPECT_EQ(kms.negativeEnd, 349u);
    const SymmetryPlotCurve voltage = BuildPlotCurve(curves, limits, 13);
    // The voltage plot draws excursion against Vvc, and its ends match because −10 + 0.02 i is the
    // excursion at index i on both grids.
    EXPECT_EQ(voltage.x, curves.vvcGrid);
    EXPECT_EQ(voltage.y, curves.excursionOfVvc);
    EXPECT_EQ(voltage.positiveEnd, 651u);

    SymmetryLimits unlimited = limits;
    unlimited.x50 = {};
    // Without the X 50 % limits, the pen never changes: the ends span the whole grid.
    const SymmetryPlotCurve whole = BuildPlotCurve(curves, unlimited, 1);
    EXPECT_EQ(whole.negativeEnd, 0u);
    EXPECT_EQ(whole.positiveEnd, kGridIntervals);

    // The mirror negates x only on a parameter plot, but on the voltage plot it negates y too, so
    // the last y of 10 becomes −10.
    const SymmetryPlotCurve mirrored = MirroredCurve(kms, 4);
    EXPECT_EQ(mirrored.x.front(), 10);
    EXPECT_EQ(mirrored.y, kms.y);
    EXPECT_EQ(MirroredCurve(voltage, 13).y.back(), -10);
    // Plot 2 does not exist, and curves without points give nothing.
    EXPECT_TRUE(BuildPlotCurve(curves, limits, 2).Empty());
    EXPECT_TRUE(BuildPlotCurve(SymmetryCurves{}, limits, 3).Empty());
}

TEST(SymmetryPlotDataTest, LimitMarkers) {
    const SymmetryCurves curves = StraightCurves();
    const SymmetryLimits limits = SomeLimits();

    // The defaults on the BL plot: X 90 % lines and the horizontal BL lines.
    std::vector<SymmetryMarker> markers = BuildLimitMarkers(curves, limits, 3, MarkerOptions{});
    ASSERT_EQ(markers.size(), 4u);
    EXPECT_EQ(markers[0].shape, MarkerShape::VerticalLine);
    EXPECT_EQ(markers[0].x0, -2.5);
    EXPECT_EQ(markers[1].x0, 2.5);
    EXPECT_EQ(markers[1].label, "X : 90%");
    EXPECT_EQ(markers[2].shape, MarkerShape::HorizontalLine);
    EXPECT_NEAR(markers[2].y0, 0.707 * 8, 1e-12);
    EXPECT_EQ(markers[2].label, "71% BL");
    EXPECT_NEAR(markers[3].y0, 0.82 * 8, 1e-12);

    // X 71 % has only its positive side; BL 82 % drawn; no horizontal lines off the BL plot.
    MarkerOptions options;
    options.x71 = true;
    options.drawBlLimits = true;
    markers = BuildLimitMarkers(curves, limits, 6, options);
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[0].label, "X : 71%");
    EXPECT_EQ(markers[0].x0, 4.0);
    EXPECT_EQ(markers[2].label, "BL : 82%");

    // The voltage plot: the rest-slope line, the 50 % segments, lines from the left edge to
    // where the curve reaches each limit excursion.
    markers = BuildLimitMarkers(curves, limits, 13, options);
    ASSERT_EQ(markers.size(), 6u);
    EXPECT_EQ(markers[0].shape, MarkerShape::Segment);
    EXPECT_EQ(markers[0].y1, 10);
    EXPECT_EQ(markers[1].label, "50%");
    EXPECT_NEAR(markers[1].x0, -6.04, 1e-9);
    EXPECT_NEAR(markers[1].y0, -3.02, 1e-9);
    EXPECT_EQ(markers[1].y1, -3.01);
    EXPECT_EQ(markers[3].shape, MarkerShape::FromLeftEdge);
    EXPECT_EQ(markers[3].y0, 4.0);
    EXPECT_NEAR(markers[3].x1, 8.0, 1e-9);
    EXPECT_EQ(markers[4].label, "BL: 82%");
    EXPECT_NEAR(markers[4].x1, -6.0, 1e-9);
}

// The scene of a plot's content, 800 x 500 on screen.
SymmetryPlotScene SceneOf(const SymmetryPlotContent& content) {
    // Only the client size is set here; everything else comes from the content.
    SymmetryPlotInput input;
    input.clientWidth = 800;
    input.clientHeight = 500;
    FillSymmetryPlotInput(content, input);
    return BuildSymmetryPlotScene(input);
}

// The two-point lines of a pen, each as its end points.
std::vector<std::pair<PointF, PointF>> LinesIn(const PlotScene& scene, const Pen& pen) {
    // Only segments of exactly two points drawn with the given pen are taken, which leaves out
    // polylines and the other pens.
    std::vector<std::pair<PointF, PointF>> lines;
    for (const ScenePrimitive& primitive : scene.primitives) {
        const auto* s = std::get_if<SegmentsPrimitive>(&primitive);
        if (s && s->count == 2 && s->pen == pen) {
            lines.emplace_back(scene.points[s->first], scene.points[s->first + 1]);
        }
    }
    return lines;
}

// Ticks with empty labels are left out, so only the labelled ticks are compared.
std::vector<std::string> TickLabels(const std::vector<AxisTick>& ticks) {
    std::vector<std::string> labels;
    for (const AxisTick& tick : ticks) {
        if (!tick.label.empty()) {
            labels.push_back(tick.label);
        }
    }
    return labels;
}

// The three cases turn the default markers, all markers and the mirrored and past-limit curves on
// or off, and compare pixel positions. The BL-only case also turns on Cms limits, which draw
// nothing because no Cms limit exists.
TEST(SymmetryPlotSceneContentTest, TheFlagsShowAndHide) {
    const SymmetryCurves curves = StraightCurves();
    const SymmetryLimits limits = SomeLimits();
    struct Case {
        const char* what;
        MarkerOptions options;
        bool opposite, pastLimit;
        std::vector<double> excursionLines, blLevels, blLines; // values where the lines lie
        std::size_t pastParts;
    };
    MarkerOptions none;
    none.drawXLimits = false;
    none.drawHorizontalBlLimits = false;
    MarkerOptions blOnly = none;
    blOnly.drawBlLimits = true;
    blOnly.drawCmsLimits = true; // no Cms limit was found: nothing to draw
    const Case cases[] = {
        {"the defaults", {}, true, true, {-2.5, 2.5}, {0.707 * 8, 0.82 * 8}, {}, 2},
        {"everything off", none, false, false, {}, {}, {}, 0},
        {"BL limits alone", blOnly, false, true, {}, {}, {-3, 3}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SymmetryPlotScene built =
            SceneOf({kBlPlot, &curves, &limits, ChosenScales(10, 15, 0, kBlPlot), c.options,
                     c.opposite, c.pastLimit});
        const SymmetryPlotLayout& layout = built.layout;
        // Lines are found by pen equality, so the pens must come from the same palette the scene
        // uses.
        const SymmetryPens pens = SymmetryPlotPens(ScreenPalette(kLightScheme, true, false));
        // Each line of the pen must be vertical, and its x is collected for comparison.
        const auto verticalAt = [&](const Pen& pen) {
            std::vector<double> values;
            for (const auto& [from, to] : LinesIn(built.scene, pen)) {
                EXPECT_EQ(from.x, to.x);
                values.push_back(from.x);
            }
            return values;
        };
        // Maps plot values to pixels with the scene's own layout, so the expected lines compare
        // exactly.
        const auto positions = [&layout](const std::vector<double>& values, bool abscissa) {
            std::vector<double> result;
            for (const double v : values) {
                result.push_back(abscissa ? layout.abscissa.Position(v)
                                          : layout.ordinate.Position(v));
            }
            return result;
        };
        EXPECT_EQ(verticalAt(pens.excursionLimit), positions(c.excursionLines, true));
        EXPECT_EQ(verticalAt(pens.forceFactorLimit), positions(c.blLines, true));
        std::vector<double> levels;
        for (const auto& [from, to] : LinesIn(built.scene, pens.forceFactorLevel)) {
            levels.push_back(from.y);
        }
        EXPECT_EQ(levels, positions(c.blLevels, false));
        EXPECT_EQ(HasText(built.scene, "82% BL"), !c.blLevels.empty());
        EXPECT_EQ(HasText(built.scene, "X : 90%"), !c.excursionLines.empty());
        EXPECT_EQ(PolylinesIn(built.scene, pens.mirrored).size(), c.opposite ? 1u : 0u);
        EXPECT_EQ(HasText(built.scene, "Param(-X)"), c.opposite);
        // Two past-limit parts, one beyond each X 50 % limit.
        EXPECT_EQ(PolylinesIn(built.scene, pens.pastLimit).size(), c.pastParts);
        // The curve starts at rest: BL 8 at 0 mm.
        const auto curve = PolylinesIn(built.scene, pens.curve);
        ASSERT_FALSE(curve.empty());
        // The curve starts at rest, at 0 mm, not at the grid's left end of −10 mm.
        const PointF rest = built.scene.points[curve[0]->first];
        EXPECT_DOUBLE_EQ(rest.x, layout.abscissa.Position(0));
        EXPECT_DOUBLE_EQ(rest.y, layout.ordinate.Position(8));
    }
}

TEST(SymmetryPlotSceneContentTest, TheVoltagePlot) {
    const SymmetryCurves curves = StraightCurves();
    const SymmetryLimits limits = SomeLimits();
    // Half-width 20 on Vvc, and Upper 15 mirrored to Lower −15 on excursion.
    const SymmetryPlotScene built =
        SceneOf({kVoltagePlot, &curves, &limits, ChosenScales(20, 15, 0, kVoltagePlot), {}});
    const SymmetryPlotLayout& layout = built.layout;
    const PlotScene& scene = built.scene;
    for (const char* text : {"Cone Excursion (X(Vvc), mm) vs. Vvc (VDC)", "Cone Excursion (X, mm)",
                             "Voice Coil Voltage (Vvc, VDC)", "X : 90%", "50%"}) {
        EXPECT_TRUE(HasText(scene, text)) << text;
    }
    EXPECT_FALSE(HasText(scene, "82% BL"));
    const std::vector<std::string> ordinate = TickLabels(layout.ordinateTicks);
    EXPECT_EQ(ordinate.front(), "-15");
    EXPECT_EQ(ordinate.back(), "15");
    EXPECT_EQ(TickLabels(layout.abscissaTicks).front(), "-20");

    const SymmetryPens pens = SymmetryPlotPens(ScreenPalette(kLightScheme, true, false));
    const auto at = [&layout](double x, double y) {
        return PointF{layout.abscissa.Position(x), layout.ordinate.Position(y)};
    };
    const auto same = [](PointF a, PointF b) {
        return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9;
    };
    // The rest-slope line across the voltage grid.
    const auto slope = LinesIn(scene, pens.restSlope);
    ASSERT_EQ(slope.size(), 1u);
    // Slope 0.5 takes Vvc ±20 to excursion ±10.
    EXPECT_TRUE(same(slope[0].first, at(-20, -10)));
    EXPECT_TRUE(same(slope[0].second, at(20, 10)));
    // The X 90% excursions of +-2.5 mm, from the left edge to where the curve reaches them.
    const auto limitsDrawn = LinesIn(scene, pens.excursionLimit);
    ASSERT_EQ(limitsDrawn.size(), 2u);
    EXPECT_EQ(limitsDrawn[1].first.x, layout.plot.left);
    // X 2.5 mm is reached at Vvc 5.
    EXPECT_TRUE(same(limitsDrawn[1].second, at(5, 2.5)));
    EXPECT_EQ(LinesIn(scene, pens.halfExcursion).size(), 2u);
    // The mirror negates both coordinates: its first point is the curve's first, turned round.
    const auto mirrored = PolylinesIn(scene, pens.mirrored);
    ASSERT_EQ(mirrored.size(), 1u);
    EXPECT_TRUE(same(scene.points[mirrored[0]->first], at(20, 10)));
}

// Only some ticks carry labels. The automatic BL abscissa has 20 divisions of 0.5 but labels only
// the 11 whole millimetres, and the small half-width of 0.15 with its 0.01 steps labels only every
// fifth tick.
TEST(SymmetryPlotSceneContentTest, ScalesAndTickLabelsFollowTheLists) {
    const SymmetrySeries afterTest = TwoSweeps(4.0, 12, 7.5, 0, 0);
    struct Case {
        const char* what;
        int plot;
        SymmetryScales scales;
        std::vector<std::string> abscissa, ordinate;
    };
    const Case cases[] = {
        {"automatic after a test to 4 mm with BL 7.5",
         kBlPlot,
         AutomaticScales(afterTest, kBlPlot),
         {"-5", "-4", "-3", "-2", "-1", "0", "1", "2", "3", "4", "5"},
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"then an Upper of 20 chosen",
         kBlPlot,
         ChosenScales(5, 20, 0, kBlPlot),
         {"-5", "-4", "-3", "-2", "-1", "0", "1", "2", "3", "4", "5"},
         {"0", "2", "4", "6", "8", "10", "12", "14", "16", "18", "20"}},
        {"small chosen scales",
         7,
         ChosenScales(0.15, 0.7, 0, 7),
         {"-0.15", "-0.10", "-0.05", "0.00", "0.05", "0.10", "0.15"},
         {"0.00", "0.05", "0.10", "0.15", "0.20", "0.25", "0.30", "0.35", "0.40", "0.45", "0.50",
          "0.55", "0.60", "0.65", "0.70"}},
        {"automatic on the voltage plot",
         kVoltagePlot,
         AutomaticScales(afterTest, kVoltagePlot),
         {"-15", "-10", "-5", "0", "5", "10", "15"},
         {"-5.0", "-4.5", "-4.0", "-3.5", "-3.0", "-2.5", "-2.0", "-1.5", "-1.0", "-0.5", "0.0",
          "0.5",  "1.0",  "1.5",  "2.0",  "2.5",  "3.0",  "3.5",  "4.0",  "4.5",  "5.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tick layout needs only the scales, so no curves or limits are given.
        const SymmetryPlotLayout layout = SceneOf({c.plot, nullptr, nullptr, c.scales, {}}).layout;
        EXPECT_EQ(TickLabels(layout.abscissaTicks), c.abscissa);
        EXPECT_EQ(TickLabels(layout.ordinateTicks), c.ordinate);
    }
}

// Values fill the fields in the listed order; a shorter list leaves the remaining fields at their
// defaults.
SymmetrySweep Row(std::vector<double> v) {
    SymmetrySweep s;
    double* fields[] = {&s.Vout, &s.Vvc, &s.Ivc,  &s.excursion, &s.Re,   &s.Fs,  &s.Qts,
                        &s.Qes,  &s.Qms, &s.Le1k, &s.Le10k,     &s.Zmax, &s.Vas, &s.n0,
                        &s.SPL,  &s.Mms, &s.Cms,  &s.Kms,       &s.Rms,  &s.BL};
    for (std::size_t i = 0; i < v.size(); ++i) {
        *fields[i] = v[i];
    }
    return s;
}

// A fixed header, so the export and report texts can be compared with stored text.
SymmetryReportHeader Header() {
    SymmetryReportHeader h;
    h.versionText = "1.3.0.0";
    h.projectFileName = "/home/user/Woofer.laz";
    h.manufacturer = "Acme";
    h.model = "W8-100";
    h.nominalDiameter = 200;
    h.pistonDiameter = 165;
    h.sweepsEachWay = 1;
    h.totalSweeps = 3;
    h.maxDcOffset = 15;
    h.sweepLevel = -10;
    h.vasMethod = 4;
    h.specifiedMmd = 25.5;
    h.notes = "LA Symmetry Notes";
    return h;
}

TEST(SymmetryExportTest, ThreeSweepsByteForByte) {
    SymmetrySeries series;
    series.memories = {
        Row({-15, -11.25, -1.875, -2.5, 6.0,  48.5,  0.42,    0.5,    2.6,  0.55,
             0.3, 37.2,   22.5,   0.54, 89.4, 11.53, 0.00088, 1136.4, 0.72, 6.59}),
        Row({0,    0,    0,     0,      6.0,  50,   0.4,     0.47, 2.5, 0.6,
             0.31, 38.1, 21.25, 0.5625, 89.5, 11.5, 0.00042, 2500, 0.7, 6.8}),
        Row({15,   11.25, 1.875, 2.75, 6.1,   51.25, 0.43,   0.51, 2.75, 0.52,
             0.29, 36.5,  20,    0.5,  89.01, 11.52, 0.0008, 1250, 0.75, 6.4}),
    };
    const std::string expected =
        test::ReadText(std::string(KIVO_DATA_DIR) + "/symmetry/export-three-sweeps.txt");
    // Stops before the comparison when the reference text comes back empty.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(SymmetryExportText(Header(), series), expected);
}

// Methods 1 to 3 each add their own line, and 0 adds none. A form feed appears only when the total
// number of sweeps is above 20, tested at 19 and 21.
TEST(SymmetryExportTest, MethodLinesAndTheFormFeed) {
    SymmetryReportHeader h = Header();
    const struct {
        int method;
        const char* line;
    } methods[] = {
        {1, "\nV(as) Method = Test Box : Test Box Volume = 28.317 liters = 1 cu ft\n"},
        {2, "\nV(as) Method = Added Mass : Added Mass = 12.5 grams\n"},
        {3, "\nV(as) Method = Specified SPL : Specified SPL = 88.25 dB SPL (1W/1m)\n"},
        {0, ""},
    };
    h.boxVolumeLitres = 28.317;
    h.boxVolumeCubicFeet = 1;
    h.addedMassGrams = 12.5;
    h.specifiedSpl = 88.25;
    for (const auto& m : methods) {
        h.vasMethod = m.method;
        EXPECT_EQ(VasMethodLine(h), m.line);
    }
    SymmetrySeries empty;
    for (int total : {19, 21}) {
        h.totalSweeps = total;
        const std::string text = SymmetryExportText(h, empty);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), total > 20 ? 1 : 0) << total;
        EXPECT_NE(text.find("Total Number of Sweeps = " + std::to_string(total)),
                  std::string::npos);
    }
}

// The first option is the number of significant digits: BL 6.5918388 gives 6.592 with 4, 6.59 with
// 3 and 6.5918 with 5. Cms 0.00042 is shown as 0.42 mm/N and Kms 2500 as 2.5 N/mm.
TEST(SymmetryReportTest, BlockLinesFollowTheUnitsAndDigits) {
    DriverParameters p;
    p.Re = 6.0;
    p.BL = 6.5918388;
    p.Vas = 22.55;
    p.VasCubicFeet = 0.7966;
    p.SPL = 89.4;
    p.SPL2V83 = 90.66;
    p.Le1k = 0.55;
    p.Le10k = 0.3;
    p.Cms = 0.00042;
    p.Kms = 2500;
    const std::vector<std::string> lines =
        SymmetryReportLines(Header(), p, {4, false, false, false});
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "\nLoudspeaker Symmetry Measurements by KIVO LA from Fenmark, 1.3.0.0");
    EXPECT_EQ(lines[1], "\nProject Filename: /home/user/Woofer.laz");
    EXPECT_EQ(lines[2], "\nV(as) Method = Specified M(md) : Specified M(md) = 25.5 grams\n");
    EXPECT_EQ(lines.back(), "Notes:");
    // Lines are matched whole, including any trailing "\n", so the line breaks are checked too.
    auto has = [&lines](const std::vector<std::string>& block, const std::string& line) {
        return std::find(block.begin(), block.end(), line) != block.end();
    };
    EXPECT_TRUE(has(lines, "\tNominal Diameter = 200  mm\n"));
    EXPECT_TRUE(has(lines, "\tPiston Diameter = 165   mm"));
    EXPECT_TRUE(has(lines, "\tSweep Level = -10 dBu"));
    EXPECT_TRUE(has(lines, "\tBL = 6.592 N/A\n"));
    EXPECT_TRUE(has(lines, "\tV(as) = 22.55 liters\n"));
    EXPECT_TRUE(has(lines, "\tC(ms) = 0.42 mm/N\n"));
    EXPECT_TRUE(has(lines, "\tK(ms) = 2.5 N/mm\n"));

    // With the three flags set, V(as) 0.7966 becomes 0.797 cubic feet, SPL takes the 2.83 V value
    // 90.66 shown as 90.7, and L(e) takes the 10 kHz value.
    const std::vector<std::string> other = SymmetryReportLines(Header(), p, {3, true, true, true});
    EXPECT_TRUE(has(other, "\tBL = 6.59 N/A\n"));
    EXPECT_TRUE(has(other, "\tV(as) = 0.797 cubic feet\n"));
    EXPECT_TRUE(has(other, "\tSPL = 90.7 dB SPL 2.83 Vrms\n"));
    EXPECT_TRUE(has(other, "\tL(e) = 0.3 mH at 10kHz\n"));
    EXPECT_TRUE(
        has(SymmetryReportLines(Header(), p, {5, false, false, false}), "\tBL = 6.5918 N/A\n"));
}

} // namespace
} // namespace kivo::symmetry
