/*
 * Builds the statistics view for one parameter of a plan: two lines of figures across the top,
 * then a histogram and a run chart side by side. LayOutStatisticsView splits the surface and
 * StatisticsFigureLines formats the figures. BuildStatisticsView paints a white background, writes
 * the lines and hands each rectangle to AddHistogram and AddRunChart, with both charts computed
 * from the series' values and limit.
 */
#include "StatisticsView.h"

#include "ChartDrawing.h"
#include "HistogramScene.h"
#include "RunChartScene.h"
#include "display/common/ChartStyle.h"
#include "display/common/TextMetrics.h"
#include "production/StatisticsJson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kivo {
namespace {

constexpr double kGap = 12.0;
// The histogram's share of the width; the run chart needs the rest for its points in order.
constexpr double kHistogramShare = 0.38;

// Non-finite values print "-", since that format has no conversion and the argument goes unused.
// Finite ones get four significant digits, so 1234.56 prints as "1235".
std::string Figure(double value) {
    char text[24];
    std::snprintf(text, sizeof text, std::isfinite(value) ? "%.4g" : "-", value);
    return text;
}

// The share is a fraction, so 0.925 prints "92.5 %"; "%%" yields the literal percent sign.
std::string Percent(double share) {
    char text[24];
    std::snprintf(text, sizeof text, std::isfinite(share) ? "%.1f %%" : "-", 100 * share);
    return text;
}

} // namespace

StatisticsViewLayout LayOutStatisticsView(double width, double height) {
    StatisticsViewLayout layout;
    // The figures band holds two body lines plus 4 units.
    const double lines = 2 * text_metrics::LineSpacing(chart::kBodyFont) + 4;
    layout.figures = {kGap, kGap / 2, width - kGap, kGap / 2 + lines};
    const double top = layout.figures.bottom + kGap / 2;
    // bottom stays at least one unit below top, so a surface that is too short still gives the
    // charts a positive height.
    const double bottom = std::max(top + 1, height - kGap / 2);
    // For example, width 800 gives split 12 + 776·0.38 = 306.88. The histogram then ends at 300.88
    // and the run chart starts at 312.88.
    const double split = kGap + (width - 2 * kGap) * kHistogramShare;
    layout.histogram = {kGap, top, split - kGap / 2, bottom};
    layout.runChart = {split + kGap / 2, top, width - kGap, bottom};
    return layout;
}

std::vector<std::string> StatisticsFigureLines(const StatisticsViewInput& in) {
    const production::ParameterStatistics& s = in.statistics;
    std::string first = s.name + ": n " + std::to_string(s.count) + ", mean " + Figure(s.mean) +
                        ", sd " + Figure(s.standardDeviation) + ", min " + Figure(s.min) +
                        ", max " + Figure(s.max);
    if (s.limit) {
        first += ", limits " + Figure(s.limit->min) + " to " + Figure(s.limit->max) + ", Cp " +
                 Figure(s.cp) + ", Cpk " + Figure(s.cpk);
    }
    // The capability judgement is appended even when the parameter has no limits.
    first += std::string(" (") + production::CapabilityJudgement(s) + ")";
    const production::YieldStatistics& y = in.yield;
    const std::string second = "Plan " + in.plan + ": " + std::to_string(y.serials) + " serials, " +
                               std::to_string(y.tests) + " tests, first-pass yield " +
                               Percent(y.firstPassYield) + ", final yield " +
                               Percent(y.finalYield) + ", retests " + Percent(y.retestShare);
    return {first, second};
}

PlotScene BuildStatisticsView(const StatisticsViewInput& in, double width, double height) {
    PlotScene scene;
    scene.width = width;
    scene.height = height;
    chart::Box(scene, {0, 0, width, height}, Rgb{255, 255, 255}, std::nullopt);
    const StatisticsViewLayout layout = LayOutStatisticsView(width, height);
    double top = layout.figures.top;
    for (const std::string& line : StatisticsFigureLines(in)) {
        chart::Text(scene, {layout.figures.left, top}, line, chart::kBodyFont, chart::kInk);
        top += text_metrics::LineSpacing(chart::kBodyFont);
    }
    // Without values, neither chart is drawn; a message is centred in the band the charts would
    // use.
    if (in.series.values.empty()) {
        chart::Text(scene, {width / 2, (layout.histogram.top + layout.histogram.bottom) / 2},
                    "No units of this plan in the results yet.", chart::kBodyFont, chart::kMuted,
                    TextAlign::Center);
        return scene;
    }
    AddHistogram(scene, layout.histogram,
                 production::ComputeHistogram(in.series.values, in.series.limit),
                 "Histogram of " + in.series.name);
    AddRunChart(scene, layout.runChart,
                production::ComputeRunChart(in.series.values, in.series.limit),
                "Run chart of " + in.series.name + " (units in the order tested)");
    return scene;
}

} // namespace kivo
