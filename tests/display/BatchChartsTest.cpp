// The production charts' geometry: bars and limit lines of a histogram, the lines, decimated
// trace and flagged points of a run chart, and the batch report's pages.
#include "display/production/BatchReportPages.h"
#include "display/production/ChartDrawing.h"
#include "display/production/HistogramScene.h"
#include "display/production/RunChartScene.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(BatchChartsTest, NiceTicksStepByOneTwoOrFive) {
    struct Case {
        double low;
        double high;
        int most;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {0, 10, 6, {0, 2, 4, 6, 8, 10}},
        {39.7, 51.1, 5, {40, 45, 50}},
        {-0.013, 0.012, 6, {-0.01, -0.005, 0, 0.005, 0.01}},
        {5.31, 5.33, 3, {5.31, 5.32, 5.33}},
        {1, 1, 5, {}},
    };
    for (const Case& c : cases) {
        const std::vector<double> ticks = chart::NiceTicks(c.low, c.high, c.most);
        ASSERT_EQ(ticks.size(), c.ticks.size()) << c.low << " .. " << c.high;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            // Compared within a tolerance, since steps such as 0.005 have no exact binary value.
            EXPECT_NEAR(ticks[i], c.ticks[i], 1e-12);
        }
    }
}

// Five bins over 40 to 50 Hz are each 2 Hz wide, with limits at 42 and 48 Hz.
TEST(BatchChartsTest, HistogramBarsStandOnTheirBinsWithTheLimitsWhereTheyLie) {
    production::Histogram h;
    h.low = 40;
    h.high = 50;
    h.counts = {1, 4, 0, 2, 1};
    h.limit = production::Limit{42, 48};
    const RectF area{0, 0, 240, 122};
    const HistogramLayout layout = LayOutHistogram(area, h);
    // The plot spans 34 .. 234 across and 22 .. 108 down: 20 units per hertz, 21.5 per count.
    EXPECT_DOUBLE_EQ(layout.plot.left, 34);
    EXPECT_DOUBLE_EQ(layout.plot.bottom, 108);
    ASSERT_EQ(layout.bars.size(), 5u);
    // Bar 1 spans 42 to 44 Hz: 34 + 2 × 20 = 74 and 34 + 4 × 20 = 114.
    EXPECT_DOUBLE_EQ(layout.bars[1].left, 74);
    EXPECT_DOUBLE_EQ(layout.bars[1].right, 114);
    EXPECT_DOUBLE_EQ(layout.bars[1].top, 22); // the highest count reaches the top
    // Count 2 stands 2 × 21.5 = 43 above the bottom, at 65.
    EXPECT_DOUBLE_EQ(layout.bars[3].top, 108 - 2 * 21.5);
    // A count of zero gives a bar of no height on the bottom edge.
    EXPECT_DOUBLE_EQ(layout.bars[2].top, 108);
    // Limits 42 and 48 Hz: 34 + 2 × 20 = 74 and 34 + 8 × 20 = 194.
    EXPECT_EQ(layout.limitX, (std::vector<double>{74, 194}));
    // The count scale comes from the highest count: 86 units of height / 4 = 21.5.
    EXPECT_EQ(layout.highestCount, 4);
}

TEST(BatchChartsTest, RunChartLinesTraceAndFlags) {
    const production::RunChart chart =
        production::ComputeRunChart({1, 2, 3, 2, 1, 30}, production::Limit{0, 40});
    const RectF area{0, 0, 240, 122};
    const RunChartLayout layout = LayOutRunChart(area, chart);
    // The range holds the values, the control lines and the limits, with 5 % to spare.
    const double low = std::min(chart.lowerControl, 0.0);
    const double high = std::max(chart.upperControl, 40.0);
    EXPECT_NEAR(layout.low, low - 0.05 * (high - low), 1e-9);
    EXPECT_NEAR(layout.high, high + 0.05 * (high - low), 1e-9);
    // Linear map of a value onto the plot, with the range's low end on the bottom edge.
    const auto y = [&](double v) {
        return layout.plot.bottom - (v - layout.low) / (layout.high - layout.low) *
                                        (layout.plot.bottom - layout.plot.top);
    };
    EXPECT_NEAR(layout.meanY, y(chart.mean), 1e-9);
    ASSERT_EQ(layout.limitY.size(), 2u);
    // Index 1 is the upper limit, 40.
    EXPECT_NEAR(layout.limitY[1], y(40), 1e-9);
    ASSERT_EQ(layout.trace.size(), 6u);
    // Six values are fewer than the columns, so all are kept, first on the left edge and last on
    // the right.
    EXPECT_DOUBLE_EQ(layout.trace.front().x, layout.plot.left);
    EXPECT_DOUBLE_EQ(layout.trace.back().x, layout.plot.right);
    EXPECT_NEAR(layout.trace[5].y, y(30), 1e-9);
    // The jump to 30 is no three-sigma point of six values, and no rule breaks here.
    EXPECT_TRUE(layout.flagged.empty());
}

