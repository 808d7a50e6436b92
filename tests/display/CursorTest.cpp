/*
 * Tests how a click on the impedance plot places, moves or removes cursor markers, and how the
 * cursor readout is worded and placed. The fixture puts a Workbench record of constant 8 ohms and
 * 0.5 rad phase in slot 0 and lays out the screen plot. It also notes the pixel row of the 8-ohm
 * curve. PlaceCursorMarker returns whether a curve was near the click, plus one change per
 * affected record slot. Each change has a presence flag, a position and the curve's values at the
 * marked frequency. The readout tests call the text formatters and MakeCursorReadout directly,
 * with no layout.
 */
#include "PlotTestRecords.h"
#include "display/plot/CursorMarker.h"
#include "display/plot/CursorReadout.h"
#include "display/plot/ImpedancePlotLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kivo {
namespace {

class CursorMarkerTest : public ::testing::Test {
protected:
    CursorMarkerTest() {
        m_input.phaseDisplayMode = 0;
        m_input.records[0] = m_workbench.Input();
        m_layout = LayoutImpedancePlot(m_input);
        // The pixel row of the flat 8-ohm magnitude curve, used to aim clicks just above it.
        m_curveY = m_layout.ohm.Y(8.0);
    }

    // The last frequency of the bins in pixel column x.
    double ColumnFrequency(int x) const {
        // Scans every bin from 1 and keeps the frequency of the last one mapped to column x, so
        // the result is the highest bin frequency in that column, or 0 if none falls there.
        double f = 0.0;
        for (std::size_t k = 1; k < m_workbench.magnitude.size(); ++k) {
            const double bin = static_cast<double>(k) * TestRecord::kBinWidth;
            if (m_layout.frequency.Pixel(bin) == x) {
                f = bin;
            }
        }
        return f;
    }

    TestRecord m_workbench{8.0, 0.5};
    ImpedancePlotInput m_input = ScreenPlotInput();
    ImpedancePlotLayout m_layout;
    double m_curveY = 0.0;
};

TEST_F(CursorMarkerTest, ClickBelowACurveMarksTheColumnAtOrRightOfIt) {
    // A click is {x, y, Ctrl held}. y = 420 is below the 8-ohm curve.
    const MarkerPlacement placement = PlaceCursorMarker(m_input, {400, 420, false});
    EXPECT_TRUE(placement.curveNear);
    const std::vector<MarkerChange>& changes = placement.changes;
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].slot, 0);
    EXPECT_TRUE(changes[0].present);
    EXPECT_EQ(changes[0].position.x, 399);
    EXPECT_DOUBLE_EQ(changes[0].position.y, m_curveY);
    EXPECT_DOUBLE_EQ(changes[0].magnitude, 8.0);
    EXPECT_DOUBLE_EQ(changes[0].phase, 0.5);
    // The marker takes the highest bin frequency of its column.
    EXPECT_EQ(changes[0].frequency, ColumnFrequency(399));
}

TEST_F(CursorMarkerTest, MarkerPlacedRemovedKeptOrMovedByTheClick) {
    const double here = ColumnFrequency(399);
    struct Case {
        const char* name;
        bool marked;
        double markedAt;
        MarkerClick click;
        int changes;
        bool present;
        bool curveNear;
    };
    // A click at the marked frequency removes the marker, unless Ctrl is held, which leaves it
    // alone. A click elsewhere moves it. 9.5 pixels above the curve still counts as near, 10 does
    // not. A click far from any curve, or right of the curve's end at x = 869, removes an existing
    // marker and adds none.
    const Case cases[] = {
        {"near, unmarked", false, 0, {400, 420, false}, 1, true, true},
        {"same frequency", true, here, {400, 420, false}, 1, false, true},
        {"same frequency with Ctrl", true, here, {400, 420, true}, 0, false, true},
        {"elsewhere", true, 1000, {400, 420, false}, 1, true, true},
        {"elsewhere with Ctrl", true, 1000, {400, 420, true}, 1, true, true},
        {"within 10 above", false, 0, {400, m_curveY - 9.5, false}, 1, true, true},
        {"too far above, marked", true, here, {400, m_curveY - 10, false}, 1, false, false},
        {"too far above, unmarked", false, 0, {400, m_curveY - 10, false}, 0, false, false},
        {"right of the curve's end", true, here, {869, 420, false}, 1, false, false},
    };
    for (const Case& c : cases) {
        // Each case sets the Workbench's marker state afresh, so no case depends on the one
        // before.
        m_input.records[0].markerPresent = c.marked;
        m_input.records[0].markerFrequency = c.markedAt;
        const MarkerPlacement placement = PlaceCursorMarker(m_input, c.click);
        const std::vector<MarkerChange>& changes = placement.changes;
        EXPECT_EQ(placement.curveNear, c.curveNear) << c.name;
        ASSERT_EQ(changes.size(), static_cast<std::size_t>(c.changes)) << c.name;
        if (c.changes > 0) {
            EXPECT_EQ(changes[0].slot, 0) << c.name;
            EXPECT_EQ(changes[0].present, c.present) << c.name;
        }
    }
}

