#include "JigModel.h"

#include "ConverterBandLimit.h"
#include "dsp/RealFft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kivo::sim {
namespace {

constexpr std::size_t kPartition = 512;
// Long enough for every device here: the slowest decay, a 10000 uF capacitor behind the
// reference resistor, has a time constant of 20 ms, and the kernel spans 1.5 s.
constexpr std::size_t kKernelLength = 65536;
constexpr std::size_t kRingFrames = std::size_t{1} << 20;
// The sampled response of a device that is not band-limited rings before its impulse: a few
// samples for most, and for a lossy (semi-)inductance, whose real and imaginary parts do not
// belong to one causal response, for a good part of a second. The kernel is delayed by up to
// this much (never more than the jig's latency), and channel B with it, so that the ringing is
// kept instead of wrapping to the far end of the kernel.
constexpr std::size_t kLongestPreDelay = 16384;
constexpr std::size_t kShortestPreDelay = 64;
constexpr std::size_t kBandLimitLength = 2048; // the converter filter's taps, a whole partition
constexpr double kDcTimeConstant = 0.2;

// The kernel's delay: as much of the latency as the converter filter leaves, within bounds
// that keep the two delays together as long as the kernel's alone used to be, so that the rest
// of the latency (the buffering a stream's first block waits for) stays as it was.
std::size_t PreDelay(int latencyFrames) {
    const auto latency = static_cast<std::size_t>(std::max(latencyFrames, 0));
    const std::size_t left =
        latency > ConverterBandLimit::kDelay ? latency - ConverterBandLimit::kDelay : 0;
    return std::clamp(left, kShortestPreDelay, kLongestPreDelay - ConverterBandLimit::kDelay);
}

// The converter filter's response on the kernel's frequency grid, bins 0 .. n/2.
std::vector<std::complex<double>> ResponseOnGrid(const std::vector<double>& taps, std::size_t n) {
    std::vector<double> padded(n, 0.0);
    std::copy(taps.begin(), taps.end(), padded.begin());
    RealFft(padded.data(), n); // divides by n
    const auto scale = static_cast<double>(n);
    std::vector<std::complex<double>> response(n / 2 + 1);
    response[0] = scale * padded[0];
    response[n / 2] = scale * padded[n / 2];
    for (std::size_t k = 1; k < n / 2; ++k) {
        response[k] = scale * std::complex<double>(padded[k], padded[n - k]);
    }
    return response;
}
constexpr double kRmsTimeConstant = 0.3;

} // namespace

JigModel::JigModel(std::unique_ptr<DeviceModel> device, JigOptions options, double sampleRate)
    : m_device(std::move(device))
    , m_options(options)
    , m_sampleRate(sampleRate)
    , m_convolver(kPartition, kKernelLength)
    , m_bandLimit(kPartition, kBandLimitLength)
    , m_bandLimitResponse(ResponseOnGrid(ConverterBandLimit::Taps(), kKernelLength))
    , m_response(kPartition)
    , m_limitedB(kPartition)
    , m_preDelay(PreDelay(options.latencyFrames))
    , m_delayedB(m_preDelay, 0.0)
    , m_kernel(kKernelLength)
    , m_ring(2 * kRingFrames, 0.0f)
    , m_noiseState(options.noiseSeed == 0 ? 1 : options.noiseSeed) {
    m_pending.reserve(kPartition);
    m_bandLimit.SetKernel(ConverterBandLimit::Taps());
    RebuildKernel();
    Reset();
}

void JigModel::SetDevice(std::unique_ptr<DeviceModel> device) {
    m_device = std::move(device);
    RebuildKernel();
}

void JigModel::SetOptions(const JigOptions& options) {
    const int latency = m_options.latencyFrames;
    m_options = options;
    m_options.latencyFrames = latency;
    m_noiseState = options.noiseSeed == 0 ? 1 : options.noiseSeed;
    m_spareValid = false;
    RebuildKernel();
}

void JigModel::SetSampleRate(double sampleRate) {
    if (sampleRate != m_sampleRate) {
        m_sampleRate = sampleRate;
        RebuildKernel();
    }
}

