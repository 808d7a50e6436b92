/*
 * Lays out and draws a run chart of values in test order. LayOutRunChart picks a value range
 * covering every finite value, the control lines and the limits, fits the y axis to it and the x
 * axis to the value indices. It then reduces the values to a trace of at most two points per
 * column and collects markers for flagged values. AddRunChart draws from that layout, refitting
 * the same y axis for its ticks, and draws the legend and the test count under the frame.
 */
#include "RunChartScene.h"

#include "ChartDrawing.h"
#include "display/common/ChartStyle.h"
#include "display/common/LinearAxis.h"
#include "display/common/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace kivo {
namespace {

// Markers beyond this many would only blot the chart out.
constexpr std::size_t kMostMarkers = 2000;
// The side of the square marker in scene units, shared by the flag markers and the legend's
// sample.
constexpr double kMarkerSize = 2.4;

// Non-finite values are ignored, so a NaN value or an infinite control line cannot stretch the
// range to infinity.
void Widen(double& low, double& high, double value) {
    if (std::isfinite(value)) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
}

// Two points per column at most: its lowest and highest value, in the order they came.
std::vector<PointF> Trace(const std::vector<double>& values, const LinearAxis& x,
                          const LinearAxis& y, double width) {
    std::vector<PointF> trace;
    const std::size_t n = values.size();
    // Every value gets its own point unless there are more than two per column. For example, 500
    // values in a 300-unit-wide plot are all drawn.
    if (static_cast<double>(n) <= 2 * width) {
        for (std::size_t i = 0; i < n; ++i) {
            trace.push_back({x.Position(static_cast<double>(i)), y.Position(values[i])});
        }
        return trace;
    }
    // columns is the width truncated; since n > 2·width, each column's range below holds at least
    // two values.
    const auto columns = static_cast<std::size_t>(width);
    for (std::size_t c = 0; c < columns; ++c) {
        // Column c covers indices from c·n/columns up to (c+1)·n/columns. For example, n 1000 and
        // 300 columns give column 1 the indices 3 to 5.
        const std::size_t from = c * n / columns;
        const std::size_t to = std::max(from + 1, (c + 1) * n / columns);
        const auto [low, high] = std::minmax_element(values.begin() + static_cast<long>(from),
                                                     values.begin() + static_cast<long>(to));
        const double at = x.Position(static_cast<double>(from));
        // Comparing the iterators emits whichever extreme came first in the data first, so the
        // trace keeps the order of rises and falls. If the maximum is at index 4 and the minimum
        // at 6, the maximum comes first. Equal extremes give two equal points.
        const bool lowFirst = low < high;
        trace.push_back({at, y.Position(lowFirst ? *low : *high)});
        trace.push_back({at, y.Position(lowFirst ? *high : *low)});
    }
    return trace;
}

// What the lines and marks mean, in their colours, from anchor to the right.
void Legend(PlotScene& scene, PointF anchor) {
    // The last entry's sample square is drawn after the loop, centred in the gap that follows its
    // text.
    const std::pair<const char*, Rgb> entries[] = {{"mean", chart::kMeanPen.colour},
                                                   {"3 sd", chart::kControlPen.colour},
                                                   {"limits", chart::kLimitPen.colour},
                                                   {"run rule broken", chart::kFlagFill}};
    const double gap = 8.0;
    double x = anchor.x;
    for (const auto& [text, colour] : entries) {
        chart::Text(scene, {x, anchor.y}, text, chart::kSmallFont, colour);
        x += text_metrics::TextWidth(chart::kSmallFont, text) + gap;
    }
    const double h = kMarkerSize / 2;
    const double y = anchor.y + chart::kSmallFont.pixelHeight / 2;
    chart::Box(scene, {x - gap / 2 - h, y - h, x - gap / 2 + h, y + h}, chart::kFlagFill,
               std::nullopt);
}

} // namespace

