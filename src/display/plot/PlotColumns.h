#pragma once

#include "display/common/FrequencyAxis.h"

#include <cstddef>
#include <vector>

namespace kivo {

// One pixel column of an impedance curve: the frequency of its last bin, the root mean square of
// the magnitudes of its bins and the mean of their phases.
struct PlotColumn {
    int x = 0;
    double frequency = 0.0;
    double magnitude = 0.0;
    double phase = 0.0;
};

// The curve as the impedance plot draws it: bins 0 up to 89 % of the Nyquist bin (bin 0 taken at
// 0.1 Hz) gathered into pixel columns, so that a dense curve gives one point per column. Only
// columns within [left, right] are returned.
std::vector<PlotColumn> ImpedancePlotColumns(const double* magnitude, const double* phase,
                                             std::size_t binCount, double binWidth,
                                             const FrequencyAxis& axis, int left, int right);

} // namespace kivo
