/*
 * Checks the plot's scales and layout against fixed expected numbers. A FrequencyAxis fitted
 * between two pixel edges and two frequencies is shared by the frequency grid, label, zoom and
 * layout checks. The ohm and phase axes are checked for where values land, how out-of-range input
 * clamps, and which label texts and grid lines they produce. LayoutImpedancePlot is checked for
 * the plot rectangle, divisions and phase axis it derives from window size, surface, analyzer mode
 * and scale. The division counts from LevelDivisions match the ones the phase axis accepts and the
 * ones the Linearity layout expects.
 */
#include "display/common/FrequencyAxis.h"
#include "display/common/OhmAxis.h"
#include "display/common/PhaseAxis.h"
#include "display/common/PlotGrid.h"
#include "display/plot/FrequencyZoom.h"
#include "display/plot/ImpedancePlotLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace kivo {
namespace {

// Collects the label texts in order, so a whole label series can be compared as one vector of
// strings.
std::vector<std::string> Texts(const std::vector<AxisLabel>& labels) {
    std::vector<std::string> texts;
    for (const AxisLabel& label : labels) {
        texts.push_back(label.text);
    }
    return texts;
}

// Each case checks that both frequency limits land exactly on the edge pixels, and that Frequency
// and X undo each other at 317 within 1e-9.
TEST(FrequencyAxisTest, LimitsLandOnTheEdgesAndPositionsInvert) {
    struct Case {
        double left, right, fLow, fHigh;
    };
    for (const Case& c : {Case{35, 879, 5, 20000}, Case{50, 2880, 1, 96000},
                          Case{38, 762, 1000, 2000}, Case{35, 564, 0.1, 10}}) {
        const FrequencyAxis axis = FrequencyAxis::Fit(c.left, c.right, c.fLow, c.fHigh);
        EXPECT_EQ(axis.Pixel(c.fLow), c.left) << c.fLow;
        EXPECT_EQ(axis.Pixel(c.fHigh), c.right) << c.fHigh;
        EXPECT_NEAR(axis.Frequency(axis.X(317.0)), 317.0, 1e-9);
    }
    // Rounding adds 0.5 and truncates.
    const FrequencyAxis axis = FrequencyAxis::Fit(0, 100, 1, 10);
    // One decade across 100 pixels puts 10^0.494 at 49.4, which becomes 49.9 and truncates to 49;
    // 10^0.496 at 49.6 becomes 50.1 and truncates to 50.
    EXPECT_EQ(axis.Pixel(std::pow(10.0, 0.494)), 49);
    EXPECT_EQ(axis.Pixel(std::pow(10.0, 0.496)), 50);
}

// The cases fix the line count and end lines for each span: 5 Hz to 20 kHz gives 34 lines from 5
// Hz to 20 kHz, 15 Hz starts at 20 Hz, and an upper limit of 500 kHz still ends at 100 kHz.
TEST(FrequencyGridTest, StartsAtTheNextEntryAndEndsAtTheLastOneWithinTheLimits) {
    const FrequencyAxis axis = FrequencyAxis::Fit(35, 879, 5, 20000);
    struct Case {
        double fLow, fHigh, first, last;
        std::size_t count;
    };
    for (const Case& c :
         {Case{5, 20000, 5, 20000, 34}, Case{15, 20000, 20, 20000, 28}, Case{7.4, 95, 7, 90, 12},
          Case{10, 500000, 10, 100000, 37}, Case{1, 10, 1, 10, 10}}) {
        const std::vector<GridLine> lines = FrequencyGridLines(c.fLow, c.fHigh, axis);
        ASSERT_EQ(lines.size(), c.count) << c.fLow << " to " << c.fHigh;
        EXPECT_EQ(lines.front().position, axis.Pixel(c.first));
        EXPECT_EQ(lines.back().position, axis.Pixel(c.last));
    }
    // Only the decades inside 5 Hz to 20 kHz are major lines; Pixel's results are cast so they
    // compare with the double positions.
    std::vector<double> majors;
    for (const GridLine& line : FrequencyGridLines(5, 20000, axis)) {
        if (line.major) {
            majors.push_back(line.position);
        }
    }
    EXPECT_EQ(majors, (std::vector<double>{static_cast<double>(axis.Pixel(10)),
                                           static_cast<double>(axis.Pixel(100)),
                                           static_cast<double>(axis.Pixel(1000)),
                                           static_cast<double>(axis.Pixel(10000))}));
}

// A 915-pixel surface gets the full 1-2-5 series, where only the first kilohertz label spells out
// "kHz". A width of 281 still gets labels, 280 or less gets none, and the first label sits at
// pixel 35, the left edge for 5 Hz.
TEST(FrequencyLabelsTest, TextsWithinTheLimitsAndNoneOnNarrowSurfaces) {
    const FrequencyAxis axis = FrequencyAxis::Fit(35, 879, 5, 20000);
    EXPECT_EQ(Texts(FrequencyLabels(5, 20000, axis, 915)),
              (std::vector<std::string>{"5", "10", "20", "50", "100", "200", "500", "1kHz", "2k",
                                        "5k", "10k", "20k"}));
    EXPECT_EQ(Texts(FrequencyLabels(1, 96000, axis, 281)).back(), "50k");
    EXPECT_TRUE(FrequencyLabels(5, 20000, axis, 280).empty());
    EXPECT_TRUE(FrequencyLabels(5, 20000, axis, 100).empty());
    EXPECT_EQ(FrequencyLabels(5, 20000, axis, 915)[0].position, 35);
}

// For the 150-wide level range, up to 390 pixels gives 7 divisions, 391 to 705 gives 15, and 706
// upward gives 30.
TEST(LevelDivisionsTest, SevenFifteenOrThirtyByPlotHeightForTheDefaultLevels) {
    const double range = 1010.0 - 860.0;
    struct Case {
        double height;
        int divisions;
    };
    for (const Case& c : {Case{200, 7}, Case{390, 7}, Case{391, 15}, Case{600, 15}, Case{705, 15},
                          Case{706, 30}, Case{1800, 30}}) {
        EXPECT_EQ(LevelDivisions(range, c.height), c.divisions) << c.height;
    }
}

// 1 to 1000 ohms over y 2 to 582: sqrt(1000) sits halfway on the log scale, so it lands at (2 +
// 582) / 2 = 292, as 25 does on the linear 0 to 50 axis.
TEST(OhmAxisTest, LimitsMapToTheEdgesAndLowValuesToTheBottom) {
    const OhmAxis log = OhmAxis::Logarithmic(2, 582, 1, 1000);
    EXPECT_DOUBLE_EQ(log.Y(1000), 2);
    EXPECT_DOUBLE_EQ(log.Y(1), 582);
    EXPECT_DOUBLE_EQ(log.Y(std::sqrt(1000.0)), 292);
    const OhmAxis linear = OhmAxis::Linear(2, 582, 50);
    EXPECT_DOUBLE_EQ(linear.Y(50), 2);
    EXPECT_DOUBLE_EQ(linear.Y(25), 292);
    // On the log axis, zero, negatives, NaN and values below the 1-ohm limit all clamp to the
    // bottom edge 582.
    for (const double low : {0.0, -3.0, 0.5, 1e-21, std::nan("")}) {
        EXPECT_EQ(log.Y(low), 582) << low;
    }
    for (const double low : {0.0, -3.0, std::nan("")}) {
        EXPECT_EQ(linear.Y(low), 582) << low;
    }
    // Far above the top stays finite.
    EXPECT_GT(log.Y(1e300), -6000);
    EXPECT_GT(linear.UnclampedY(1e300), -6000);
}

// The divisions follow the leading digits of the maximum: 1, 2, 5 and 4 give 10, 1.5 gives 15, 7
// gives 14 and 3 gives 6. Each step is a round value, e.g. 700 / 14 = 50 and 3 / 6 = 0.5.
TEST(OhmAxisTest, DivisionsByLinearMaximum) {
    struct Case {
        double max;
        int divisions;
    };
    for (const Case& c :
         {Case{10000, 10}, Case{7000, 14}, Case{5000, 10}, Case{3000, 6}, Case{2000, 10},
          Case{1500, 15}, Case{1000, 10}, Case{700, 14}, Case{300, 6}, Case{150, 15}, Case{70, 14},
          Case{15, 15}, Case{7, 14}, Case{3, 6}, Case{1.5, 15}, Case{1, 10}, Case{400, 10}}) {
        EXPECT_EQ(ImpedanceDivisions(c.max), c.divisions) << c.max;
    }
}

// Log labels follow the 1-2-5 series between the limits, padded to five characters. For thousands,
// "k" comes after the padding, so "1k" takes six characters. Values that need more than five
// characters, such as 0.0005, get no padding.
TEST(OhmLabelsTest, LogarithmicSeriesWithinTheLimits) {
    EXPECT_EQ(Texts(OhmLabels(OhmAxis::Logarithmic(2, 582, 1, 1000), 10)),
              (std::vector<std::string>{"    1", "    2", "    5", "   10", "   20", "   50",
                                        "  100", "  200", "  500", "    1k"}));
    EXPECT_EQ(Texts(OhmLabels(OhmAxis::Logarithmic(2, 582, 0.01, 0.2), 10)),
              (std::vector<std::string>{" 0.01", " 0.02", " 0.05", "  0.1", "  0.2"}));
    EXPECT_EQ(Texts(OhmLabels(OhmAxis::Logarithmic(2, 582, 5000, 20000), 10)),
              (std::vector<std::string>{"    5k", "   10k", "   20k"}));
    struct Case {
        double ohms;
        const char* text;
    };
    for (const Case& c :
         {Case{0.0005, "0.0005"}, Case{0.005, "0.005"}, Case{0.05, " 0.05"}, Case{0.5, "  0.5"},
          Case{5, "    5"}, Case{999, "  999"}, Case{1000, "    1k"}, Case{20000, "   20k"}}) {
        EXPECT_EQ(LogOhmLabelText(c.ohms), c.text) << c.ohms;
    }
    // The lowest value is drawn at the bottom edge and the highest at the top edge.
    const std::vector<AxisLabel> labels = OhmLabels(OhmAxis::Logarithmic(2, 582, 1, 1000), 10);
    EXPECT_DOUBLE_EQ(labels.front().position, 582);
    EXPECT_DOUBLE_EQ(labels.back().position, 2);
}

// Linear labels count down from the maximum in equal divisions: 1000 / 10 gives 100-ohm steps and
// 3 / 6 gives 0.5 with one decimal. With 7 divisions the second label is 1000 - 142.86 = 857.14,
// shown as "  857".
TEST(OhmLabelsTest, LinearDivisionsFromTheTop) {
    EXPECT_EQ(Texts(OhmLabels(OhmAxis::Linear(2, 582, 1000), 10)),
              (std::vector<std::string>{" 1000", "  900", "  800", "  700", "  600", "  500",
                                        "  400", "  300", "  200", "  100", "    0"}));
    EXPECT_EQ(
        Texts(OhmLabels(OhmAxis::Linear(2, 582, 3), 6)),
        (std::vector<std::string>{"  3.0", "  2.5", "  2.0", "  1.5", "  1.0", "  0.5", "  0.0"}));
    EXPECT_EQ(Texts(OhmLabels(OhmAxis::Linear(2, 582, 1000), 7))[1], "  857");
}

TEST(OhmGridTest, LogarithmicTableAndLinearSubdivisions) {
    // From 0.5 to 20 ohms: minor lines at 0.5 to 0.9, then 1 to 10 with majors at the decades 1
    // and 10, then 20 at the top edge.
    const std::vector<GridLine> log = OhmGridLines(OhmAxis::Logarithmic(2, 582, 0.5, 20), 10);
    ASSERT_EQ(log.size(), 5u + 10u + 1u); // 0.5 .. 0.9, 1 .. 10, 20
    EXPECT_FALSE(log[0].major);
    EXPECT_TRUE(log[5].major);  // 1
    EXPECT_TRUE(log[14].major); // 10
    EXPECT_DOUBLE_EQ(log.back().position, 2);

    // 300 ohms over 600 pixels in 6 divisions gives 30 subdivisions of 20 pixels, so 31 lines, and
    // every fifth line is a division line.
    const std::vector<GridLine> linear = OhmGridLines(OhmAxis::Linear(0, 600, 300), 6);
    ASSERT_EQ(linear.size(), 31u);
    for (std::size_t i = 0; i < linear.size(); ++i) {
        EXPECT_DOUBLE_EQ(linear[i].position, 600 - 20.0 * static_cast<double>(i));
        EXPECT_EQ(linear[i].major, i % 5 == 0);
    }
}

// Mode 1 spans +180 to -180 degrees across the first few divisions, e.g. 10 divisions of 60 pixels
// put +180 at y 1 and -180 at 1 + 4 x 60 = 241 with a 90-degree step. Mode 2 spans more divisions,
// e.g. 61 to 541 with 45 degrees. The label count is 360 / step + 1, e.g. 5 for a 90-degree step.
TEST(PhaseAxisTest, ScalesSpanTheirDivisionsForBothModes) {
    struct Case {
        int mode, divisions, first, last, step;
    };
    const double h = 600; // bottom coordinate
    for (const Case& c : {Case{1, 6, 0, 2, 180}, Case{1, 10, 0, 4, 90}, Case{1, 14, 0, 6, 60},
                          Case{1, 15, 0, 6, 60}, Case{2, 6, 0, 6, 60}, Case{2, 10, 1, 9, 45},
                          Case{2, 14, 1, 13, 30}, Case{2, 15, 1, 13, 30}}) {
        const auto axis = PhaseAxis::For(c.mode, c.divisions, h);
        ASSERT_TRUE(axis) << c.mode << "/" << c.divisions;
        const double division = h / c.divisions;
        // 6.28318 in place of 2 pi moves the ends by a thousandth of a pixel.
        EXPECT_NEAR(axis->Y(std::numbers::pi), 1 + c.first * division, 2e-3);
        EXPECT_NEAR(axis->Y(-std::numbers::pi), 1 + c.last * division, 2e-3);
        EXPECT_EQ(axis->StepDegrees(), c.step);
        EXPECT_EQ(PhaseLabels(*axis, true).size(), static_cast<std::size_t>(360 / c.step + 1));
    }
    // Mode 1 gives no axis with 7 or 30 divisions, and mode 0 gives no axis at all.
    for (const int divisions : {7, 30}) {
        EXPECT_FALSE(PhaseAxis::For(1, divisions, h));
    }
    EXPECT_FALSE(PhaseAxis::For(0, 10, h));

    // With the flag false, zero is a bare "0" and the other labels carry a degree sign; with it
    // true, zero reads "0 deg".
    const auto axis = PhaseAxis::For(1, 10, h);
    EXPECT_EQ(Texts(PhaseLabels(*axis, false)),
              (std::vector<std::string>{"180\u00B0", "90\u00B0", "0", "-90\u00B0", "-180\u00B0"}));
    EXPECT_EQ(Texts(PhaseLabels(*axis, true))[2], "0 deg");
}

// On screen the top is 2 and the left and right margins grow with the window: 600 x 400 gives 35,
// 564 and 384, while 915 x 696 gives 50, 865 and 676. Showing the keyboard takes another 50 pixels
// off the bottom.
TEST(ImpedancePlotLayoutTest, ScreenMarginsGrowWithTheDiagonal) {
    struct Case {
        double width, height, left, right, bottom;
    };
    for (const Case& c :
         {Case{600, 400, 35, 564, 384}, Case{800, 500, 38, 762, 483}, Case{900, 450, 42, 858, 432},
          Case{1000, 420, 46, 954, 401}, Case{915, 696, 50, 865, 676}}) {
        ImpedancePlotInput input;
        input.clientWidth = c.width;
        input.clientHeight = c.height;
        const ImpedancePlotLayout layout = LayoutImpedancePlot(input);
        EXPECT_EQ(layout.plot.left, c.left) << c.width << "x" << c.height;
        EXPECT_EQ(layout.plot.right, c.right) << c.width << "x" << c.height;
        EXPECT_EQ(layout.plot.top, 2);
        EXPECT_EQ(layout.plot.bottom, c.bottom) << c.width << "x" << c.height;
        input.keyboardShown = true;
        EXPECT_EQ(LayoutImpedancePlot(input).plot.bottom, c.bottom - 50);
    }
}

// Printed surfaces have a fixed size, such as 3000 x 1860 for landscape, whatever the client size.
// The keyboard is dropped even when requested, and the lowest frequency still lands on the plot's
// left edge.
TEST(ImpedancePlotLayoutTest, PrintedPlotsUseFourTimesThePrintSize) {
    struct Case {
        PlotSurface surface;
        RectF plot;
        double width, height;
    };
    for (const Case& c : {Case{PlotSurface::PrintLandscape, {50, 8, 2880, 1800}, 3000, 1860},
                          Case{PlotSurface::PrintPortrait, {164, 8, 2160, 1940}, 2280, 2000}}) {
        ImpedancePlotInput input;
        input.surface = c.surface;
        input.keyboardShown = true; // not printed
        const ImpedancePlotLayout layout = LayoutImpedancePlot(input);
        EXPECT_EQ(layout.surfaceWidth, c.width);
        EXPECT_EQ(layout.surfaceHeight, c.height);
        EXPECT_EQ(layout.plot.left, c.plot.left);
        EXPECT_EQ(layout.plot.top, c.plot.top);
        EXPECT_EQ(layout.plot.right, c.plot.right);
        EXPECT_EQ(layout.plot.bottom, c.plot.bottom);
        EXPECT_FALSE(layout.keyboardShown);
        EXPECT_EQ(layout.frequency.Pixel(input.minFrequency), c.plot.left);
    }
}

TEST(ImpedancePlotLayoutTest, DivisionsAndPhaseByModeAndScale) {
    struct Case {
        AnalyzerMode mode;
        bool logScale;
        double clientHeight;
        int divisions;
        bool phase;
    };
    // The Linearity plot on the linear scale: plot height = client height - 16 - 2.
    for (const Case& c : {Case{AnalyzerMode::ImpedanceAnalyzer, true, 600, 10, true},
                          Case{AnalyzerMode::ImpedanceLegacy, false, 600, 10, true},
                          Case{AnalyzerMode::LinearityTest, false, 408, 7, false},
                          Case{AnalyzerMode::LinearityTest, false, 409, 15, true},
                          Case{AnalyzerMode::LinearityTest, false, 723, 15, true},
                          Case{AnalyzerMode::LinearityTest, false, 724, 30, false},
                          Case{AnalyzerMode::LinearityTest, true, 724, 14, true}}) {
        ImpedancePlotInput input;
        input.clientWidth = 400; // a diagonal below 900 keeps the bottom margin at 16
        input.clientHeight = c.clientHeight;
        input.mode = c.mode;
        input.logImpedanceScale = c.logScale;
        // In the log-scale Linearity case the expected 14 divisions is this previous value.
        input.previousDivisions = 14;
        const ImpedancePlotLayout layout = LayoutImpedancePlot(input);
        EXPECT_EQ(layout.divisions, c.divisions) << c.clientHeight;
        EXPECT_EQ(layout.phase.has_value(), c.phase) << c.clientHeight;
    }
}

// Each case checks where one zoom step leaves the limits around the pointer, clamped to the set
// limits of 5 Hz to 20 kHz.
TEST(FrequencyZoomTest, ZoomsAroundThePointerWithinTheSetLimits) {
    const FrequencyLimits set{5.0, 20000.0};
    struct Case {
        const char* name;
        FrequencyLimits current;
        double pointer;
        double notches;
        double low;
        double high;
    };
    // The set span 20000 / 5 = 4000 shrinks to 4000^(1/1.25) after one notch in; a notch out
    // raises the ratio to the power 1.25 instead.
    const double ratio = std::pow(4000.0, 1 / 1.25); // one notch in from 5 Hz to 20 kHz
    const Case cases[] = {
        {"pointer at the geometric centre", set, 316.227766, 1, 316.227766 / std::sqrt(ratio),
         316.227766 * std::sqrt(ratio)},
        {"pointer at the low end stays there", set, 5.0, 1, 5.0, 5.0 * ratio},
        {"out past the limits gives them back", {100, 1000}, 300, -20, 5.0, 20000.0},
        {"no narrower than a third of an octave", set, 1000, 100, 0, 0}, // checked below
        {"shifted back inside at the top",
         {10000, 20000},
         19000,
         -1,
         20000 / std::pow(2, 1.25),
         20000},
    };
    for (const Case& c : cases) {
        const FrequencyLimits zoomed = ZoomFrequencyLimits(c.current, c.pointer, c.notches, set);
        // Zooming in 100 notches stops at kNarrowestZoomRatio, with the pointer inside the range.
        if (c.low == 0) { // the narrowest range, around the pointer
            EXPECT_NEAR(zoomed.high / zoomed.low, kNarrowestZoomRatio, 1e-9) << c.name;
            EXPECT_TRUE(zoomed.low < 1000 && 1000 < zoomed.high) << c.name;
            continue;
        }
        EXPECT_NEAR(zoomed.low, c.low, c.low * 1e-9) << c.name;
        EXPECT_NEAR(zoomed.high, c.high, c.high * 1e-9) << c.name;
    }
    // Zooming far out gives back exactly the set limits, not merely values near them.
    EXPECT_EQ(ZoomFrequencyLimits({100, 1000}, 300, -20, set), set); // exactly the set limits
}

} // namespace
} // namespace kivo
