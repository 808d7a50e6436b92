#pragma once

#include "ResonanceFinder.h"
#include "Smoothers.h"
#include "state/ImpedanceTransform.h"

#include <cstddef>
#include <vector>

namespace kivo {

// Four per-bin arrays: |Z| (ohms), phase (radians), real and imaginary part (ohms). Each holds
// at least the bins the computation writes.
struct ImpedanceArrays {
    double* magnitude = nullptr;
    double* phase = nullptr;
    double* resistance = nullptr;
    double* reactance = nullptr;
};

struct ImpedanceSettings {
    std::size_t fftLength = kFftLength;   // N; the curve has N/2 bins
    std::size_t sweepLength = kFftLength; // n, the samples of the sweep
    double captureGain = 100.0;           // s
    double channelATrim = 1.0;            // gA, the null trim factor
    double referenceResistance = 2.0;     // Rref, the jig's current-sense resistor
    double seriesResistanceA = 2.0;       // R1
    double seriesResistanceB = 0.0;       // R2
    double calibrationFactor = 1.0;       // kZ
    bool applyCalibration = true;         // false while an impedance calibration measures
    bool captureTestLeads = false;        // this sweep measures the shorted leads
    bool correctTestLeads = false;        // subtract the stored leads from this sweep
    bool smoothing = true;
    bool topBandSmoothing = true;
    int topBandDivisor = 4;
    double topBandWidth = 0.22;
    bool spikeRemoval = true;
    std::size_t spikeDistance = 1;
    double spikeRatio = 1.33;
    double smoothingWidth = 0.22;
};

// Turns one captured sweep into the impedance curve: both channels freed of the converters' DC
// offset, windowed with smooth edges and transformed, Z = 2 (A + B) / (B - A) with the jig's
// resistances in general form, the calibration factor and the test-lead correction applied, a
// whole-turn phase offset removed and magnitude and phase smoothed no wider than the resonance
// allows (resistance and reactance stay as measured). All arrays are allocated once here; Compute
// and PostProcess allocate nothing. UI thread, with the stream stopped.
class ImpedanceComputation {
public:
    // Capture offsets, in frames of captureA/B. They assume the jig's round trip of about three
    // 8192-frame blocks (capture frame c holds the answer to output sample c, give or take a few
    // thousand frames) and a sweep whose 1 Hz arrives at 0.2 x its length (26214 frames): the
    // window opens while the sweep is still far below 1 Hz, so that everything from 1 Hz up lies
    // in its flat part, and closes where the sweep's table ends (frame sweepLength).
    static constexpr std::size_t kAnalysisStart = 1000; // first captured frame analysed
    // The window's raised-cosine edges, relative to kAnalysisStart and to its end.
    static constexpr std::size_t kFadeInFrames = 20000;
    static constexpr std::size_t kFadeOutFrames = 5000;
    static constexpr std::size_t kWorkLength = 262144;
    // The top of the measured band as a fraction of the Nyquist frequency (20.95 kHz at
    // 44100 Hz): above it the converters' filters close, the curve is noise, and the smoothing
    // keeps its windows below it.
    static constexpr double kBandTop = 0.95;

    ImpedanceComputation();

    // Steps 1 to 3. captureA and captureB hold at least sweepLength frames. The
    // processed channels, divided back by the capture gain, go interleaved into scopeRing (up to
    // ringCapacity samples) so that the oscilloscope shows the recorded sweep. With
    // captureTestLeads the four arrays are also copied into leads (bins 0 .. N/2 - 1) and the
    // leads' magnitude and phase smoothed; with correctTestLeads leads is subtracted.
    void Compute(const double* captureA, const double* captureB, const ImpedanceSettings& settings,
                 const ImpedanceArrays& curve, const ImpedanceArrays& leads, double* scopeRing,
                 std::size_t ringCapacity);

    // Compute in two halves, so that the spectra can be looked at before anything is written:
    // Transform prepares and transforms both channels (steps 1 and 2) and keeps them;
    // Impedance forms the curve from them and fills the scope ring (step 3).
    void Transform(const double* captureA, const double* captureB,
                   const ImpedanceSettings& settings);
    void Impedance(const ImpedanceSettings& settings, const ImpedanceArrays& curve,
                   const ImpedanceArrays& leads, double* scopeRing, std::size_t ringCapacity);
    // The spectra of the last Transform in the half-complex layout of RealFft (divided by N):
    // channel A with the capture gain and its trim applied, channel B with the capture gain.
    const double* SpectrumA() const { return m_a.data(); }
    const double* SpectrumB() const { return m_b.data(); }

    // Step 1 for one channel: the captured frames from kAnalysisStart on, freed of their mean,
    // multiplied by gain and shaped by the window's edges, into out (kWorkLength values; zero
    // beyond the sweep).
    static void PrepareChannel(const double* capture, double gain, std::size_t n, std::size_t sweep,
                               std::vector<double>& out);
    // The sum of the squared window over the frames PrepareChannel keeps for a sweep of that
    // length, and the sum of the window: what white noise and a steady tone leave in a bin.
    static double WindowEnergy(std::size_t n, std::size_t sweep);
    static double WindowSum(std::size_t n, std::size_t sweep);

    // Steps 4 and 5: whole-turn phase offset and smoothing of magnitude and phase. Returns the
    // resonance search that chose the smoothing width (df is the bin width in Hz).
    Resonance PostProcess(const ImpedanceSettings& settings, const ImpedanceArrays& curve,
                          double df);

    ResonanceFinder& Resonances() { return m_resonance; }

private:
    std::vector<double> m_a;
    std::vector<double> m_b;
    // The prepared channels as they were before their transforms, for the scope ring.
    std::vector<double> m_windowedA;
    std::vector<double> m_windowedB;
    std::size_t m_windowedFrames = 0;
    Smoothers m_smoothers;
    ResonanceFinder m_resonance;
};

} // namespace kivo