// A 20-ohm memory in slot 1 is drawn before the Workbench, and the test expects it to take the
// marker.
TEST_F(CursorMarkerTest, FirstCurveDrawnTakesTheMarkerAndAMissClearsEveryDrawnRecord) {
    const TestRecord memory(20.0, 0.0);
    m_input.records[1] = memory.Input();
    const std::vector<MarkerChange> hit = PlaceCursorMarker(m_input, {400, 420, false}).changes;
    ASSERT_EQ(hit.size(), 1u);
    EXPECT_EQ(hit[0].slot, 1);
    EXPECT_DOUBLE_EQ(hit[0].magnitude, 20.0);

    m_input.records[0].markerPresent = true;
    m_input.records[1].markerPresent = true;
    // y = 10 is far from both curves, so every drawn record that has a marker loses it, slot 1
    // first.
    const std::vector<MarkerChange> miss = PlaceCursorMarker(m_input, {400, 10, false}).changes;
    ASSERT_EQ(miss.size(), 2u);
    EXPECT_EQ(miss[0].slot, 1);
    EXPECT_EQ(miss[1].slot, 0);
    EXPECT_FALSE(miss[0].present || miss[1].present);

    // A hidden memory neither takes the marker nor loses its own.
    m_input.records[1].visible = false;
    // Only the Workbench's change remains once slot 1 is hidden.
    const std::vector<MarkerChange> hidden = PlaceCursorMarker(m_input, {400, 10, false}).changes;
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].slot, 0);
}

TEST(CursorReadoutTest, Texts) {
    EXPECT_EQ(ReadoutRecordName(0), "Workbench");
    EXPECT_EQ(ReadoutRecordName(7), "Memory 7");
    EXPECT_EQ(ReadoutRecordName(20), "Memory 20");
    struct Case {
        double value;
        const char* text;
    };
    // Values of 1000 Hz and below are shown in Hz. Above that they are shown in kHz with four
    // significant digits: 12345.6 becomes 12.35 kHz.
    for (const Case& c : {Case{85.25, "85.25 Hz"}, Case{1000, "1000 Hz"}, Case{1500, "1.5 kHz"},
                          Case{12345.6, "12.35 kHz"}, Case{0.1, "0.1 Hz"}}) {
        EXPECT_EQ(ReadoutFrequencyText(c.value), c.text) << c.value;
    }
    for (const Case& c :
         {Case{6.78951, "6.79 Ohms"}, Case{123.4567, "123.5 Ohms"}, Case{0.0004, "0 Ohms"},
          Case{0.0125, "0.013 Ohms"}, Case{12345.6, "1.235E+04 Ohms"}}) {
        EXPECT_EQ(ReadoutMagnitudeText(c.value), c.text) << c.value;
    }
    // Radians; 6.283185 to the circle.
    for (const Case& c : {Case{0.5, "28.65 Deg"}, Case{-1.0, "-57.3 Deg"}, Case{3.0, "171.9 Deg"},
                          Case{0.01, "0.573 Deg"}, Case{0.001, "0.057 Deg"}, Case{0.0, "0 Deg"}}) {
        EXPECT_EQ(ReadoutPhaseText(c.value), c.text) << c.value;
    }
}

TEST(CursorReadoutTest, BoxAboveOrBelowTheMarkerAndInsideThePlot) {
    const RectF plot = {46, 2, 869, 581};
    struct Case {
        PointF marker;
        bool phase;
        RectF box;
    };
    // The box is centred on the marker's x. Without phase it sits above the marker (bottom 240 for
    // y = 300). With phase it sits below (top 351), unless that would pass the plot's bottom of
    // 581, as at y = 560. Near the edges it is held one pixel inside the plot: left 47, right 868.
    for (const Case& c :
         {Case{{400, 300}, false, {365, 196, 435, 240}},
          Case{{400, 300}, true, {365, 351, 435, 395}},
          Case{{400, 560}, true, {365, 532, 435, 576}}, Case{{60, 300}, false, {47, 196, 119, 240}},
          Case{{850, 300}, false, {797, 196, 868, 240}}}) {
        // Record 3 at 100 Hz, 8 ohms and 0.5 rad.
        const CursorReadout readout = MakeCursorReadout(3, 100, 8, 0.5, c.marker, plot, c.phase);
        EXPECT_EQ(readout.box.left, c.box.left) << c.marker.x << "," << c.marker.y;
        EXPECT_EQ(readout.box.top, c.box.top) << c.marker.x << "," << c.marker.y;
        EXPECT_EQ(readout.box.right, c.box.right) << c.marker.x << "," << c.marker.y;
        EXPECT_EQ(readout.box.bottom, c.box.bottom) << c.marker.x << "," << c.marker.y;
        EXPECT_EQ(readout.anchors[0].x, c.box.left + 6);
        EXPECT_EQ(readout.anchors[3].y - readout.anchors[0].y, 30);
        EXPECT_EQ(readout.lines[0], "Memory 3");
        EXPECT_EQ(readout.lines[1], "100 Hz");
    }
}

} // namespace
} // namespace kivo
