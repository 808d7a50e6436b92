#pragma once

namespace kivo {

// The logarithmic frequency axis of the plots: x = x0 + xs log10(f), with fLow at the left edge
// and fHigh at the right edge. Frequencies in Hz, positions in scene units.
struct FrequencyAxis {
    double x0 = 0.0;
    double xs = 1.0;

    // Requires 0 < fLow < fHigh.
    static FrequencyAxis Fit(double left, double right, double fLow, double fHigh);
    // Exact position.
    double X(double f) const;
    // Pixel position, rounded by adding 0.5 and truncating; limited to +-1e9.
    int Pixel(double f) const;
    // The frequency at position x.
    double Frequency(double x) const;
};

} // namespace kivo
