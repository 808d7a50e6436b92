#pragma once

#include "ImpedanceComputation.h"
#include "SweepQuality.h"

#include <complex>
#include <cstddef>
#include <span>
#include <vector>

namespace kivo {

// Measures how a captured sweep compares with what was played, before anything is made of it:
// per octave band the level of the drive channel B against the level played, the signal to
// noise ratio against the silence before the sweep, and the ratio of the channels; mains hum,
// the inputs' DC offset, the peak level and clipping, and where the sweep arrived in the
// analysis window. The figures only; what they mean for the measurement is decided elsewhere.
//
// Prepare runs when a sweep starts, Inspect after the impedance computation's Transform of its
// capture; both on the UI thread. All buffers are allocated by the constructor.
class SweepInspector {
public:
    SweepInspector();

    // The samples the output will play from the stream's first frame on (full-scale units; at
    // least sweepLength of them) and the gain from an output unit to a captured unit of channel
    // B that the jig's nominal calibration gives. Transforms them as the computation will
    // transform the capture, so that a perfect jig would measure 0 dB in every band.
    void Prepare(std::span<const double> played, double channelBGain,
                 const ImpedanceSettings& settings, double sampleRate);
    bool Prepared() const { return m_prepared; }
    void Forget() { m_prepared = false; }

    struct Capture {
        const double* a = nullptr; // the capture arrays, capture units
        const double* b = nullptr;
        std::size_t recordedFrames = 0;
        double fullScale = 1.0; // the converters' full scale, capture units
        double peak = 0.0;      // the largest sample of either channel, capture units
        int clippedSamples = 0;
    };
    // The figures of the capture whose spectra the computation's last Transform holds. Without
    // Prepare for this sweep, measured stays false.
    SweepQuality Inspect(const ImpedanceComputation& computation, const Capture& capture);

    // While the sweep plays: once the capture holds the silence before it (capture.recordedFrames
    // past SilenceEnd()), its noise and hum can be measured already, so that the completion
    // does not wait for it. The capture's frames below recordedFrames must no longer change.
    std::size_t SilenceEnd() const;
    void MeasureSilence(const Capture& capture);

    // Octave bands from 22.4 Hz (centred on 31.5 Hz); the last ends at 20 kHz.
    static constexpr double kLowestBandEdgeHz = 22.4;
    static constexpr double kHighestFrequencyHz = 20000.0;
    // The silence taken before the sweep for the noise and hum: kNoiseFrames ending
    // kNoiseGuardFrames before the sweep reaches kNoiseBeforeHz, freed of the offset and of what
    // was played, and high-passed at kNoiseHighPassHz (settling over the frames before it).
    static constexpr std::size_t kNoiseFrames = 4096;
    static constexpr std::size_t kNoiseGuardFrames = 2000;
    static constexpr std::size_t kNoiseSettleFrames = 2048;
    static constexpr double kNoiseBeforeHz = 3.0;
    static constexpr double kNoiseHighPassHz = 15.0;

private:
    struct Band {
        std::size_t first = 0; // bins first, first + stride, ... below end
        std::size_t end = 0;
        std::size_t stride = 1;
        double lowHz = 0.0;
        double highHz = 0.0;
        double referenceEnergy = 0.0;
    };
    struct Noise {
        bool measured = false;
        std::array<double, SweepQuality::kBands> perBin{}; // A plus B, as in the analysis
        double dcPercent = 0.0;
        double humAmplitude = 0.0; // both channels' rms of the hum's lines, capture units
        double humHz = 50.0;
        double rms = 0.0; // the noisier channel's, high-passed, capture units
    };

    void LayOutBands(const ImpedanceSettings& settings, double sampleRate);
    double Lag(const double* b) const;
    // onset: where the sweep reached kNoiseBeforeHz in the capture; lag: how much later than
    // planned the capture follows the played signal, frames.
    Noise MeasureNoise(const Capture& capture, double onset, double lag);
    std::complex<double> ReferenceBin(std::size_t k) const;

    ImpedanceSettings m_settings;
    double m_sampleRate = 44100.0;
    bool m_prepared = false;
    std::vector<double> m_reference; // the played sweep's spectrum, as the analysis forms it
    std::array<Band, SweepQuality::kBands> m_bands{};
    std::vector<std::size_t> m_alignmentBins;
    double m_lowDelay = 0.0;      // group delay of the sweep at the lowest and highest analysed
    double m_highDelay = 0.0;     // frequency, frames from the window's start
    double m_onset = 0.0;         // where the played sweep reaches kNoiseBeforeHz, stream frames
    std::vector<double> m_played; // the played signal, from the stream's first frame
    double m_windowEnergy = 0.0;
    double m_windowSum = 0.0;
    std::vector<double> m_filtered; // the noise analysis' high-passed span
    std::vector<double> m_segment;  // its transform buffer
    std::vector<double> m_segmentWindow;
    std::vector<double> m_segmentPower;
    // The silence measured while the sweep played, and the lag it assumed.
    Noise m_silence;
};

} // namespace kivo
