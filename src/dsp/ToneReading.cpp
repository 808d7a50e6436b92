/*
 * Reads one steady tone from a two-channel capture by correlating each channel with a
 * Hann-weighted complex exponential at the tone's frequency, then estimates how much of channel
 * B's weighted power is neither its offset nor that tone.
 */
#include "ToneReading.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kivo {

ToneReading ReadTone(const double* a, const double* b, std::size_t frames, double sampleRate,
                     double toneHz) {
    ToneReading reading;
    // Fewer than two frames, or a sample rate that is zero, negative or NaN, returns the all-zero
    // reading.
    if (frames < 2 || !(sampleRate > 0)) {
        return reading;
    }
    const double step = 2 * std::numbers::pi * toneHz / sampleRate;
    const double span = static_cast<double>(frames);
    double weights = 0.0;
    double powerB = 0.0;
    double meanB = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / span);
        const std::complex<double> turn = std::polar(w, -step * static_cast<double>(i));
        reading.a += a[i] * turn;
        reading.b += b[i] * turn;
        weights += w;
        powerB += w * b[i] * b[i];
        meanB += w * b[i];
    }
    // Dividing by the weight sum gives a weighted mean, and doubling it gives the peak amplitude;
    // a cosine of peak 1 yields 1.
    reading.a *= 2 / weights;
    reading.b *= 2 / weights;
    meanB /= weights;
    // What is left of B's weighted power once its offset and the tone (half its squared
    // amplitude) are taken out.
    const double rest = powerB / weights - meanB * meanB - std::norm(reading.b) / 2;
    reading.residualB = std::sqrt(std::max(rest, 0.0));
    return reading;
}

} // namespace kivo
