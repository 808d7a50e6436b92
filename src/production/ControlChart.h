#pragma once

#include "TestPlan.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace kivo::production {

// The run rules a point of a run chart may break, as bits.
enum RunRule : std::uint8_t {
    kBeyondThreeSigma = 1, // farther than three standard deviations from the mean
    kRunOnOneSide = 2,     // the last of kRunLength or more points in a row on one side of it
    kTrend = 4, // the last of kTrendLength or more points each above (or below) the one before
};
inline constexpr int kRunLength = 8;
inline constexpr int kTrendLength = 6;

// A run chart of one parameter: the values in the order tested with the centre line and the
// three-sigma lines from their mean and sample standard deviation, and per point the rules it
// breaks.
struct RunChart {
    std::vector<double> values;
    double mean = NAN;
    double lowerControl = NAN; // mean - 3 sd
    double upperControl = NAN; // mean + 3 sd
    std::vector<std::uint8_t> flags;
    std::optional<Limit> limit;
};
RunChart ComputeRunChart(std::vector<double> values, std::optional<Limit> limit);

// A histogram of values over equal bins from low to high, wide enough for every value and for
// the limit when there is one.
struct Histogram {
    double low = 0.0;
    double high = 1.0;
    std::vector<int> counts;
    std::optional<Limit> limit;
    double BinWidth() const { return (high - low) / static_cast<double>(counts.size()); }
};
// About the square root of the count of bins, from 5 to 40. Pure.
Histogram ComputeHistogram(const std::vector<double>& values, std::optional<Limit> limit);

} // namespace kivo::production