RunChartLayout LayOutRunChart(const RectF& area, const production::RunChart& chart) {
    RunChartLayout layout;
    layout.plot = {area.left + chart::kLeftMargin, area.top + chart::kTitleHeight,
                   area.right - chart::kRightMargin, area.bottom - chart::kBottomMargin};
    // The range starts inverted, so the first finite value sets both ends.
    double low = INFINITY;
    double high = -INFINITY;
    for (const double v : chart.values) {
        Widen(low, high, v);
    }
    Widen(low, high, chart.lowerControl);
    Widen(low, high, chart.upperControl);
    if (chart.limit) {
        Widen(low, high, chart.limit->min);
        Widen(low, high, chart.limit->max);
    }
    // This covers no finite values at all, or all of them equal. The range becomes ±5 % of the
    // centre, at least ±1e-9. For example, every value 20 gives 19 to 21, and the 5 % margin below
    // then gives 18.9 to 21.1.
    if (!(high > low)) {
        const double centre = std::isfinite(low) ? low : 0.0;
        low = centre - std::max(std::abs(centre) * 0.05, 1e-9);
        high = centre + std::max(std::abs(centre) * 0.05, 1e-9);
    }
    const double margin = 0.05 * (high - low);
    layout.low = low - margin;
    layout.high = high + margin;
    const LinearAxis y =
        LinearAxis::Fit(layout.plot.bottom, layout.plot.top, layout.low, layout.high);
    // At least 2 keeps the x range 0..count−1 non-empty; a single value then sits at the left
    // edge.
    const double count = static_cast<double>(std::max<std::size_t>(chart.values.size(), 2));
    const LinearAxis x = LinearAxis::Fit(layout.plot.left, layout.plot.right, 0.0, count - 1);
    layout.meanY = y.Position(chart.mean);
    // The control lines are placed as a pair, and only when the upper one is finite.
    if (std::isfinite(chart.upperControl)) {
        layout.controlY = {y.Position(chart.lowerControl), y.Position(chart.upperControl)};
    }
    if (chart.limit) {
        layout.limitY = {y.Position(chart.limit->min), y.Position(chart.limit->max)};
    }
    // Passing the plot's width in scene units gives one trace column per unit.
    layout.trace = Trace(chart.values, x, y, layout.plot.right - layout.plot.left);
    // flags is read at the same index as values, so it must be at least as long. Only the first
    // kMostMarkers flagged values, in test order, get markers.
    for (std::size_t i = 0; i < chart.values.size() && layout.flagged.size() < kMostMarkers; ++i) {
        if (chart.flags[i] != 0) {
            layout.flagged.push_back(
                {x.Position(static_cast<double>(i)), y.Position(chart.values[i])});
        }
    }
    return layout;
}

void AddRunChart(PlotScene& scene, const RectF& area, const production::RunChart& chart,
                 const std::string& title) {
    const RunChartLayout layout = LayOutRunChart(area, chart);
    const RectF& plot = layout.plot;
    chart::Text(scene, {area.left, area.top}, title, chart::kTitleFont, chart::kInk);
    chart::Box(scene, plot, std::nullopt, chart::kFramePen);
    // This repeats the layout's fit so that the ticks match the lines and the trace.
    const LinearAxis y = LinearAxis::Fit(plot.bottom, plot.top, layout.low, layout.high);
    for (const double tick : chart::NiceTicks(layout.low, layout.high, 5)) {
        const double at = y.Position(tick);
        chart::Line(scene, {plot.left - 3, at}, {plot.left, at}, chart::kFramePen);
        chart::Text(scene, {plot.left - 4, at - chart::kSmallFont.pixelHeight / 2},
                    chart::TickLabel(tick), chart::kSmallFont, chart::kInk, TextAlign::Right);
    }
    const auto across = [&](double at, const Pen& pen) {
        chart::Line(scene, {plot.left, at}, {plot.right, at}, pen);
    };
    // Drawing order sets what lies on top: limits, then control lines, then mean, then the trace,
    // then the markers.
    for (const double at : layout.limitY) {
        across(at, chart::kLimitPen);
    }
    for (const double at : layout.controlY) {
        across(at, chart::kControlPen);
    }
    // With no values there is no mean line.
    if (!chart.values.empty()) {
        across(layout.meanY, chart::kMeanPen);
    }
    chart::Polyline(scene, layout.trace, chart::kValuePen);
    for (const PointF& p : layout.flagged) {
        const double h = kMarkerSize / 2;
        chart::Box(scene, {p.x - h, p.y - h, p.x + h, p.y + h}, chart::kFlagFill, std::nullopt);
    }
    // The legend starts at the left under the frame, and the test count is right-aligned in the
    // same band.
    Legend(scene, {plot.left, plot.bottom + 3});
    chart::Text(scene, {plot.right, plot.bottom + 3},
                std::to_string(chart.values.size()) + " tests in order", chart::kSmallFont,
                chart::kMuted, TextAlign::Right);
}

} // namespace kivo
