/*
 * Tests BuildImpedancePlotScene. It turns an ImpedancePlotInput into a PlotScene: primitives that
 * index a shared array of points. Slot 0 of the input's records is the Workbench and the other
 * slots are memories, alongside the display options and the surface to draw on. The result also
 * gives the layout, the highest memory drawn, the slot whose notes are shown, and the index where
 * overlays begin. The fixture draws a flat 8-ohm, 0.5 rad Workbench. Each test changes the input
 * and checks which records are drawn and in what order and pens. It also checks bar and line
 * forms, grid order, real and imaginary parts, cursor overlays, labels, print surfaces and the
 * linearity-test divisions.
 */
#include "display/plot/ImpedancePlotScene.h"
#include "PlotTestRecords.h"
#include "display/common/PlotPalette.h"
#include "support/SceneQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kivo {
namespace {

using test::All;
using test::FirstIndex;
using test::HasText;
using test::PolylinesIn;

class ImpedancePlotSceneTest : public ::testing::Test {
protected:
    // Only the Workbench is filled in, so each test adds the memories it needs.
    ImpedancePlotSceneTest() { m_input.records[0] = m_workbench.Input(); }

    TestRecord m_workbench{8.0, 0.5};
    TestRecord m_memory{20.0, -0.5};
    ImpedancePlotInput m_input = ScreenPlotInput();
    // Pens are looked up in a light-scheme screen palette, to pick out each record's polylines.
    PlotPalette m_palette = ScreenPalette(kLightScheme, true, false);
};

TEST_F(ImpedancePlotSceneTest, HiddenAndUnusedMemoriesDrawNothing) {
    // The Workbench alone, as the baseline for counting primitives and points.
    const ImpedancePlotScene alone = BuildImpedancePlotScene(m_input);
    EXPECT_EQ(alone.notesSlot, 0);
    EXPECT_EQ(alone.topMemory, 0);

    ImpedanceCurveInput unused = m_memory.Input();
    unused.used = false;
    // A hidden memory and an unused one each leave the primitive and point counts as in the
    // baseline.
    for (const ImpedanceCurveInput& memory : {m_memory.Input(false), unused}) {
        m_input.records[5] = memory;
        const ImpedancePlotScene scene = BuildImpedancePlotScene(m_input);
        EXPECT_EQ(scene.scene.primitives.size(), alone.scene.primitives.size());
        EXPECT_EQ(scene.scene.points.size(), alone.scene.points.size());
        EXPECT_EQ(scene.topMemory, 0);
    }

    m_input.records[5] = m_memory.Input();
    const ImpedancePlotScene shown = BuildImpedancePlotScene(m_input);
    EXPECT_EQ(All<PolylinePrimitive>(shown.scene).size(),
              All<PolylinePrimitive>(alone.scene).size() + 2); // magnitude and phase
    EXPECT_EQ(shown.topMemory, 5);
    EXPECT_EQ(shown.notesSlot, 0); // the Workbench is drawn last

    m_input.records[0].visible = false;
    // With the Workbench hidden, the notes move to memory 5.
    EXPECT_EQ(BuildImpedancePlotScene(m_input).notesSlot, 5);
}

TEST_F(ImpedancePlotSceneTest, OnlyMemoriesOneAndTwoStayWhileTheInputRuns) {
    m_input.phaseDisplayMode = 0;
    for (std::size_t memory = 1; memory <= 4; ++memory) {
        m_input.records[memory] = m_memory.Input();
    }
    struct Case {
        bool running;
        int top;
        std::size_t curves;
    };
    // While stopped, all four memories and the Workbench give five curves (phase mode 0 draws one
    // each). While the input runs, only memories 1 and 2 stay, giving three.
    for (const Case& c : {Case{false, 4, 5}, Case{true, 2, 3}}) {
        m_input.inputRunning = c.running;
        const ImpedancePlotScene scene = BuildImpedancePlotScene(m_input);
        EXPECT_EQ(scene.topMemory, c.top);
        EXPECT_EQ(All<PolylinePrimitive>(scene.scene).size(), c.curves);
        EXPECT_EQ(ImpedanceDisplayStatusText(scene.topMemory),
                  "Displaying Memory " + std::to_string(c.top));
    }
    EXPECT_EQ(ImpedanceDisplayStatusText(0), "Showing Workbench");
}

TEST_F(ImpedancePlotSceneTest, DenseCurvesGiveOnePointPerColumnInTheRecordsPens) {
    m_input.records[6] = m_memory.Input(); // Memory 6 takes trace pen 3
    const ImpedancePlotScene built = BuildImpedancePlotScene(m_input);
    const PlotScene& scene = built.scene;
    const RectF& plot = built.layout.plot;
    const auto workbench = PolylinesIn(scene, m_palette.Trace(1));
    const auto memory = PolylinesIn(scene, m_palette.Trace(3));
    ASSERT_EQ(workbench.size(), 2u);
    ASSERT_EQ(memory.size(), 2u);
    // The number of whole pixel columns across the plot, both edges included.
    const double columns = plot.right - plot.left + 1;
    for (const PolylinePrimitive* line : {workbench[0], workbench[1], memory[0], memory[1]}) {
        // At most one point per column, plus one beyond each edge.
        EXPECT_LE(line->count, columns + 2);
        EXPECT_LT(scene.points[line->first].x, plot.left);
        for (std::uint32_t i = line->first + 1; i < line->first + line->count; ++i) {
            ASSERT_GT(scene.points[i].x, scene.points[i - 1].x);
        }
    }
    // Point 100 lies inside the plot, where the flat curves sit exactly on 8 ohms and 0.5 rad.
    const PointF magnitude = scene.points[workbench[0]->first + 100];
    const PointF phase = scene.points[workbench[1]->first + 100];
    EXPECT_DOUBLE_EQ(magnitude.y, built.layout.ohm.Y(8.0));
    EXPECT_NEAR(phase.y, built.layout.phase->Y(0.5), 1e-9);
    // Memories come first: the Workbench lies on top.
    EXPECT_LT(memory[0]->first, workbench[0]->first);
}

TEST_F(ImpedancePlotSceneTest, BarDisplayDrawsThinBarsFromTheBottomEdge) {
    m_input.phaseDisplayMode = 0;
    const ImpedancePlotScene lines = BuildImpedancePlotScene(m_input);
    m_input.barMode = true;
    const ImpedancePlotScene built = BuildImpedancePlotScene(m_input);
    EXPECT_TRUE(All<PolylinePrimitive>(built.scene).empty());
    // The thin pen, from the same palette with its last argument set, picks out the bars'
    // segments.
    const Pen thin = ScreenPalette(kLightScheme, true, true).Trace(1);
    EXPECT_EQ(thin.width, 1.0);
    std::vector<double> xs;
    for (const SegmentsPrimitive* segments : All<SegmentsPrimitive>(built.scene)) {
        if (!(segments->pen == thin)) {
            continue;
        }
        // Segments come in pairs of points: the bottom edge first, then the curve's height.
        for (std::uint32_t i = segments->first; i < segments->first + segments->count; i += 2) {
            EXPECT_EQ(built.scene.points[i].y, built.layout.plot.bottom);
            EXPECT_DOUBLE_EQ(built.scene.points[i + 1].y, built.layout.ohm.Y(8.0));
            xs.push_back(built.scene.points[i + 1].x);
        }
    }
    // One bar where the line has a point.
    const PolylinePrimitive* line = All<PolylinePrimitive>(lines.scene).front();
    // There are as many bars as the line form has points, and at the same x positions.
    ASSERT_EQ(xs.size(), line->count);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        EXPECT_EQ(xs[i], lines.scene.points[line->first + i].x);
    }
}

