// The Symmetry plot's scene: frame and mapping on each surface, the curve's pens, tick labels,
// marker geometry and the colour schemes.
#include "display/symmetry/SymmetryPlotScene.h"
#include "support/SceneQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kivo {
namespace {

using test::All;
using test::FindText;
using test::PolylinesIn;

// Keeps only the non-empty labels, in tick order, so unlabelled grid lines between labelled ones
// drop out of the comparison; for example, ticks at 0, 0.5 and 1 labelled "0", "", "1" give {"0",
// "1"}.
std::vector<std::string> Labels(const std::vector<AxisTick>& ticks) {
    std::vector<std::string> labels;
    for (const AxisTick& tick : ticks) {
        if (!tick.label.empty()) {
            labels.push_back(tick.label);
        }
    }
    return labels;
}

// y = x^2 on x = -5 .. 5 in steps of 1, rest at x = 0.
SymmetryCurveInput Parabola() {
    SymmetryCurveInput curve;
    for (int i = -5; i <= 5; ++i) {
        curve.x.push_back(i);
        curve.y.push_back(i * i);
    }
    // restPoint is an index into x and y, not an abscissa value: index 5 of the eleven points
    // holds x = 0.
    curve.restPoint = 5;
    return curve;
}

SymmetryPlotInput ScreenInput() {
    SymmetryPlotInput input;
    input.clientWidth = 800;
    input.clientHeight = 500;
    input.title = "Force Factor (BL(X), N/A) vs  X(Vvc), (mm)";
    input.ordinateLabel = "Force Factor (BL, N/A)";
    input.abscissaLabel = "Cone Excursion (X, mm)";
    // The first field is the half-width of 5 and the fourth and fifth are the ordinate's ends 0
    // and 25, so the parabola's ends at x = ±5, y = 25 land on the frame's top corners.
    input.ranges = {5, 0.5, 0, 0, 25, 5, 0};
    input.curve = Parabola();
    return input;
}

TEST(SymmetryPlotSceneTest, FrameAndMappingOnEverySurface) {
    struct Case {
        PlotSurface surface;
        double width, height;
        RectF plot;
    };
    // Margins: 66.32 left, 26 top, 20 right, 37 bottom screen pixels, four units each printed.
    for (const Case& c :
         {Case{PlotSurface::Screen, 800, 500, {66.32, 26, 780, 463}},
          Case{PlotSurface::PrintLandscape, 3000, 1860, {265.28, 104, 2920, 1712}},
          Case{PlotSurface::PrintPortrait, 2280, 2000, {265.28, 104, 2200, 1852}}}) {
        // Each case changes only the surface, so the printed scene sizes do not follow the 800 x
        // 500 client size.
        SymmetryPlotInput input = ScreenInput();
        input.surface = c.surface;
        const SymmetryPlotScene built = BuildSymmetryPlotScene(input);
        const RectF& plot = built.layout.plot;
        EXPECT_EQ(built.scene.width, c.width);
        EXPECT_EQ(built.scene.height, c.height);
        // Only the left edge gets a tolerance, because 4 x 66.32 is not exact in binary floating
        // point while the other edges are whole numbers.
        EXPECT_NEAR(plot.left, c.plot.left, 1e-9);
        EXPECT_EQ(plot.top, c.plot.top);
        EXPECT_EQ(plot.right, c.plot.right);
        EXPECT_EQ(plot.bottom, c.plot.bottom);

        // The outward half first: rest, then x = 1, 2 ...; (2, 4) lies 7/10 across and 4/25 up.
        const Pen& pen = SymmetryPlotPens(SymmetryPlotPalette(input)).curve;
        // The curve is split at the rest point into two polylines drawn in this pen, and both of
        // them start at rest.
        const auto lines = PolylinesIn(built.scene, pen);
        ASSERT_EQ(lines.size(), 2u);
        // The third point of the outward half is x = 2, y = 4. Across, it is (2 - (-5)) / 10 = 0.7
        // of the width; up, it is 4 / 25 = 0.16 of the height, measured from the bottom because
        // screen y grows downwards.
        const PointF point = built.scene.points[lines[0]->first + 2];
        EXPECT_NEAR(point.x, plot.left + 0.7 * (plot.right - plot.left), 1e-9);
        EXPECT_NEAR(point.y, plot.bottom - 0.16 * (plot.bottom - plot.top), 1e-9);
        // The second polyline ends at x = -5, y = 25, the top-left corner, so the inward half runs
        // from rest out to the far negative end.
        const PointF outermost = built.scene.points[lines[1]->first + lines[1]->count - 1];
        EXPECT_NEAR(outermost.x, plot.left, 1e-9);
        EXPECT_NEAR(outermost.y, plot.top, 1e-9);
    }
}

TEST(SymmetryPlotSceneTest, PenChangePastTheLimitAndTheMirroredCurve) {
    struct Case {
        bool pastLimit;
        bool mirrored;
        std::vector<std::uint32_t> curvePoints; // per polyline in the curve's pen
        std::vector<std::uint32_t> pastPoints;
    };
    // Ends at points 3 and 8 of 0 .. 10, rest at 5: 5..8 and 5..3 in the curve's pen, 8..10 and
    // 3..0 beyond them.
    for (const Case& c : {Case{true, false, {4, 3}, {3, 4}}, Case{false, false, {4, 3}, {}},
                          Case{true, true, {4, 3}, {3, 4}}}) {
        SymmetryPlotInput input = ScreenInput();
        // negativeEnd and positiveEnd are point indices, like restPoint.
        input.curve.negativeEnd = 3;
        input.curve.positiveEnd = 8;
        // Without drawPastLimit the parts beyond the ends are left out entirely. The curve's pen
        // still holds only {4, 3} points, so they are not drawn in that pen either.
        input.drawPastLimit = c.pastLimit;
        if (c.mirrored) {
            // The mirrored curve is the parabola with every x negated, and it is drawn as one
            // polyline of all eleven points, not split at rest.
            input.mirrored = Parabola();
            for (double& x : input.mirrored.x) {
                x = -x;
            }
        }
        const SymmetryPlotScene built = BuildSymmetryPlotScene(input);
        const SymmetryPens pens = SymmetryPlotPens(SymmetryPlotPalette(input));
        // Collects the point counts of the polylines in the given pen, in scene order, so both the
        // split and the order of the halves are checked.
        const auto counts = [&built](const Pen& pen) {
            std::vector<std::uint32_t> points;
            for (const PolylinePrimitive* line : PolylinesIn(built.scene, pen)) {
                points.push_back(line->count);
            }
            return points;
        };
        EXPECT_EQ(counts(pens.curve), c.curvePoints);
        EXPECT_EQ(counts(pens.pastLimit), c.pastPoints);
        EXPECT_EQ(pens.pastLimit.style, PenStyle::Dot);
        const auto mirrored = PolylinesIn(built.scene, pens.mirrored);
        EXPECT_EQ(mirrored.size(), c.mirrored ? 1u : 0u);
        // The two "Param" legend texts appear only when a mirrored curve is given.
        EXPECT_EQ(FindText(built.scene, "Param(X)") != nullptr, c.mirrored);
        EXPECT_EQ(FindText(built.scene, "Param(-X)") != nullptr, c.mirrored);
        if (c.mirrored) {
            ASSERT_EQ(mirrored[0]->count, 11u);
            const PointF first = built.scene.points[mirrored[0]->first];
            EXPECT_NEAR(first.x, built.layout.plot.right, 1e-9); // x = -(-5)
        }
    }
}

TEST(SymmetryPlotSceneTest, GridStepsAndTickLabels) {
    struct Case {
        const char* what;
        SymmetryAxisRanges ranges;
        std::vector<std::string> abscissa;
        std::vector<std::string> ordinate;
    };
    // As the expected labels show, the seven range fields are half-width, abscissa step, abscissa
    // decimals, ordinate lower, upper, step and decimals. Steps of 0.5 give 21 abscissa lines but
    // only 11 labels; a stride of 5 over -15 .. 15 keeps 7 labels including both ends; a lower of
    // 0.5 off the 0.2 grid starts the lines at 0.6.
    const Case cases[] = {
        {"automatic 5 mm: steps of 0.5 labelled where whole",
         {5, 0.5, 0, 0, 10, 1, 0},
         {"-5", "-4", "-3", "-2", "-1", "0", "1", "2", "3", "4", "5"},
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"fine steps: labels on the tenths, three ordinate decimals",
         {0.3, 0.02, 1, 0, 0.07, 0.005, 3},
         {"-0.3", "-0.2", "-0.1", "0.0", "0.1", "0.2", "0.3"},
         {"0.000", "0.005", "0.010", "0.015", "0.020", "0.025", "0.030", "0.035", "0.040", "0.045",
          "0.050", "0.055", "0.060", "0.065", "0.070"}},
        {"crowded labels thin out to strides that reach the ends",
         {15, 1, 0, -15, 15, 1, 0},
         {"-15", "-10", "-5", "0", "5", "10", "15"},
         {"-15", "-14", "-13", "-12", "-11", "-10", "-9", "-8", "-7", "-6", "-5",
          "-4",  "-3",  "-2",  "-1",  "0",   "1",   "2",  "3",  "4",  "5",  "6",
          "7",   "8",   "9",   "10",  "11",  "12",  "13", "14", "15"}},
        {"ordinate labels stop above 5000",
         {10, 1, 0, 0, 10000, 1000, 0},
         {"-10", "-9", "-8", "-7", "-6", "-5", "-4", "-3", "-2", "-1", "0",
          "1",   "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10"},
         {"0", "1000", "2000", "3000", "4000", "5000"}},
        {"a Lower between grid lines: lines and labels on the step's multiples",
         {0.15, 0.01, 2, 0.5, 3, 0.2, 1},
         {"-0.15", "-0.10", "-0.05", "0.00", "0.05", "0.10", "0.15"},
         {"0.6", "0.8", "1.0", "1.2", "1.4", "1.6", "1.8", "2.0", "2.2", "2.4", "2.6", "2.8",
          "3.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SymmetryPlotInput input = ScreenInput();
        input.ranges = c.ranges;
        const SymmetryPlotScene built = BuildSymmetryPlotScene(input);
        EXPECT_EQ(Labels(built.layout.abscissaTicks), c.abscissa);
        EXPECT_EQ(Labels(built.layout.ordinateTicks), c.ordinate);
        // Every grid line is a multiple of the step within the range.
        for (const AxisTick& tick : built.layout.ordinateTicks) {
            // Dividing by the step and rounding checks for a multiple of the step, not of lower +
            // k x step: in the last case 0.6 / 0.2 = 3 passes, while 0.5 / 0.2 = 2.5 would not.
            const double steps = tick.value / c.ranges.ordinateStep;
            EXPECT_NEAR(steps, std::round(steps), 1e-9);
            EXPECT_GE(tick.value, c.ranges.lower - 1e-9);
            EXPECT_LE(tick.value, c.ranges.upper + 1e-9);
        }
        // Labels are drawn centred under their lines and beside them.
        const AxisTick& zero =
            *std::find_if(built.layout.abscissaTicks.begin(), built.layout.abscissaTicks.end(),
                          [](const AxisTick& t) { return t.value == 0.0; });
        // Every case's abscissa is symmetric about zero, so a tick at exactly 0 exists, and it is
        // expected to be major.
        EXPECT_TRUE(zero.major);
        // The last expected abscissa label is the positive half-width, whose line is the frame's
        // right edge, so a centred label has its anchor x there.
        const TextPrimitive* label = FindText(built.scene, c.abscissa.back());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->align, TextAlign::Center);
        EXPECT_DOUBLE_EQ(label->anchor.x, built.layout.plot.right);
    }
}

TEST(SymmetryPlotSceneTest, UnusableStepsDivideTheRangeEvenly) {
    // 0.1, with its 300 divisions, is rejected like 0 and -1. Each falls back to one division per
    // unit over -10 .. 20, giving 31 ticks including both ends.
    const LinearAxis axis = LinearAxis::Fit(0, 600, -10, 20);
    for (const double step : {0.0, -1.0, 0.1}) { // 0.1 would give 300 divisions
        const std::vector<AxisTick> ticks = LinearAxisTicks(axis, -10, 20, step, 0, 10, HUGE_VAL);
        ASSERT_EQ(ticks.size(), 31u) << step;
        EXPECT_EQ(ticks.front().value, -10);
        EXPECT_NEAR(ticks.back().value, 20, 1e-9);
        EXPECT_EQ(ticks.front().label, "-10");
    }
}

TEST(SymmetryPlotSceneTest, MarkersWhereTheirValuesMap) {
    using Shape = SymmetryMarkerShape;
    using Kind = SymmetryMarkerKind;
    struct Case {
        SymmetryMarkerInput marker;
        PointF from, to; // in values; NaN for the frame's edge
        TextAlign align;
    };
    const double edge = NAN;
    const Case cases[] = {
        {{Kind::ExcursionLimit, Shape::VerticalLine, 2.5, 0, 0, 0, "X : 90%"},
         {2.5, edge},
         {2.5, edge},
         TextAlign::Left},
        {{Kind::ComplianceLimit, Shape::VerticalLine, -2.5, 0, 0, 0, "Cms : 90%"},
         {-2.5, edge},
         {-2.5, edge},
         TextAlign::Right},
        {{Kind::ForceFactorLevel, Shape::HorizontalLine, 0, 5.74, 0, 0, "82% BL"},
         {edge, 5.74},
         {edge, 5.74},
         TextAlign::Left},
        {{Kind::ForceFactorLimit, Shape::FromLeftEdge, 0, 4, 8, 0, "BL: 82%"},
         {edge, 4},
         {8, 4},
         TextAlign::Left},
        {{Kind::HalfExcursion, Shape::Segment, -6, -3, -6, -3.01, "50%"},
         {-6, -3},
         {-6, -3.01},
         TextAlign::Left},
        {{Kind::RestSlope, Shape::Segment, -20, -10, 20, 10, ""}, {-20, -10}, {20, 10}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.marker.kind));
        SymmetryPlotInput input = ScreenInput();
        // The abscissa runs -10 .. 10 and the ordinate -15 .. 15. RestSlope's ends at x = ±20 lie
        // outside the frame, and its expected points come straight from Position, so they are
        // expected unclipped.
        input.ranges = {10, 1, 0, -15, 15, 1, 0};
        // With the curve cleared and a single marker, exactly one two-point segment set is
        // expected in the marker's pen.
        input.curve = {};
        input.markers = {c.marker};
        const SymmetryPlotScene built = BuildSymmetryPlotScene(input);
        const SymmetryPlotLayout& layout = built.layout;
        // Marker picks the pen by kind, so each marker must be the only thing drawn in that pen
        // for the single match.
        const Pen pen = SymmetryPlotPens(SymmetryPlotPalette(input)).Marker(c.marker.kind);
        std::vector<const SegmentsPrimitive*> lines;
        for (const SegmentsPrimitive* s : All<SegmentsPrimitive>(built.scene)) {
            if (s->pen == pen) {
                lines.push_back(s);
            }
        }
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_EQ(lines[0]->count, 2u);
        const auto x = [&layout](double v, double atEdge) {
            return std::isnan(v) ? atEdge : layout.abscissa.Position(v);
        };
        const auto y = [&layout](double v, double atEdge) {
            return std::isnan(v) ? atEdge : layout.ordinate.Position(v);
        };
        const PointF from = built.scene.points[lines[0]->first];
        const PointF to = built.scene.points[lines[0]->first + 1];
        // A NaN in from takes the left or top edge and a NaN in to takes the right or bottom edge.
        // So a vertical line at x spans the frame top to bottom, and a horizontal one spans it
        // left to right.
        EXPECT_DOUBLE_EQ(from.x, x(c.from.x, layout.plot.left));
        EXPECT_DOUBLE_EQ(from.y, y(c.from.y, layout.plot.top));
        EXPECT_DOUBLE_EQ(to.x, x(c.to.x, layout.plot.right));
        EXPECT_DOUBLE_EQ(to.y, y(c.to.y, layout.plot.bottom));
        const TextPrimitive* label = FindText(built.scene, c.marker.label);
        // RestSlope's empty label draws no text. The label at +2.5 is aligned left and the one at
        // -2.5 is aligned right.
        EXPECT_EQ(label != nullptr, !c.marker.label.empty());
        if (label) {
            EXPECT_EQ(label->align, c.align);
        }
    }
}

TEST(SymmetryPlotSceneTest, ColourSchemesAndPrintPens) {
    struct Case {
        PlotSurface surface;
        int scheme;
        bool colour, bold;
        Pen curve, mirrored;
        Rgb text;
    };
    constexpr Rgb black = {0, 0, 0};
    // On screen the width follows boldLines, 2 when set and 1 when not. Landscape print in colour
    // with scheme 377 uses the colours scheme 375 shows on screen, at width 6 with black text.
    // Print without colour gives black at 6 for the curve and 3 for the mirror.
    const Case cases[] = {
        {PlotSurface::Screen,
         375,
         true,
         true,
         {{110, 110, 215}, 2},
         {{220, 90, 90}, 2},
         {100, 100, 100}},
        {PlotSurface::Screen,
         376,
         true,
         false,
         {{60, 60, 180}, 1},
         {{180, 60, 60}, 1},
         {80, 80, 80}},
        {PlotSurface::Screen,
         377,
         true,
         true,
         {{100, 100, 255}, 2},
         {{255, 50, 50}, 2},
         {200, 200, 200}},
        {PlotSurface::PrintLandscape,
         377,
         true,
         true,
         {{110, 110, 215}, 6},
         {{220, 90, 90}, 6},
         black},
        {PlotSurface::PrintPortrait, 375, false, true, {black, 6}, {black, 3}, black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        SymmetryPlotInput input = ScreenInput();
        input.surface = c.surface;
        input.colorScheme = c.scheme;
        input.boldLines = c.bold;
        input.printInColor = c.colour;
        input.mirrored = Parabola();
        const SymmetryPlotScene built = BuildSymmetryPlotScene(input);
        // There are three polylines: the curve's two halves first and the mirrored curve last,
        // which is what front and back pick out.
        const auto lines = All<PolylinePrimitive>(built.scene);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines.front()->pen, c.curve);
        EXPECT_EQ(lines.back()->pen, c.mirrored);
        // The title's colour comes from the scheme on screen and is black on both print surfaces.
        EXPECT_EQ(FindText(built.scene, input.title)->colour, c.text);
    }
}

TEST(SymmetryPlotSceneTest, TitlesEmptyPlotsAndDegenerateInput) {
    SymmetryPlotInput input = ScreenInput();
    input.curve = {};
    const SymmetryPlotScene empty = BuildSymmetryPlotScene(input);
    // With an empty curve no polylines are drawn, but the titles, the axis labels and the frame
    // still are.
    EXPECT_TRUE(All<PolylinePrimitive>(empty.scene).empty());
    const TextPrimitive* ordinate = FindText(empty.scene, input.ordinateLabel);
    ASSERT_NE(ordinate, nullptr);
    EXPECT_EQ(ordinate->direction, TextDirection::Upward);
    EXPECT_EQ(FindText(empty.scene, input.title)->font.weight, 700);
    // The "Cone-Out" label with its trailing symbol is anchored at the frame's right edge.
    const TextPrimitive* coneOut = FindText(empty.scene, "Cone-Out \xE2\x86\x92");
    ASSERT_NE(coneOut, nullptr);
    EXPECT_EQ(coneOut->anchor.x, empty.layout.plot.right);
    // The frame is the scene's last primitive and has no fill, so it is drawn over the grid
    // without hiding it.
    const auto* frame = std::get_if<RectPrimitive>(&empty.scene.primitives.back());
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->fill.has_value());

    // Not drawable: 10 mm, 0 .. 15.
    for (const SymmetryAxisRanges& ranges : {SymmetryAxisRanges{-1, 1, 0, 20, 10, 1, 0},
                                             SymmetryAxisRanges{NAN, 1, 0, 0, 1e300, 1, 0}}) {
        // The first set has a negative half-width and a lower above its upper; the second has a
        // NaN half-width and an upper of 1e300. Both fall back to 10 mm and 0 .. 15.
        input.ranges = ranges;
        const SymmetryPlotLayout fallback = BuildSymmetryPlotScene(input).layout;
        EXPECT_EQ(fallback.ranges.halfWidth, 10);
        EXPECT_EQ(fallback.ranges.lower, 0);
        EXPECT_EQ(fallback.ranges.upper, 15);
        // Sixteen ticks over 0 .. 15 put the fallback ordinate lines one unit apart.
        EXPECT_EQ(fallback.ordinateTicks.size(), 16u);
    }

    input.clientWidth = 60; // no room for a frame: the background only
    EXPECT_EQ(BuildSymmetryPlotScene(input).scene.primitives.size(), 1u);
}

} // namespace
} // namespace kivo
