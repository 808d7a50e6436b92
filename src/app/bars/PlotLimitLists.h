#pragma once

#include <vector>

namespace kivo {

struct AppState;

// The plot limits the impedance bars choose from lists.
enum class PlotLimit { LinearUpperZ, LogUpperZ, LogLowerZ, HighFrequency, LowFrequency };

// The list's entries, in the order shown.
const std::vector<double>& PlotLimitEntries(PlotLimit limit);
// The entry that shows the limit's value in the state: the value's own entry; on the linear
// list a value not listed shows 700 ohms.
int PlotLimitIndex(const AppState& state, PlotLimit limit);

// Chooses an entry as the limit. Refused (false) while a procedure runs, for an index outside
// the list, and for a lower limit at or above its upper one (or the reverse).
bool ChoosePlotLimit(AppState& state, PlotLimit limit, int index);
// The spin beside a list: up moves to the entry before (index - 1), down to the one after; no
// wrap at the ends; the same refusals as a choice.
bool StepPlotLimit(AppState& state, PlotLimit limit, bool up);

} // namespace kivo