void JigModel::Reset() {
    std::fill(m_ring.begin(), m_ring.end(), 0.0f);
    m_playedFrames = 0;
    m_readPosition = 0;
    m_writePosition = LatencyStart();
    m_pending.clear();
    std::fill(m_delayedB.begin(), m_delayedB.end(), 0.0);
    m_delayPosition = 0;
}

std::uint64_t JigModel::LatencyStart() const {
    // The answers come out of the converter filter and the convolution this much late.
    const auto latency = static_cast<std::uint64_t>(std::max(m_options.latencyFrames, 0));
    const std::uint64_t processing = m_preDelay + ConverterBandLimit::kDelay;
    return latency > processing ? latency - processing : 0;
}

void JigModel::AlignInputToOutput() {
    const std::uint64_t start = LatencyStart();
    m_readPosition = m_writePosition > start ? m_writePosition - start : 0;
}

void JigModel::AlignOutputToInput() {
    const std::uint64_t target = m_readPosition + LatencyStart();
    while (m_writePosition < target) {
        Write(0.0f, 0.0f);
    }
}

std::complex<double> JigModel::Transfer(double f) const {
    const std::complex<double> z = m_device->Impedance(f) + m_options.leadResistance;
    return (z - m_options.senseResistance) / (z + m_options.senseResistance);
}

void JigModel::RebuildKernel() {
    // Sample the band-limited transfer function on the kernel's grid and transform back. The
    // converter filter closes the band before the Nyquist frequency, where an inductive device
    // would leave an imaginary part that no real sampled system has; below it the ratio of the
    // two channels is the device itself.
    const std::size_t n = kKernelLength;
    std::vector<double>& spectrum = m_kernel;
    for (std::size_t k = 0; k <= n / 2; ++k) {
        const double f = static_cast<double>(k) * m_sampleRate / static_cast<double>(n);
        const std::complex<double> h =
            Transfer(f) * m_bandLimitResponse[k] / static_cast<double>(n);
        spectrum[k] = h.real();
        if (k != 0 && k != n / 2) {
            spectrum[n - k] = h.imag();
        }
    }
    InverseRealFft(spectrum.data(), n);
    std::rotate(spectrum.begin(), spectrum.end() - static_cast<long>(m_preDelay), spectrum.end());
    m_convolver.SetKernel(spectrum);
}

void JigModel::Write(float a, float b) {
    // An answer for a frame that was already read as silence comes too late and is dropped,
    // so that every later answer still lands on its own frame.
    if (m_writePosition >= m_readPosition) {
        const std::size_t slot = static_cast<std::size_t>(m_writePosition % kRingFrames);
        m_ring[2 * slot] = a;
        m_ring[2 * slot + 1] = b;
    }
    ++m_writePosition;
    // Nobody reads: keep the newest answers and let the oldest go.
    if (m_writePosition > m_readPosition && m_writePosition - m_readPosition > kRingFrames) {
        m_readPosition = m_writePosition - kRingFrames;
    }
}

void JigModel::Rest(double seconds) {
    if (!(seconds > 0)) {
        return;
    }
    m_dcVolts = 0.0;
    m_meanSquare = 0.0;
    if (m_device->Update(OperatingPoint{0.0, 0.0, seconds},
                         m_options.senseResistance + m_options.leadResistance)) {
        RebuildKernel();
    }
}

double JigModel::CaptureTime() const {
    return static_cast<double>(m_readPosition) / m_sampleRate;
}

void JigModel::Play(const float* output, std::size_t frames) {
    const double sign = m_options.invertingOutput ? -1.0 : 1.0;
    const double channelBPerUnit =
        sign * m_options.outputVoltsPerUnit / m_options.inputVoltsPerUnit;
    const double muteAt = m_options.faults.muteOutputAt;
    for (std::size_t i = 0; i < frames; ++i, ++m_playedFrames) {
        const bool pulled =
            muteAt >= 0 && static_cast<double>(m_playedFrames) >= muteAt * m_sampleRate;
        m_pending.push_back(pulled ? 0.0 : static_cast<double>(output[i]) * channelBPerUnit);
        if (m_pending.size() == kPartition) {
            ProcessPartition();
        }
    }
}

