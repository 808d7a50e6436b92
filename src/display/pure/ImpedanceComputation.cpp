/*
 * Computes an impedance curve from two captured channels in a fixed order. Compute prepares each
 * channel (DC removal, scaling, fades) and copies the prepared signals into a scope ring. It then
 * transforms both with RealFft and derives the impedance of each bin from the reference resistor's
 * current. Finally it either stores a smoothed copy as the test-lead curve or subtracts the stored
 * one. PostProcess, called afterwards on the same arrays, removes whole turns from the phase,
 * finds the resonance and may smooth magnitude and phase.
 */
#include "ImpedanceComputation.h"

#include "PhaseAngle.h"
#include "RealFft.h"

#include <algorithm>
#include <cmath>

namespace kivo {
namespace {

constexpr double kTwoPi = 2 * 3.141592654;
constexpr double kThreeHalvesPi = 4.712388981;

} // namespace

// Both work buffers hold kWorkLength values. Compute writes fftLength of them, so fftLength must
// not exceed kWorkLength.
ImpedanceComputation::ImpedanceComputation()
    : m_a(kWorkLength, 0.0)
    , m_b(kWorkLength, 0.0) {}

void ImpedanceComputation::PrepareChannel(const double* capture, double gain, double trim,
                                          std::size_t n, std::size_t sweep,
                                          std::vector<double>& out) const {
    // The channel's gain trim does not enter the DC estimate.
    double sum = 0.0;
    // The DC estimate is the raw sum over a fixed window, times gain, over kDcDivisor.
    for (std::size_t i = kDcWindowStart; i < kDcWindowStart + kDcWindowLength; ++i) {
        sum += capture[i];
    }
    const double dc = sum * gain / kDcDivisor;
    // The offset fades out linearly over 1.5 N frames.
    const double fadeStep = dc / (1.5 * static_cast<double>(n));
    const double scale = gain * trim;
    for (std::size_t i = 0; i < n; ++i) {
        // Output frame i reads capture frame i + kAnalysisStart, so each capture must reach
        // kAnalysisStart + n.
        out[i] = scale * capture[i + kAnalysisStart] - (dc - fadeStep * static_cast<double>(i));
    }
    // The first kSilentFrames are zeroed. The ramp that follows rises from 0 at kFadeInStart
    // toward full scale.
    std::fill(out.begin(), out.begin() + kSilentFrames, 0.0);
    for (std::size_t i = kFadeInStart; i < kFadeInStart + kFadeInFrames; ++i) {
        out[i] *= static_cast<double>(i - kFadeInStart) / static_cast<double>(kFadeInFrames);
    }
    // end is where the sweep stops, in output frames, or 0 if it stops before the analysis start.
    // The last kFadeOutFrames before it ramp down, and everything from end on is zeroed, clamped
    // to the buffer.
    const std::size_t end = sweep > kAnalysisStart ? sweep - kAnalysisStart : 0;
    for (std::size_t i = end >= kFadeOutFrames ? end - kFadeOutFrames : 0; i < end; ++i) {
        out[i] *= static_cast<double>(end - i) / static_cast<double>(kFadeOutFrames);
    }
    std::fill(out.begin() + static_cast<long>(std::min(end, out.size())), out.end(), 0.0);
}

void ImpedanceComputation::Compute(const double* captureA, const double* captureB,
                                   const ImpedanceSettings& s, const ImpedanceArrays& curve,
                                   const ImpedanceArrays& leads, double* scopeRing,
                                   std::size_t ringCapacity) {
    const std::size_t n = s.fftLength;
    PrepareChannel(captureA, s.captureGain, s.channelATrim, n, s.sweepLength, m_a);
    // Only channel A takes a trim; B is scaled by the capture gain alone.
    PrepareChannel(captureB, s.captureGain, 1.0, n, s.sweepLength, m_b);

    // Copies n plus a tenth of frames, as interleaved A, B pairs, limited by the buffer and by
    // half the ring. For example, n 4096 copies 4505 frames when room allows. Dividing by
    // captureGain undoes the gain but leaves A's trim in.
    const std::size_t copyFrames = std::min(n + n / 10, std::min(kWorkLength, ringCapacity / 2));
    const double toVolts = 1.0 / s.captureGain;
    for (std::size_t i = 0; i < copyFrames; ++i) {
        scopeRing[2 * i] = m_a[i] * toVolts;
        scopeRing[2 * i + 1] = m_b[i] * toVolts;
    }

    // Each transform runs in place. As read below, bin k's real part sits at [k] and its imaginary
    // part at [n−k], and bin 0 has no imaginary part.
    RealFft(m_a.data(), n);
    RealFft(m_b.data(), n);

    const double seriesResistance = s.seriesResistanceA + s.seriesResistanceB;
    const double factor = s.applyCalibration ? s.calibrationFactor : 1.0;
    const std::size_t bins = n / 2;
    const double conductance = 1.0 / s.referenceResistance;
    for (std::size_t k = 0; k < bins; ++k) {
        const double aRe = m_a[k];
        const double aIm = k == 0 ? 0.0 : m_a[n - k];
        const double bRe = m_b[k];
        const double bIm = k == 0 ? 0.0 : m_b[n - k];
        // The current through the reference resistor.
        const double wRe = (bRe - aRe) * conductance;
        const double wIm = (bIm - aIm) * conductance;
        // re and im are B·conj(W)·2/|W|², that is twice B over W. The series resistances are
        // subtracted from the real part before the calibration factor is applied.
        const double scale = 2 / (wRe * wRe + wIm * wIm);
        const double re = factor * ((wRe * bRe + wIm * bIm) * scale - seriesResistance);
        const double im = factor * (wRe * bIm - wIm * bRe) * scale;
        curve.magnitude[k] = std::sqrt(re * re + im * im);
        curve.phase[k] = PhaseAngle(im, re);
        curve.resistance[k] = re;
        curve.reactance[k] = im;
    }

    // Capturing the leads takes precedence over correcting for them. Only magnitude and phase are
    // box-smoothed. Bin 0 of magnitude and resistance is zeroed before and again after the
    // smoothing, so the stored DC entry stays zero whatever Box writes there.
    if (s.captureTestLeads) {
        std::copy(curve.magnitude, curve.magnitude + bins, leads.magnitude);
        std::copy(curve.phase, curve.phase + bins, leads.phase);
        std::copy(curve.resistance, curve.resistance + bins, leads.resistance);
        std::copy(curve.reactance, curve.reactance + bins, leads.reactance);
        leads.magnitude[0] = 0.0;
        leads.resistance[0] = 0.0;
        m_smoothers.Box(leads.magnitude, bins, 10);
        m_smoothers.Box(leads.phase, bins, 10);
        leads.magnitude[0] = 0.0;
        leads.resistance[0] = 0.0;
    } else if (s.correctTestLeads) {
        // The stored lead impedance is subtracted as a complex number, then magnitude and phase
        // are recomputed from the difference.
        for (std::size_t k = 0; k < bins; ++k) {
            const double re = curve.resistance[k] - leads.resistance[k];
            const double im = curve.reactance[k] - leads.reactance[k];
            curve.resistance[k] = re;
            curve.reactance[k] = im;
            curve.magnitude[k] = std::sqrt(re * re + im * im);
            curve.phase[k] = PhaseAngle(im, re);
        }
    }
}

Resonance ImpedanceComputation::PostProcess(const ImpedanceSettings& s,
                                            const ImpedanceArrays& curve, double df) {
    const std::size_t bins = s.fftLength / 2;

    // A sweep may come out whole turns away from the principal phase.
    double mean = 0.0;
    // The mean phase decides the shift. While it lies beyond ±3π/2, whole turns are added or taken
    // away; for example, a mean of 5.0 gives an offset of −2π, leaving about −1.28.
    for (std::size_t k = 0; k < bins; ++k) {
        mean += curve.phase[k];
    }
    mean /= static_cast<double>(bins);
    double offset = 0.0;
    while (mean > kThreeHalvesPi) {
        mean -= kTwoPi;
        offset -= kTwoPi;
    }
    while (mean < -kThreeHalvesPi) {
        mean += kTwoPi;
        offset += kTwoPi;
    }
    if (offset != 0.0) {
        for (std::size_t k = 0; k < bins; ++k) {
            curve.phase[k] += offset;
        }
    }

    // The resonance comes from the magnitude before any smoothing, so the returned result does not
    // change with the smoothing settings.
    const Resonance resonance = m_resonance.Find(curve.magnitude, bins, df);
    if (!s.smoothing) {
        return resonance;
    }
    // A coarse bin and value both of zero are read as no peak, and 50 is used in their place.
    const double peak =
        resonance.coarseBin == 0 && resonance.coarseValue == 0.0 ? 50.0 : resonance.coarseValue;
    if (s.topBandSmoothing) {
        // The divisor is at least 1. For example, 2048 bins with divisor 4 give topBand 512.
        const std::size_t topBand = bins / static_cast<std::size_t>(std::max(s.topBandDivisor, 1));
        for (double* values : {curve.magnitude, curve.phase}) {
            // Spike removal gets Smoothers::kOffset for phase and 0 for magnitude. It runs both
            // before and after the fractional-octave pass.
            const double spikeOffset = values == curve.phase ? Smoothers::kOffset : 0.0;
            if (s.spikeRemoval) {
                Smoothers::RemoveSpikes(values, bins, topBand, s.spikeDistance, s.spikeRatio,
                                        spikeOffset);
            }
            m_smoothers.FractionalOctave(values, bins, s.topBandWidth, topBand);
            if (s.spikeRemoval) {
                Smoothers::RemoveSpikes(values, bins, topBand, s.spikeDistance, s.spikeRatio,
                                        spikeOffset);
            }
        }
    }
    // Very high impedance peaks are narrower in octaves; smooth them less.
    double width = s.smoothingWidth;
    // A peak of 450 uses width 0.1 and one of 700 uses 0.2, since the second test overrides the
    // first. Otherwise the configured width applies.
    if (peak > 300.0) {
        width = 0.1;
    }
    if (peak > 600.0) {
        width = 0.2;
    }
    // Both curves are smoothed over the whole band, from index 0.
    m_smoothers.FractionalOctave(curve.magnitude, bins, width, 0);
    m_smoothers.FractionalOctave(curve.phase, bins, width, 0);
    return resonance;
}

} // namespace kivo