TEST_F(ImpedancePlotSceneTest, GridBehindOrInFrontOfTheCurves) {
    for (const bool inFront : {false, true}) {
        m_input.gridInFront = inFront;
        const PlotScene scene = BuildImpedancePlotScene(m_input).scene;
        // The grid's first segments come after the first curve only when the grid is in front.
        EXPECT_EQ(FirstIndex<SegmentsPrimitive>(scene) > FirstIndex<PolylinePrimitive>(scene),
                  inFront);
    }
}

TEST_F(ImpedancePlotSceneTest, RealAndImaginaryPartsOfTheWorkbenchEvenWhenItIsHidden) {
    m_input.realImaginaryShown = true;
    m_input.phaseDisplayMode = 0;
    m_input.records[0].visible = false;
    const ImpedancePlotScene built = BuildImpedancePlotScene(m_input);
    const auto real = PolylinesIn(built.scene, m_palette.Trace(kRealPartPen));
    const auto imaginary = PolylinesIn(built.scene, m_palette.Trace(kImaginaryPartPen));
    ASSERT_EQ(real.size(), 1u);
    ASSERT_EQ(imaginary.size(), 1u);
    EXPECT_TRUE(PolylinesIn(built.scene, m_palette.Trace(1)).empty());
    // The real part of 8 ohms at 0.5 rad is 8 cos 0.5, and the imaginary part is 8 sin 0.5.
    EXPECT_NEAR(built.scene.points[real[0]->first + 100].y, built.layout.ohm.Y(8.0 * std::cos(0.5)),
                1e-9);
    EXPECT_NEAR(built.scene.points[imaginary[0]->first + 100].y,
                built.layout.ohm.Y(8.0 * std::sin(0.5)), 1e-9);
    // The notes stay with the hidden Workbench whose parts are drawn.
    EXPECT_EQ(built.notesSlot, 0);
}

