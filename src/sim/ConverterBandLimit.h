#pragma once

#include <cstddef>
#include <vector>

namespace kivo::sim {

// The band limit of the jig's converters: a linear-phase low-pass that both input channels pass
// alike, flat to 0.985 of the Nyquist frequency (21.7 kHz at 44100 Hz) and closed by 90 dB at
// it. Nothing a real converter delivers reaches the Nyquist frequency; a model without this
// would have to invent a response there for an inductive device, and the impedance measured
// near the top of the band would show that invention instead of the device.
struct ConverterBandLimit {
    static constexpr std::size_t kTaps = 2047;
    // Every channel is delayed by the filter's centre.
    static constexpr std::size_t kDelay = kTaps / 2;

    // The filter's taps, the same at every sample rate (the band edge scales with it).
    static std::vector<double> Taps();
};

} // namespace kivo::sim
