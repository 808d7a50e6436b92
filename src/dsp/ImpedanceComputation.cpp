#include "ImpedanceComputation.h"

#include "PhaseAngle.h"
#include "RealFft.h"
#include "platform/WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kivo {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Beyond this mean phase a whole turn is taken off: the threshold as the instrument has always
// drawn it, a little above 3 pi / 2.
constexpr double kThreeHalvesPi = 4.712388981;
constexpr std::size_t kFewestSmoothedPeakBins = 40;

// The width in octaves of the top of the resonance peak at bin b of |Z|: between the bins where
// it has fallen halfway to the curve's lowest value within two octaves either way, about
// Fs / Qms wide, where the curvature that smoothing flattens lies.
double PeakWidthOctaves(const double* z, std::size_t bins, std::size_t b, std::size_t& widthBins) {
    const std::size_t from = std::max<std::size_t>(b / 4, 1);
    const std::size_t to = std::min(4 * b, bins - 1);
    double lowest = z[b];
    for (std::size_t k = from; k <= to; ++k) {
        lowest = std::min(lowest, z[k]);
    }
    const double level = (z[b] + std::max(lowest, 0.0)) / 2;
    std::size_t low = b;
    while (low > from && z[low] >= level) {
        --low;
    }
    std::size_t high = b;
    while (high < to && z[high] >= level) {
        ++high;
    }
    if (low == from || high == to || low == 0) {
        widthBins = bins;
        return 1.0; // no clear peak: a width that leaves the usual smoothing alone
    }
    widthBins = high - low;
    return std::log2(static_cast<double>(high) / static_cast<double>(low));
}

// The gains of a raised-cosine edge of length frames: 0 at 0, rising to 1 at frames.
std::vector<double> RaisedCosine(std::size_t frames) {
    std::vector<double> gains(frames + 1);
    for (std::size_t i = 0; i <= frames; ++i) {
        gains[i] = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) /
                                        static_cast<double>(frames));
    }
    return gains;
}

// The analysis window's gain at frame i of end frames.
double WindowGain(std::size_t i, std::size_t end) {
    static const std::vector<double> fadeInGains =
        RaisedCosine(ImpedanceComputation::kFadeInFrames);
    static const std::vector<double> fadeOutGains =
        RaisedCosine(ImpedanceComputation::kFadeOutFrames);
    double gain = 1.0;
    if (i < std::min(ImpedanceComputation::kFadeInFrames, end)) {
        gain *= fadeInGains[i];
    }
    if (end - i <= std::min(ImpedanceComputation::kFadeOutFrames, end)) {
        gain *= fadeOutGains[end - i];
    }
    return gain;
}

std::size_t WindowEnd(std::size_t n, std::size_t sweep) {
    const std::size_t start = ImpedanceComputation::kAnalysisStart;
    return std::min(sweep > start ? sweep - start : 0, n);
}

} // namespace

ImpedanceComputation::ImpedanceComputation()
    : m_a(kWorkLength, 0.0)
    , m_b(kWorkLength, 0.0)
    , m_windowedA(kWorkLength, 0.0)
    , m_windowedB(kWorkLength, 0.0) {}

void ImpedanceComputation::PrepareChannel(const double* capture, double gain, std::size_t n,
                                          std::size_t sweep, std::vector<double>& out) {
    const std::size_t end = WindowEnd(n, sweep);
    // The converter's DC offset: the sweep itself has none, so the mean of the span is the
    // offset (a constant, which the smooth window keeps out of every bin but the lowest).
    double sum = 0.0;
    for (std::size_t i = 0; i < end; ++i) {
        sum += capture[i + kAnalysisStart];
    }
    const double offset = end > 0 ? sum / static_cast<double>(end) : 0.0;
    for (std::size_t i = 0; i < end; ++i) {
        out[i] = gain * (capture[i + kAnalysisStart] - offset);
    }
    std::fill(out.begin() + static_cast<long>(end), out.end(), 0.0);
    // Raised-cosine edges: a window with a kink makes the device under test ring at its own
    // resonance in one channel only, which puts a ripple of a percent on the impedance there.
    const std::size_t fadeIn = std::min(kFadeInFrames, end);
    for (std::size_t i = 0; i < fadeIn; ++i) {
        out[i] *= WindowGain(i, end);
    }
    const std::size_t fadeOut = std::min(kFadeOutFrames, end);
    for (std::size_t i = std::max(end - fadeOut, fadeIn); i < end; ++i) {
        out[i] *= WindowGain(i, end);
    }
}

