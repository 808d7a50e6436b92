#pragma once

#include <atomic>

namespace kivo {

// What the generator plays. The UI thread sets it; the generator takes a snapshot of the levels,
// frequency and lengths when it starts, so the callbacks read only that snapshot and the
// atomics here (which the bars may change while the output plays).
struct GeneratorSettings {
    std::atomic<int> waveform{1};
    int savedWaveform = 1;
    int sweepLength = 16384;
    double generatorFrequency = 500.0;
    double generatorLevelDbu = -10.0;
    double generatorAmplitude = 0.0; // fraction of digital full scale
    double generatorLevelMaxDbu = 27.0;
    double generatorLevelMinDbu = -80.0;
    double sweepLevelDbu = -10.0;
    double sweepLevelMaxDbu = 27.0;
    double sweepLevelMinDbu = -80.0;
    double sweepAmplitude = 1.0;
    double calibrationSweepLevelDbu = 0.0;
    std::atomic<double> dcOffset{0.0}; // digital units
    std::atomic<double> squareDutyCycle{0.5};
};

} // namespace kivo
