/*
 * Builds a run chart and a histogram of one parameter's values. ComputeRunChart takes the mean and
 * sample sd from SpreadOf and sets the three-sigma lines. It then marks each point with run-rule
 * bits from three flag passes, which only OR into flags and so can combine on one point.
 * ComputeHistogram sizes its bins from the count of values and widens its range to cover the
 * limit.
 */
#include "ControlChart.h"

#include "BatchStatistics.h"

#include <algorithm>
#include <cmath>

namespace kivo::production {
namespace {

void FlagBeyondThreeSigma(RunChart& chart) {
    for (std::size_t i = 0; i < chart.values.size(); ++i) {
        if (chart.values[i] > chart.upperControl || chart.values[i] < chart.lowerControl) {
            chart.flags[i] |= kBeyondThreeSigma;
        }
    }
}

// A value equal to the mean counts as neither side and resets the run. Example: eight values in a
// row above the mean flag the eighth point, and each following point that stays above is flagged
// too.
void FlagRuns(RunChart& chart) {
    int run = 0;
    int side = 0;
    for (std::size_t i = 0; i < chart.values.size(); ++i) {
        const double x = chart.values[i];
        const int now = x > chart.mean ? 1 : (x < chart.mean ? -1 : 0);
        run = now != 0 && now == side ? run + 1 : (now != 0 ? 1 : 0);
        side = now;
        if (run >= kRunLength) {
            chart.flags[i] |= kRunOnOneSide;
        }
    }
}

void FlagTrends(RunChart& chart) {
    // Counts points in a row, the first included, each above (or below) the one before.
    int rising = 1;
    int falling = 1;
    for (std::size_t i = 1; i < chart.values.size(); ++i) {
        const double step = chart.values[i] - chart.values[i - 1];
        // A flat step resets both counters. With kTrendLength 6, five rising steps in a row (six
        // points) flag the sixth point.
        rising = step > 0 ? rising + 1 : 1;
        falling = step < 0 ? falling + 1 : 1;
        if (rising >= kTrendLength || falling >= kTrendLength) {
            chart.flags[i] |= kTrend;
        }
    }
}

} // namespace

RunChart ComputeRunChart(std::vector<double> values, std::optional<Limit> limit) {
    RunChart chart;
    chart.values = std::move(values);
    chart.limit = limit;
    chart.flags.assign(chart.values.size(), 0);
    const Spread spread = SpreadOf(chart.values);
    chart.mean = spread.mean;
    // With fewer than two values the sd is NaN, so the control lines stay NaN and the three-sigma
    // pass is skipped. A single value still gets a finite mean and the run pass.
    if (std::isfinite(spread.standardDeviation)) {
        chart.lowerControl = spread.mean - 3 * spread.standardDeviation;
        chart.upperControl = spread.mean + 3 * spread.standardDeviation;
        FlagBeyondThreeSigma(chart);
    }
    if (std::isfinite(chart.mean)) {
        FlagRuns(chart);
    }
    FlagTrends(chart);
    return chart;
}

Histogram ComputeHistogram(const std::vector<double>& values, std::optional<Limit> limit) {
    Histogram h;
    h.limit = limit;
    // Example: 100 values give 10 bins, 4 values give 2, raised to 5, and 2000 values give about
    // 45, cut to 40. An empty vector gets 5 bins over 0 to 1.
    const int bins = std::clamp(static_cast<int>(std::lround(std::sqrt(values.size()))), 5, 40);
    double low = values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
    double high = values.empty() ? 1.0 : *std::max_element(values.begin(), values.end());
    if (limit) {
        low = std::min(low, limit->min);
        high = std::max(high, limit->max);
    }
    // A margin of half a bin keeps the extreme values and the limits off the edges.
    double span = high - low;
    // When every value and limit is equal, the span falls back to a tenth of the value's size, at
    // least 0.1, so the bin width is never zero.
    if (!(span > 0)) {
        span = std::max(std::abs(low), 1.0) * 0.1;
    }
    h.low = low - span / (2 * bins);
    h.high = high + span / (2 * bins);
    h.counts.assign(static_cast<std::size_t>(bins), 0);
    for (const double x : values) {
        const double position = (x - h.low) / h.BinWidth();
        // Clamping puts a value that lands exactly on high, or just outside it by rounding, into
        // the edge bin.
        const auto bin = static_cast<std::size_t>(std::clamp(position, 0.0, bins - 1.0));
        ++h.counts[bin];
    }
    return h;
}

} // namespace kivo::production
