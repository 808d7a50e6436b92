/*
 * Turns a production histogram into drawing commands in two steps. LayOutHistogram works out the
 * plot rectangle, one bar rectangle per bin and the x of each limit line. AddHistogram draws from
 * that layout and adds its own ticks. Both fit a LinearAxis over plot.left..plot.right and
 * h.low..h.high, so the ticks line up with the bars only while the two fits stay the same.
 */
#include "HistogramScene.h"

#include "ChartDrawing.h"
#include "display/common/ChartStyle.h"
#include "display/common/LinearAxis.h"

#include <algorithm>

namespace kivo {

HistogramLayout LayOutHistogram(const RectF& area, const production::Histogram& h) {
    HistogramLayout layout;
    layout.plot = {area.left + chart::kLeftMargin, area.top + chart::kTitleHeight,
                   area.right - chart::kRightMargin, area.bottom - chart::kBottomMargin};
    // With no bins, highestCount stays 0 and the loop below makes no bars.
    layout.highestCount =
        h.counts.empty() ? 0 : *std::max_element(h.counts.begin(), h.counts.end());
    const LinearAxis x = LinearAxis::Fit(layout.plot.left, layout.plot.right, h.low, h.high);
    // The y axis maps count 0 to the frame's bottom and highestCount to its top. The max with 1
    // keeps the range non-empty when every count is zero, so every bar then has zero height.
    const LinearAxis y =
        LinearAxis::Fit(layout.plot.bottom, layout.plot.top, 0.0, std::max(layout.highestCount, 1));
    for (std::size_t i = 0; i < h.counts.size(); ++i) {
        // Bin i spans low + i·w to low + (i+1)·w. For example, low 10, width 0.5 and i 3 give 11.5
        // to 12.
        const double from = h.low + static_cast<double>(i) * h.BinWidth();
        layout.bars.push_back({x.Position(from), y.Position(h.counts[i]),
                               x.Position(from + h.BinWidth()), layout.plot.bottom});
    }
    if (h.limit) {
        // limitX holds either nothing or exactly two entries, min then max. AddHistogram pairs
        // these entries with the names LSL and USL by index.
        layout.limitX = {x.Position(h.limit->min), x.Position(h.limit->max)};
    }
    return layout;
}

void AddHistogram(PlotScene& scene, const RectF& area, const production::Histogram& h,
                  const std::string& title) {
    const HistogramLayout layout = LayOutHistogram(area, h);
    const RectF& plot = layout.plot;
    chart::Text(scene, {area.left, area.top}, title, chart::kTitleFont, chart::kInk);
    chart::Box(scene, plot, std::nullopt, chart::kFramePen);
    for (const RectF& bar : layout.bars) {
        // A bar with no height, as a zero count gives, is skipped so that no outline is drawn on
        // the baseline.
        if (bar.bottom - bar.top > 0) {
            chart::Box(scene, bar, chart::kBarFill, chart::kBarPen);
        }
    }
    const char* names[] = {"LSL", "USL"};
    for (std::size_t i = 0; i < layout.limitX.size(); ++i) {
        chart::Line(scene, {layout.limitX[i], plot.top}, {layout.limitX[i], plot.bottom},
                    chart::kLimitPen);
        // The label stands centred on the line, its own height plus one unit above the frame's
        // top.
        chart::Text(scene, {layout.limitX[i], plot.top - chart::kSmallFont.pixelHeight - 1},
                    names[i], chart::kSmallFont, chart::kLimitPen.colour, TextAlign::Center);
    }
    const LinearAxis x = LinearAxis::Fit(plot.left, plot.right, h.low, h.high);
    for (const double tick : chart::NiceTicks(h.low, h.high, 5)) {
        const double at = x.Position(tick);
        chart::Line(scene, {at, plot.bottom}, {at, plot.bottom + 3}, chart::kFramePen);
        chart::Text(scene, {at, plot.bottom + 4}, chart::TickLabel(tick), chart::kSmallFont,
                    chart::kInk, TextAlign::Center);
    }
    // Only the highest count and zero are labelled. They are right-aligned three units left of the
    // frame, at its top and its bottom.
    chart::Text(scene, {plot.left - 3, plot.top}, std::to_string(layout.highestCount),
                chart::kSmallFont, chart::kInk, TextAlign::Right);
    chart::Text(scene, {plot.left - 3, plot.bottom - chart::kSmallFont.pixelHeight}, "0",
                chart::kSmallFont, chart::kInk, TextAlign::Right);
}

} // namespace kivo
