/*
 * Maps each plot limit held in AppState's display settings to a fixed list of choices and back.
 * PlotLimitIndex finds the list position of the current value. ChoosePlotLimit writes an entry
 * after checking it against the other end of the same axis, and StepPlotLimit moves one position
 * through ChoosePlotLimit. A stored 0 Hz is turned into a default value by ShownValue but is
 * compared as 0 by Fits.
 */
#include "PlotLimitLists.h"

#include "state/AppState.h"

#include <algorithm>
#include <cmath>

namespace kivo {
namespace {

// The limit's value in the state; const or not with the state.
template <typename State>
auto& ValueOf(State& state, PlotLimit limit) {
    // The function returns a reference so ChoosePlotLimit can assign through it; with a const
    // state it yields a const reference.
    auto& d = state.display;
    switch (limit) {
    case PlotLimit::LinearUpperZ:
        return d.maxZLin;
    case PlotLimit::LogUpperZ:
        return d.maxZLog;
    case PlotLimit::LogLowerZ:
        return d.minZLog;
    case PlotLimit::HighFrequency:
        return d.zMaxFrequency;
    case PlotLimit::LowFrequency:
        break;
    }
    // LowFrequency, and any value outside the enum, ends up here.
    return d.zMinFrequency;
}

// The state's value as its list reads it: 0 Hz stands for the defaults.
double ShownValue(const AppState& state, PlotLimit limit) {
    const double value = ValueOf(state, limit);
    // A stored 0 for the high frequency reads as 20000 Hz. For the low frequency, 0 on a linear
    // impedance scale reads as 20 Hz; otherwise any value below 1, 0 included, reads as 1 Hz.
    if (limit == PlotLimit::HighFrequency && value == 0.0) {
        return 20000.0;
    }
    if (limit == PlotLimit::LowFrequency) {
        if (value == 0.0 && !state.display.logImpedanceScale) {
            return 20.0;
        }
        return std::max(value, 1.0);
    }
    return value;
}

// Whether a value may become the limit, against the other end of its axis.
bool Fits(const AppState& state, PlotLimit limit, double value) {
    const DisplaySettings& d = state.display;
    switch (limit) {
    case PlotLimit::LogUpperZ:
        return value > d.minZLog;
    case PlotLimit::LogLowerZ:
        return value < d.maxZLog;
    case PlotLimit::HighFrequency:
        return value > d.zMinFrequency;
    case PlotLimit::LowFrequency:
        return value < d.zMaxFrequency;
    case PlotLimit::LinearUpperZ:
        break;
    }
    // The linear upper limit has no stored lower end to compare with, so it only has to be
    // positive.
    return value > 0.0;
}

} // namespace

const std::vector<double>& PlotLimitEntries(PlotLimit limit) {
    // The lists are built once. The impedance lists and the high-frequency list run from large to
    // small, while the low-frequency list runs from small to large.
    static const std::vector<double> linearUpper = {
        10000, 7000, 5000, 3000, 2000, 1500, 1000, 700, 500, 300, 200, 150, 100,
        70,    50,   30,   20,   15,   10,   7,    5,   3,   2,   1.5, 1};
    static const std::vector<double> logUpper = {
        10000, 5000, 2000, 1000, 500, 200, 100, 50, 20, 10, 5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.02};
    static const std::vector<double> logLower = {5000, 2000, 1000, 500, 200, 100, 50,   20,   10,
                                                 5,    2,    1,    0.5, 0.2, 0.1, 0.05, 0.02, 0.01};
    static const std::vector<double> high = {20000, 10000, 5000, 2000, 1000, 500, 200, 100, 50, 10};
    static const std::vector<double> low = {1,   2,   5,    10,   20,   50,   100,
                                            200, 500, 1000, 2000, 5000, 10000};
    switch (limit) {
    case PlotLimit::LinearUpperZ:
        return linearUpper;
    case PlotLimit::LogUpperZ:
        return logUpper;
    case PlotLimit::LogLowerZ:
        return logLower;
    case PlotLimit::HighFrequency:
        return high;
    case PlotLimit::LowFrequency:
        break;
    }
    return low;
}

int PlotLimitIndex(const AppState& state, PlotLimit limit) {
    const std::vector<double>& entries = PlotLimitEntries(limit);
    const double value = ShownValue(state, limit);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The tolerance is relative to the entry, so a value that differs from an entry only by
        // rounding still matches that entry.
        if (std::abs(entries[i] - value) <= 1e-9 * entries[i]) {
            return static_cast<int>(i);
        }
    }
    if (limit == PlotLimit::LinearUpperZ) {
        return 7; // 700 ohms
    }
    // Otherwise the nearest entry on the logarithmic scale.
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        // Example: 3000 ohms on the log upper list lies between 5000 and 2000. |ln(2000/3000)| ≈
        // 0.41 beats |ln(5000/3000)| ≈ 0.51, so the result is index 2. A tie keeps the earlier
        // entry.
        if (std::abs(std::log(entries[i] / value)) < std::abs(std::log(entries[nearest] / value))) {
            nearest = i;
        }
    }
    return static_cast<int>(nearest);
}

bool ChoosePlotLimit(AppState& state, PlotLimit limit, int index) {
    const std::vector<double>& entries = PlotLimitEntries(limit);
    // Nothing changes while a procedure runs or for an index past either end, so stepping beyond
    // the end of a list leaves the limit as it is.
    if (state.flags.procedureBusy.load() || index < 0 ||
        index >= static_cast<int>(entries.size())) {
        return false;
    }
    const double value = entries[static_cast<std::size_t>(index)];
    if (!Fits(state, limit, value)) {
        return false;
    }
    ValueOf(state, limit) = value;
    return true;
}

bool StepPlotLimit(AppState& state, PlotLimit limit, bool up) {
    // Up means the previous entry: a larger value on the descending lists, but a lower frequency
    // on the ascending low-frequency list.
    return ChoosePlotLimit(state, limit, PlotLimitIndex(state, limit) + (up ? -1 : 1));
}

} // namespace kivo