void JigModel::ProcessPartition() {
    // The drive as the device sees it, slowly averaged, decides its operating point.
    double sum = 0.0;
    double sumSquares = 0.0;
    for (const double b : m_pending) {
        const double volts = b * m_options.inputVoltsPerUnit;
        sum += volts;
        sumSquares += volts * volts;
    }
    const double duration = static_cast<double>(kPartition) / m_sampleRate;
    const auto follow = [duration](double& state, double target, double timeConstant) {
        state += (target - state) * (1.0 - std::exp(-duration / timeConstant));
    };
    follow(m_dcVolts, sum / static_cast<double>(kPartition), kDcTimeConstant);
    follow(m_meanSquare, sumSquares / static_cast<double>(kPartition), kRmsTimeConstant);
    const double acVolts = std::sqrt(std::max(m_meanSquare - m_dcVolts * m_dcVolts, 0.0));
    if (m_device->Update(OperatingPoint{m_dcVolts, acVolts, duration},
                         m_options.senseResistance + m_options.leadResistance)) {
        RebuildKernel();
    }

    m_convolver.Process(m_pending.data(), m_response.data());
    m_bandLimit.Process(m_pending.data(), m_limitedB.data());
    const double gainA = 1.0 + m_options.gainMismatch;
    for (std::size_t i = 0; i < kPartition; ++i) {
        const double b = m_delayedB[m_delayPosition];
        m_delayedB[m_delayPosition] = m_limitedB[i];
        m_delayPosition = (m_delayPosition + 1) % m_preDelay;
        Write(static_cast<float>(gainA * m_response[i]), static_cast<float>(b));
    }
    m_pending.clear();
}

double JigModel::NextGaussian() {
    if (m_spareValid) {
        m_spareValid = false;
        return m_spare;
    }
    const auto uniform = [this] {
        // xorshift64*: fast, deterministic for a given seed, good enough for noise.
        m_noiseState ^= m_noiseState >> 12;
        m_noiseState ^= m_noiseState << 25;
        m_noiseState ^= m_noiseState >> 27;
        const std::uint64_t value = m_noiseState * 2685821657736338717ULL;
        return (static_cast<double>(value >> 11) + 0.5) * 0x1.0p-53;
    };
    const double radius = std::sqrt(-2.0 * std::log(uniform()));
    const double angle = 2 * std::numbers::pi * uniform();
    m_spare = radius * std::sin(angle);
    m_spareValid = true;
    return radius * std::cos(angle);
}

void JigModel::Capture(float* input, std::size_t frames) {
    const JigFaults& faults = m_options.faults;
    const double humStep = 2 * std::numbers::pi * faults.humFrequency / m_sampleRate;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(m_readPosition) / m_sampleRate;
        double a = 0.0;
        double b = 0.0;
        if (m_readPosition < m_writePosition && !faults.notAJig) {
            const std::size_t slot = static_cast<std::size_t>(m_readPosition % kRingFrames);
            a = m_ring[2 * slot] * (1.0 + faults.gainDrift * t);
            b = m_ring[2 * slot + 1];
        }
        if (faults.swapInputsAt >= 0 && t >= faults.swapInputsAt) {
            std::swap(a, b);
        }
        if (faults.humLevel != 0.0) {
            const double phase = humStep * static_cast<double>(m_readPosition);
            const double hum = faults.humLevel * (std::sin(phase) + std::sin(3 * phase) / 3);
            a += hum;
            b += hum;
        }
        ++m_readPosition;
        if (m_options.disconnected) {
            a = 0.0;
            b = 0.0;
        } else {
            if (m_options.noiseRms > 0) {
                a += m_options.noiseRms * NextGaussian();
                b += m_options.noiseRms * NextGaussian();
            }
            a = faults.inputGain * a + faults.dcOffset;
            b = faults.inputGain * b + faults.dcOffset;
        }
        const double limit = m_options.inputFullScale;
        input[2 * i] = static_cast<float>(std::clamp(a, -limit, limit));
        input[2 * i + 1] = static_cast<float>(std::clamp(b, -limit, limit));
    }
}

} // namespace kivo::sim
