#include "SweepInspector.h"

#include "RealFft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kivo {
namespace {

// Bins summed per band at most: the sweep's spectrum is smooth enough that an even sample of
// them gives every band's level to a few hundredths of a decibel, at a small cost.
constexpr std::size_t kBinsPerBand = 512;
// Bin pairs whose phase steps give the sweep's delay: the loud middle of the band.
constexpr std::size_t kAlignmentPairs = 256;
constexpr double kAlignmentLowHz = 200.0;
constexpr double kAlignmentHighHz = 4000.0;
// Bins averaged for the sweep's group delay at each end of the analysed band.
constexpr std::size_t kDelayBins = 16;
constexpr std::array<double, 2> kMainsHz = {50.0, 60.0};
constexpr int kHumHarmonics = 3;
// A mains line counts as hum when its power stands this many times above the noise beside it.
constexpr double kHumAboveFloor = 10.0;
// The lowest bin of the silence's spectrum that the high-pass leaves as it was (23 Hz at 48 kHz).
constexpr std::size_t kLowestFloorBin = 2;

std::complex<double> Bin(const double* spectrum, std::size_t n, std::size_t k) {
    return {spectrum[k], k == 0 || k == n / 2 ? 0.0 : spectrum[n - k]};
}

double Decibels(double ratio) {
    return ratio > 0 ? 10 * std::log10(ratio) : -300.0;
}

// The phase step between bins k and k + 1 of x, as a delay in frames of a transform of length n
// (between 0 and n).
double DelayFromStep(std::complex<double> step, std::size_t n) {
    double delay = -std::arg(step) * static_cast<double>(n) / (2 * std::numbers::pi);
    if (delay < 0) {
        delay += static_cast<double>(n);
    }
    return delay;
}

} // namespace

SweepInspector::SweepInspector()
    : m_reference(ImpedanceComputation::kWorkLength, 0.0)
    , m_played(ImpedanceComputation::kWorkLength, 0.0)
    , m_filtered(kNoiseFrames + kNoiseSettleFrames, 0.0)
    , m_segment(kNoiseFrames, 0.0)
    , m_segmentWindow(kNoiseFrames, 0.0)
    , m_segmentPower(kNoiseFrames / 2 + 1, 0.0) {
    for (std::size_t i = 0; i < kNoiseFrames; ++i) {
        m_segmentWindow[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                                  static_cast<double>(kNoiseFrames));
    }
}

std::complex<double> SweepInspector::ReferenceBin(std::size_t k) const {
    return Bin(m_reference.data(), m_settings.fftLength, k);
}

void SweepInspector::LayOutBands(const ImpedanceSettings& settings, double sampleRate) {
    const std::size_t n = settings.fftLength;
    const double df = sampleRate / static_cast<double>(n);
    const double top =
        std::min(kHighestFrequencyHz, ImpedanceComputation::kBandTop * sampleRate / 2);
    for (std::size_t b = 0; b < SweepQuality::kBands; ++b) {
        Band& band = m_bands[b];
        band.lowHz = kLowestBandEdgeHz * std::pow(2.0, static_cast<double>(b));
        band.highHz = b + 1 == SweepQuality::kBands ? top : 2 * band.lowHz;
        band.first = static_cast<std::size_t>(std::ceil(band.lowHz / df));
        band.end = std::max(band.first + 1, static_cast<std::size_t>(band.highHz / df));
        band.stride = std::max<std::size_t>(1, (band.end - band.first) / kBinsPerBand);
    }
    m_alignmentBins.resize(kAlignmentPairs);
    const double low = kAlignmentLowHz / df;
    const double step = (kAlignmentHighHz - kAlignmentLowHz) / df / kAlignmentPairs;
    for (std::size_t i = 0; i < kAlignmentPairs; ++i) {
        m_alignmentBins[i] = static_cast<std::size_t>(low + step * static_cast<double>(i));
    }
}