TEST_F(ImpedancePlotSceneTest, CursorMarkerAndReadoutOnScreenOnly) {
    ImpedanceCurveInput& workbench = m_input.records[0];
    workbench.markerPresent = true;
    // A marker at bin 2972, read out as 999.9 Hz.
    workbench.markerFrequency = 2972 * TestRecord::kBinWidth;
    workbench.markerMagnitude = 8.0;
    workbench.markerPhase = 0.5;
    const ImpedancePlotScene built = BuildImpedancePlotScene(m_input);
    const PlotScene& screen = built.scene;
    for (const char* line : {"Workbench", "999.9 Hz", "8 Ohms", "28.65 Deg"}) {
        EXPECT_TRUE(HasText(screen, line)) << line;
    }
    std::size_t squares = 0;
    for (std::size_t i = 0; i < screen.primitives.size(); ++i) {
        const auto* rect = std::get_if<RectPrimitive>(&screen.primitives[i]);
        // Marker squares are white with a black outline and 8 units wide.
        if (rect && rect->fill == Rgb{255, 255, 255} && rect->outline &&
            rect->outline->colour == Rgb{0, 0, 0}) {
            EXPECT_EQ(rect->rect.right - rect->rect.left, 8.0);
            EXPECT_GE(i, built.overlayFirst); // overlays come last
            ++squares;
        }
    }
    EXPECT_EQ(squares, 2u); // on the magnitude and on the phase

    m_input.surface = PlotSurface::PrintLandscape;
    // Printed surfaces draw no readout.
    EXPECT_FALSE(HasText(BuildImpedancePlotScene(m_input).scene, "Workbench"));
}

TEST_F(ImpedancePlotSceneTest, LabelsKeyboardAndSurfaces) {
    m_input.keyboardShown = true;
    const PlotScene screen = BuildImpedancePlotScene(m_input).scene;
    for (const char* text : {"Ohms", "1kHz", "    1k", "180\u00B0", "0", "deg"}) {
        EXPECT_TRUE(HasText(screen, text)) << text;
    }
    const auto blackKeys = [](const PlotScene& scene) {
        return std::count_if(scene.primitives.begin(), scene.primitives.end(),
                             [](const ScenePrimitive& p) {
                                 const auto* rect = std::get_if<RectPrimitive>(&p);
                                 return rect && rect->fill == Rgb{0, 0, 0};
                             });
    };
    // The drawn keyboard's black keys are the only black-filled rectangles counted here, and there
    // are more than twenty.
    EXPECT_GT(blackKeys(screen), 20);

    m_input.logImpedanceScale = false;
    // On a linear impedance scale the phase label reads "0 deg".
    EXPECT_TRUE(HasText(BuildImpedancePlotScene(m_input).scene, "0 deg"));

    m_input.surface = PlotSurface::PrintPortrait;
    const ImpedancePlotScene printed = BuildImpedancePlotScene(m_input);
    // Portrait print is 2280 wide, with no keyboard and 48-pixel text.
    EXPECT_EQ(printed.scene.width, 2280);
    EXPECT_EQ(blackKeys(printed.scene), 0);
    EXPECT_EQ(All<TextPrimitive>(printed.scene).front()->font.pixelHeight, 48);

    m_input.surface = PlotSurface::Screen;
    m_input.clientWidth = 280;
    // At 280 pixels wide the frequency labels are dropped.
    EXPECT_FALSE(HasText(BuildImpedancePlotScene(m_input).scene, "1kHz"));
    m_input.clientWidth = 50; // no room for a plot: the background only
    EXPECT_EQ(BuildImpedancePlotScene(m_input).scene.primitives.size(), 1u);
}

TEST_F(ImpedancePlotSceneTest, LinearityModeTakesItsDivisionsFromTheLevelRule) {
    struct Case {
        const char* what;
        bool logScale;
        double clientHeight;
        double levelHigh; // the low limit stays at 860
        int divisions;
        bool phase;
        const char* ohmLabel;
    };
    // 400 pixels wide: the plot is the client height - 18 high.
    const Case cases[] = {
        {"390 high: 7 divisions, no phase", false, 408, 1010, 7, false, "  857"},
        {"582 high: 15 divisions with the phase", false, 600, 1010, 15, true, "  933"},
        {"logarithmic: the previous layout's 14", true, 600, 1010, 14, true, "    1k"},
        {"a project's absurd range stays bounded", false, 600, 1e12, 100, false, "  990"},
        {"no range: one division", false, 600, NAN, 1, false, "    0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_input.mode = AnalyzerMode::LinearityTest;
        m_input.clientWidth = 400;
        m_input.clientHeight = c.clientHeight;
        m_input.logImpedanceScale = c.logScale;
        m_input.maxZLin = 1000;
        m_input.levelHighLimit = c.levelHigh;
        // A logarithmic scale keeps these 14 divisions rather than deriving them from the level
        // limits.
        m_input.previousDivisions = 14;
        const ImpedancePlotScene built = BuildImpedancePlotScene(m_input);
        // Divisions are derived from the plot's height and the level range, at least 1 and at most
        // 100.
        EXPECT_EQ(built.layout.divisions, c.divisions);
        EXPECT_EQ(HasText(built.scene, "180\u00B0"), c.phase);
        EXPECT_EQ(PolylinesIn(built.scene, m_palette.Trace(1)).size(), c.phase ? 2u : 1u);
        EXPECT_TRUE(HasText(built.scene, c.ohmLabel));
        // Five grid lines per division at most, whatever the limits.
        EXPECT_LT(built.scene.points.size(), 4000u);
    }
}

} // namespace
} // namespace kivo