double ImpedanceComputation::WindowEnergy(std::size_t n, std::size_t sweep) {
    const std::size_t end = WindowEnd(n, sweep);
    double sum = 0.0;
    for (std::size_t i = 0; i < end; ++i) {
        const double gain = WindowGain(i, end);
        sum += gain * gain;
    }
    return sum;
}

double ImpedanceComputation::WindowSum(std::size_t n, std::size_t sweep) {
    const std::size_t end = WindowEnd(n, sweep);
    double sum = 0.0;
    for (std::size_t i = 0; i < end; ++i) {
        sum += WindowGain(i, end);
    }
    return sum;
}

void ImpedanceComputation::Compute(const double* captureA, const double* captureB,
                                   const ImpedanceSettings& s, const ImpedanceArrays& curve,
                                   const ImpedanceArrays& leads, double* scopeRing,
                                   std::size_t ringCapacity) {
    Transform(captureA, captureB, s);
    Impedance(s, curve, leads, scopeRing, ringCapacity);
}

void ImpedanceComputation::Transform(const double* captureA, const double* captureB,
                                     const ImpedanceSettings& s) {
    const std::size_t n = s.fftLength;
    m_windowedFrames = std::min(n + n / 10, kWorkLength);
    // A channel up to its spectrum, keeping its windowed samples for the scope ring.
    const auto channel = [&](const double* capture, double gain, std::vector<double>& work,
                             std::vector<double>& windowed) {
        PrepareChannel(capture, gain, n, s.sweepLength, work);
        std::copy(work.begin(), work.begin() + static_cast<long>(m_windowedFrames),
                  windowed.begin());
        RealFft(work.data(), n);
    };
    const double gainA = s.captureGain * s.channelATrim;
    // The channels are independent until the bins: B is transformed beside A on the pool.
    WorkerPool::Shared().Run(2, [&](int share) {
        if (share == 0) {
            channel(captureA, gainA, m_a, m_windowedA);
        } else {
            channel(captureB, s.captureGain, m_b, m_windowedB);
        }
    });
}