void SweepInspector::Prepare(std::span<const double> played, double channelBGain,
                             const ImpedanceSettings& settings, double sampleRate) {
    m_prepared = false;
    m_silence = Noise{};
    const std::size_t n = settings.fftLength;
    if (played.size() < settings.sweepLength || n > ImpedanceComputation::kWorkLength / 2 ||
        !(sampleRate > 0)) {
        return;
    }
    m_settings = settings;
    m_sampleRate = sampleRate;
    LayOutBands(settings, sampleRate);
    ImpedanceComputation::PrepareChannel(played.data(), channelBGain * settings.captureGain, n,
                                         settings.sweepLength, m_reference);
    RealFft(m_reference.data(), n);
    for (Band& band : m_bands) {
        band.referenceEnergy = 0.0;
        for (std::size_t k = band.first; k < band.end; k += band.stride) {
            band.referenceEnergy += std::norm(ReferenceBin(k));
        }
    }
    const auto groupDelay = [&](double hz) {
        const auto first = static_cast<std::size_t>(hz * static_cast<double>(n) / sampleRate);
        std::complex<double> sum = 0.0;
        for (std::size_t k = first; k < first + kDelayBins; ++k) {
            sum += ReferenceBin(k + 1) * std::conj(ReferenceBin(k));
        }
        return DelayFromStep(sum, n);
    };
    m_lowDelay = groupDelay(m_bands.front().lowHz);
    m_highDelay = groupDelay(m_bands.back().highHz -
                             static_cast<double>(kDelayBins) * sampleRate / static_cast<double>(n));

    // The noise is measured before the sweep reaches a few hertz.
    m_onset =
        groupDelay(kNoiseBeforeHz) + static_cast<double>(ImpedanceComputation::kAnalysisStart);
    std::copy(played.begin(), played.begin() + static_cast<long>(settings.sweepLength),
              m_played.begin());
    double peak = 0.0;
    for (const double sample : played) {
        peak = std::max(peak, std::fabs(sample));
    }
    m_windowEnergy = ImpedanceComputation::WindowEnergy(n, settings.sweepLength);
    m_windowSum = ImpedanceComputation::WindowSum(n, settings.sweepLength);
    m_prepared = peak > 0;
}

std::size_t SweepInspector::SilenceEnd() const {
    return m_onset > kNoiseGuardFrames ? static_cast<std::size_t>(m_onset) - kNoiseGuardFrames : 0;
}

void SweepInspector::MeasureSilence(const Capture& capture) {
    if (m_prepared && !m_silence.measured) {
        m_silence = MeasureNoise(capture, m_onset, 0.0);
    }
}

double SweepInspector::Lag(const double* b) const {
    const std::size_t n = m_settings.fftLength;
    std::complex<double> sum = 0.0;
    for (const std::size_t k : m_alignmentBins) {
        const std::complex<double> x0 = Bin(b, n, k) * std::conj(ReferenceBin(k));
        const std::complex<double> x1 = Bin(b, n, k + 1) * std::conj(ReferenceBin(k + 1));
        sum += x1 * std::conj(x0);
    }
    double lag = DelayFromStep(sum, n);
    if (lag > static_cast<double>(n) / 2) {
        lag -= static_cast<double>(n);
    }
    return lag;
}

// y = x minus its least-squares fit by a constant and by the played signal p: what of a capture
// is neither the converter's offset nor the sweep (in the silence before the sweep, the played
// signal's steady sub-hertz content). Returns the constant.
double RemoveOffsetAndSweep(const double* x, const double* p, std::size_t n, double* y) {
    double sumX = 0.0;
    double sumP = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sumX += x[i];
        sumP += p[i];
    }
    const double meanX = sumX / static_cast<double>(n);
    const double meanP = sumP / static_cast<double>(n);
    double cross = 0.0;
    double power = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        cross += (x[i] - meanX) * (p[i] - meanP);
        power += (p[i] - meanP) * (p[i] - meanP);
    }
    const double gain = power > 0 ? cross / power : 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        y[i] = (x[i] - meanX) - gain * (p[i] - meanP);
    }
    return meanX - gain * meanP;
}

// A second-order high-pass section (Butterworth pair by the bilinear transform).
struct HighPassSection {
    double b0, b1, b2, a1, a2;
    HighPassSection(double cornerHz, double q, double sampleRate) {
        const double w = std::tan(std::numbers::pi * cornerHz / sampleRate);
        const double norm = 1.0 / (1.0 + w / q + w * w);
        b0 = norm;
        b1 = -2.0 * norm;
        b2 = norm;
        a1 = 2.0 * (w * w - 1.0) * norm;
        a2 = (1.0 - w / q + w * w) * norm;
    }
    void Run(double* x, std::size_t n) const {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double y = b0 * x[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x[i];
            y2 = y1;
            y1 = y;
            x[i] = y;
        }
    }
};