TEST(BatchChartsTest, LongRunsAreDecimatedToTwoPointsPerColumn) {
    std::vector<double> values(100000);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // i × 3 mod 7 cycles through 0, 3, 6, 2, 5, 1, 4.
        values[i] = static_cast<double>(i * 3 % 7); // no trend, no long run
    }
    values[50000] = 100; // beyond three sigma
    const production::RunChart chart = production::ComputeRunChart(values, std::nullopt);
    const RunChartLayout layout = LayOutRunChart({0, 0, 340, 200}, chart);
    const double width = layout.plot.right - layout.plot.left;
    // Twice the plot's whole width in pixels, however many values there are.
    EXPECT_EQ(layout.trace.size(), 2 * static_cast<std::size_t>(width));
    double top = layout.plot.bottom;
    for (const PointF& p : layout.trace) {
        top = std::min(top, p.y);
    }
    // The expected top assumes a range of 0 to 100 widened by 5 % each side, -5 to 105. The value
    // 100 then lies 5 of 110 units below the top.
    EXPECT_NEAR(top, layout.plot.top + 0.05 / 1.1 * (layout.plot.bottom - layout.plot.top), 1e-9)
        << "the one high value survives decimation";
    // The one value of 100 is the only flagged point.
    ASSERT_EQ(layout.flagged.size(), 1u);
}

TEST(BatchChartsTest, TheReportHasASummaryPageAndThreeParametersPerPage) {
    std::vector<production::UnitRecord> records;
    for (int i = 0; i < 40; ++i) {
        production::UnitRecord r;
        r.serial = "S" + std::to_string(i);
        // Every tenth unit fails: 4 of 40, leaving 36 passed, a yield of 90.0 %.
        r.passed = i % 10 != 0;
        for (const char* name : {"Re", "Fs", "Qms", "Qes"}) {
            // Re, Fs, Qms and Qes get limits. Zmax has none, so it appears on the summary but gets
            // no chart.
            r.parameters[name] = {1.0 + i * 0.01, NAN, production::Limit{0.5, 2}};
        }
        r.parameters["Zmax"] = {50, NAN, std::nullopt};
        records.push_back(r);
    }
    const std::vector<PlotScene> pages =
        BuildBatchReportPages(records, {"woofer", "", "", ""}, "2026-12-13T10:00:00.000Z");
    ASSERT_EQ(pages.size(), 3u); // four limited parameters: three, then one
    const auto texts = [](const PlotScene& page) {
        std::string all;
        for (const ScenePrimitive& p : page.primitives) {
            if (const auto* text = std::get_if<TextPrimitive>(&p)) {
                all += text->text + "|";
            }
        }
        return all;
    };
    EXPECT_NE(texts(pages[0]).find("first-pass yield 90.0 % (36 of 40)"), std::string::npos)
        << texts(pages[0]);
    EXPECT_NE(texts(pages[0]).find("Zmax"), std::string::npos);
    EXPECT_NE(texts(pages[1]).find("Fs run chart"), std::string::npos);
    EXPECT_EQ(texts(pages[2]).find("Zmax"), std::string::npos) << "no chart of unlimited ones";
    for (const PlotScene& page : pages) {
        EXPECT_EQ(page.width, kBatchPageWidth);
        // Every point of every page lies within the page's width and height.
        for (const PointF& p : page.points) {
            EXPECT_TRUE(p.x >= 0 && p.x <= kBatchPageWidth && p.y >= 0 && p.y <= kBatchPageHeight);
        }
    }
}

} // namespace
} // namespace kivo