void ImpedanceComputation::Impedance(const ImpedanceSettings& s, const ImpedanceArrays& curve,
                                     const ImpedanceArrays& leads, double* scopeRing,
                                     std::size_t ringCapacity) {
    const std::size_t n = s.fftLength;
    // The scope ring takes the windowed channels, divided back by the capture gain, beside the
    // bins, on the pool.
    const auto fillRing = [&] {
        const std::size_t frames = std::min(m_windowedFrames, ringCapacity / 2);
        const double toVolts = 1.0 / s.captureGain;
        for (std::size_t i = 0; i < frames; ++i) {
            scopeRing[2 * i] = m_windowedA[i] * toVolts;
            scopeRing[2 * i + 1] = m_windowedB[i] * toVolts;
        }
    };
    const auto computeBins = [&] {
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
            const double scale = 2 / (wRe * wRe + wIm * wIm);
            const double re = factor * ((wRe * bRe + wIm * bIm) * scale - seriesResistance);
            const double im = factor * (wRe * bIm - wIm * bRe) * scale;
            curve.magnitude[k] = std::sqrt(re * re + im * im);
            curve.phase[k] = PhaseAngle(im, re);
            curve.resistance[k] = re;
            curve.reactance[k] = im;
        }

        if (s.captureTestLeads) {
            // Above the measured band the leads were not measured: they keep the band top's value.
            const auto top = static_cast<std::size_t>(kBandTop * static_cast<double>(bins));
            for (const auto& [from, to] :
                 {std::pair{curve.magnitude, leads.magnitude}, std::pair{curve.phase, leads.phase},
                  std::pair{curve.resistance, leads.resistance},
                  std::pair{curve.reactance, leads.reactance}}) {
                std::copy(from, from + top, to);
                std::fill(to + top, to + bins, from[top - 1]);
            }
            leads.magnitude[0] = 0.0;
            leads.resistance[0] = 0.0;
            m_smoothers.Box(leads.magnitude, bins, 10);
            m_smoothers.Box(leads.phase, bins, 10);
            leads.magnitude[0] = 0.0;
            leads.resistance[0] = 0.0;
        } else if (s.correctTestLeads) {
            for (std::size_t k = 0; k < bins; ++k) {
                const double re = curve.resistance[k] - leads.resistance[k];
                const double im = curve.reactance[k] - leads.reactance[k];
                curve.resistance[k] = re;
                curve.reactance[k] = im;
                curve.magnitude[k] = std::sqrt(re * re + im * im);
                curve.phase[k] = PhaseAngle(im, re);
            }
        }
    };
    WorkerPool::Shared().Run(2, [&](int share) { share == 0 ? computeBins() : fillRing(); });
}

Resonance ImpedanceComputation::PostProcess(const ImpedanceSettings& s,
                                            const ImpedanceArrays& curve, double df) {
    const std::size_t bins = s.fftLength / 2;

    // A sweep may come out whole turns away from the principal phase.
    double mean = 0.0;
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

    const Resonance resonance = m_resonance.Find(curve.magnitude, bins, df);
    if (!s.smoothing) {
        return resonance;
    }
    const double peak =
        resonance.coarseBin == 0 && resonance.coarseValue == 0.0 ? 50.0 : resonance.coarseValue;
    const auto bandTop = static_cast<std::size_t>(kBandTop * static_cast<double>(bins));
    if (s.topBandSmoothing) {
        const std::size_t topBand = bins / static_cast<std::size_t>(std::max(s.topBandDivisor, 1));
        for (double* values : {curve.magnitude, curve.phase}) {
            const double spikeOffset = values == curve.phase ? Smoothers::kOffset : 0.0;
            if (s.spikeRemoval) {
                Smoothers::RemoveSpikes(values, bins, topBand, s.spikeDistance, s.spikeRatio,
                                        spikeOffset);
            }
            m_smoothers.FractionalOctave(values, bins, s.topBandWidth, topBand, bandTop);
            if (s.spikeRemoval) {
                Smoothers::RemoveSpikes(values, bins, topBand, s.spikeDistance, s.spikeRatio,
                                        spikeOffset);
            }
        }
    }
    // Very high impedance peaks are narrower in octaves; smooth them less.
    double width = s.smoothingWidth;
    if (peak > 300.0) {
        width = 0.1;
    }
    if (peak > 600.0) {
        width = 0.2;
    }
    // The general smoothing never spans more than a twentieth of the resonance's own width:
    // wider, it flattens the peak (Zmax and Qms then read low, the more so the higher Qms). A
    // twentieth, with the whole bins the window takes, lowers the peak by about 0.2 %.
    // A peak only a few dozen bins wide is left unsmoothed: even the smoother's narrowest
    // window of three bins would take percents off it.
    if (resonance.coarseBin > 0) {
        std::size_t widthBins = 0;
        const double octaves =
            PeakWidthOctaves(curve.magnitude, bins, resonance.coarseBin, widthBins);
        width = widthBins < kFewestSmoothedPeakBins ? 0.0 : std::min(width, octaves / 20);
    }
    m_smoothers.FractionalOctave(curve.magnitude, bins, width, 0, bandTop);
    m_smoothers.FractionalOctave(curve.phase, bins, width, 0, bandTop);
    return resonance;
}

} // namespace kivo