SweepInspector::Noise SweepInspector::MeasureNoise(const Capture& capture, double onset,
                                                   double lag) {
    Noise noise;
    const std::size_t length = kNoiseFrames;
    const std::size_t span = length + kNoiseSettleFrames;
    // The span in capture frames, and where the played signal lines up with its start.
    const double end = onset - static_cast<double>(kNoiseGuardFrames);
    const double start = end - static_cast<double>(span);
    const double playedStart = start - lag;
    if (!(start >= 0 && playedStart >= 0 && end <= static_cast<double>(capture.recordedFrames))) {
        return noise; // the sweep began too early for a silence before it
    }
    const auto first = static_cast<std::size_t>(start);
    const double* played = m_played.data() + static_cast<std::size_t>(std::lround(playedStart));
    const double segmentDf = m_sampleRate / static_cast<double>(length);
    double windowEnergy = 0.0;
    for (const double w : m_segmentWindow) {
        windowEnergy += w * w;
    }
    // A bin's power of white noise of unit variance, in the segment and in the analysis.
    const auto segmentUnit = windowEnergy / (static_cast<double>(length) * length);
    const double n = static_cast<double>(m_settings.fftLength);
    const double gain = m_settings.captureGain;
    const double analysisUnit = gain * gain * m_windowEnergy / (n * n);
    // A steady tone of amplitude 1 leaves half the Hann window's mean (0.5) in its bin.
    const double segmentTone = 0.25;
    // Four poles at 15 Hz take out what of the sweep's slowest start is left, far below the
    // lowest band.
    const HighPassSection lowerPoles(kNoiseHighPassHz, 0.5411961, m_sampleRate);
    const HighPassSection upperPoles(kNoiseHighPassHz, 1.3065630, m_sampleRate);

    std::array<double, kMainsHz.size()> humPower{};
    for (const double* channel : {capture.a, capture.b}) {
        const double offset =
            RemoveOffsetAndSweep(channel + first, played, span, m_filtered.data());
        // Channel B follows what was played exactly, so its fit leaves the converter's offset
        // alone; channel A follows the device, which a single gain only approximates.
        if (channel == capture.b) {
            noise.dcPercent = 100 * std::fabs(offset) / capture.fullScale;
        }
        lowerPoles.Run(m_filtered.data(), span);
        upperPoles.Run(m_filtered.data(), span);
        for (std::size_t i = 0; i < length; ++i) {
            m_segment[i] = m_filtered[kNoiseSettleFrames + i] * m_segmentWindow[i];
        }
        RealFft(m_segment.data(), length);
        for (std::size_t k = 0; k <= length / 2; ++k) {
            m_segmentPower[k] = std::norm(Bin(m_segment.data(), length, k));
        }
        // The noise in the measured band, from the bins both sides of the spectrum share.
        double bandPower = 0.0;
        for (std::size_t b = 0; b < SweepQuality::kBands; ++b) {
            const auto low = static_cast<std::size_t>(std::ceil(m_bands[b].lowHz / segmentDf));
            const auto high = std::max(
                low, std::min(static_cast<std::size_t>(m_bands[b].highHz / segmentDf), length / 2));
            double sum = 0.0;
            for (std::size_t k = low; k <= high; ++k) {
                sum += m_segmentPower[k];
            }
            const double variance = sum / static_cast<double>(high - low + 1) / segmentUnit;
            noise.perBin[b] += variance * analysisUnit;
            bandPower += 2 * sum;
        }
        noise.rms = std::max(noise.rms, std::sqrt(bandPower / (windowEnergy / length)));
        for (std::size_t m = 0; m < kMainsHz.size(); ++m) {
            for (int h = 1; h <= kHumHarmonics; ++h) {
                const auto centre =
                    static_cast<std::size_t>(std::lround(h * kMainsHz[m] / segmentDf));
                if (centre < 2 || centre + 6 > length / 2) {
                    continue; // the segment does not resolve this line at this rate
                }
                double line = 0.0;
                for (std::size_t k = centre - 1; k <= centre + 1; ++k) {
                    line = std::max(line, m_segmentPower[k]);
                }
                // The noise beside the line, which a line must stand clear of to be hum: both
                // sides, so that a sloping floor is not taken for a line, but not the bins the
                // high-pass has taken out below the lowest lines.
                double floor = 0.0;
                int count = 0;
                for (std::size_t d = 3; d <= 6; ++d) {
                    floor += m_segmentPower[centre + d];
                    ++count;
                    if (centre >= d + kLowestFloorBin) {
                        floor += m_segmentPower[centre - d];
                        ++count;
                    }
                }
                floor /= count;
                if (line > kHumAboveFloor * floor) {
                    // The mean square of the tone that leaves this line.
                    humPower[m] += (line - floor) / (segmentTone * segmentTone) / 2;
                }
            }
        }
    }
    const std::size_t loudest = humPower[1] > humPower[0] ? 1 : 0;
    noise.humHz = kMainsHz[loudest];
    noise.humAmplitude = std::sqrt(humPower[loudest] / 2);
    noise.measured = true;
    return noise;
}

