#pragma once

#include <complex>
#include <cstddef>

namespace kivo {

// A steady tone in the two channels of a capture: each channel's complex amplitude (peak) at
// the tone's frequency over a Hann-weighted span, and the rms of what of channel B is not the
// tone. Exact for a tone with a whole number of cycles in the span, close to it otherwise.
struct ToneReading {
    std::complex<double> a;
    std::complex<double> b;
    double residualB = 0.0;
};
ToneReading ReadTone(const double* a, const double* b, std::size_t frames, double sampleRate,
                     double toneHz);

} // namespace kivo
