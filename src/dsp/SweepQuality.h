#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace kivo {

// How one octave band of a captured sweep looks against what was played.
struct BandQuality {
    double centreHz = 0.0;
    // Channel B (the jig's drive) against the level played and the jig's nominal gain, dB.
    double levelDb = 0.0;
    // The weaker of the two signals the impedance is formed from (A + B and B - A) against the
    // noise in the silence before the sweep, dB; NaN where that silence was not captured.
    double snrDb = std::nan("");
    // |A| / |B| as rms over the band: a passive device on the leads keeps it at or below 1.
    double channelRatio = 0.0;
};

// The figures of a sweep's capture checks and what they found to warn about. A record keeps
// them beside its curve (not in files); measured is false for curves not measured here.
struct SweepQuality {
    static constexpr std::size_t kBands = 10; // octaves centred on 31.5 Hz to 16 kHz

    bool measured = false;
    std::array<BandQuality, kBands> bands{};
    // Mains hum at humHz (50 or 60) and its harmonics against the signal there, dB; NaN where
    // not measured.
    double humDb = std::nan("");
    double humHz = 50.0;
    // The same hum, and the noise of the silence before the sweep (20 Hz up, the noisier
    // channel), as rms against the converters' full scale, dBFS; NaN where not measured.
    double humDbfs = std::nan("");
    double noiseDbfs = std::nan("");
    // The largest input sample against the converters' full scale, dBFS, and the samples that
    // reached full scale.
    double peakDbfs = -200.0;
    int clippedSamples = 0;
    // How far the sweep's measured part lies inside the analysis window at its nearer edge, and
    // how much later than expected it arrived, milliseconds.
    double alignmentMarginMs = 0.0;
    double delayMs = 0.0;
    // The inputs' DC offset in the silence before the sweep, percent of full scale (the larger
    // channel).
    double dcOffsetPercent = 0.0;
    std::vector<std::string> warnings;

    bool operator==(const SweepQuality& other) const {
        // NaN figures compare equal to NaN: a record copied is equal to its source.
        const auto same = [](double a, double b) {
            return a == b || (std::isnan(a) && std::isnan(b));
        };
        for (std::size_t i = 0; i < kBands; ++i) {
            const BandQuality& x = bands[i];
            const BandQuality& y = other.bands[i];
            if (x.centreHz != y.centreHz || !same(x.levelDb, y.levelDb) ||
                !same(x.snrDb, y.snrDb) || !same(x.channelRatio, y.channelRatio)) {
                return false;
            }
        }
        return measured == other.measured && same(humDb, other.humDb) &&
               same(humDbfs, other.humDbfs) && same(noiseDbfs, other.noiseDbfs) &&
               humHz == other.humHz && same(peakDbfs, other.peakDbfs) &&
               clippedSamples == other.clippedSamples &&
               same(alignmentMarginMs, other.alignmentMarginMs) && same(delayMs, other.delayMs) &&
               same(dcOffsetPercent, other.dcOffsetPercent) && warnings == other.warnings;
    }
};

} // namespace kivo