SweepQuality SweepInspector::Inspect(const ImpedanceComputation& computation,
                                     const Capture& capture) {
    SweepQuality quality;
    if (!m_prepared) {
        return quality;
    }
    const std::size_t n = m_settings.fftLength;
    const double* a = computation.SpectrumA();
    const double* b = computation.SpectrumB();

    const double lag = Lag(b);
    quality.delayMs = 1000 * lag / m_sampleRate;
    const std::size_t windowEnd =
        std::min(m_settings.sweepLength > ImpedanceComputation::kAnalysisStart
                     ? m_settings.sweepLength - ImpedanceComputation::kAnalysisStart
                     : 0,
                 n);
    const double startMargin = m_lowDelay + lag - ImpedanceComputation::kFadeInFrames;
    const double endMargin =
        static_cast<double>(windowEnd - ImpedanceComputation::kFadeOutFrames) - (m_highDelay + lag);
    quality.alignmentMarginMs = 1000 * std::min(startMargin, endMargin) / m_sampleRate;

    // The silence measured while the sweep played holds unless the sweep came so far from
    // where it was expected that the silence was taken in the wrong place.
    const Noise noise = m_silence.measured && std::fabs(lag) < kNoiseGuardFrames / 2
                            ? m_silence
                            : MeasureNoise(capture, m_onset + lag, lag);
    quality.dcOffsetPercent = noise.dcPercent;

    for (std::size_t i = 0; i < SweepQuality::kBands; ++i) {
        const Band& band = m_bands[i];
        double energyA = 0.0;
        double energyB = 0.0;
        double energySum = 0.0;
        double energyDifference = 0.0;
        std::size_t count = 0;
        for (std::size_t k = band.first; k < band.end; k += band.stride, ++count) {
            const std::complex<double> binA = Bin(a, n, k);
            const std::complex<double> binB = Bin(b, n, k);
            energyA += std::norm(binA);
            energyB += std::norm(binB);
            energySum += std::norm(binA + binB);
            energyDifference += std::norm(binB - binA);
        }
        BandQuality& q = quality.bands[i];
        q.centreHz = std::sqrt(band.lowHz * band.highHz);
        q.levelDb = Decibels(energyB / band.referenceEnergy);
        q.channelRatio = energyB > 0 ? std::sqrt(energyA / energyB) : 0.0;
        if (noise.measured && count > 0) {
            const double signal =
                std::min(energySum, energyDifference) / static_cast<double>(count);
            q.snrDb = Decibels(signal / noise.perBin[i]);
        }
    }

    if (noise.measured) {
        // The hum's lines against the signal in the band they fall in.
        const Band& band = m_bands[1];
        double energySum = 0.0;
        double energyDifference = 0.0;
        std::size_t count = 0;
        for (std::size_t k = band.first; k < band.end; k += band.stride, ++count) {
            energySum += std::norm(Bin(a, n, k) + Bin(b, n, k));
            energyDifference += std::norm(Bin(b, n, k) - Bin(a, n, k));
        }
        const double signal = std::min(energySum, energyDifference) / static_cast<double>(count);
        const double toneBin = std::sqrt(2.0) * noise.humAmplitude / 2 * m_windowSum /
                               static_cast<double>(n) * m_settings.captureGain;
        quality.humDb =
            noise.humAmplitude > 0 ? Decibels(toneBin * toneBin / signal) : std::nan("");
        quality.humHz = noise.humHz;
        quality.humDbfs = noise.humAmplitude > 0
                              ? 20 * std::log10(noise.humAmplitude / capture.fullScale)
                              : std::nan("");
        quality.noiseDbfs = 20 * std::log10(std::max(noise.rms / capture.fullScale, 1e-15));
    }
    quality.peakDbfs = 20 * std::log10(std::max(capture.peak / capture.fullScale, 1e-10));
    quality.clippedSamples = capture.clippedSamples;
    quality.measured = true;
    return quality;
}

} // namespace kivo
