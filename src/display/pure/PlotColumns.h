#pragma once

#include <cstddef>
#include <vector>

namespace kivo {

// The logarithmic frequency axis of the plots: x = x0 + xs log10(f), with fLow at the left edge
// and fHigh at the right edge.
struct FrequencyAxis {
    double x0 = 0.0;
    double xs = 1.0;

    static FrequencyAxis Fit(double left, double right, double fLow, double fHigh);
    // Pixel position, rounded by adding 0.5 and truncating.
    int Pixel(double f) const;
};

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
