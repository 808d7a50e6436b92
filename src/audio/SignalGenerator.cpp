/*
 * Produces the samples the output callback plays: a sine from a two-term recursion, square,
 * triangle, sawtooth and impulse from a per-sample phase counter, noise from tables built once, or
 * a sweep read from one of two tables. The UI thread prepares everything (Arm or Start,
 * PrepareNoise, BuildSweepTable or LoadSweepTable), and the audio thread only calls FillOutput.
 * The sweep tables are double-buffered: a writer fills the inactive one, then flips
 * m_activeSweepTable with a release store, so readers that load it with acquire see a complete
 * table. Noise and sweep playback share the read position m_tablePosition, which Start resets.
 */
#include "SignalGenerator.h"

#include "dsp/RealFft.h"
#include "state/GeneratorSettings.h"
#include "state/ImpedanceTransform.h"
#include "state/InstrumentFlags.h"
#include "state/Levels.h"
#include "state/StreamState.h"

#include <algorithm>
#include <cmath>

namespace kivo {
namespace {

constexpr double kSquareGain = 0.706;
constexpr double kTriangleGain = 1.2245;
constexpr double kSawtoothGain = 1.235;
constexpr double kImpulseGain = 3.201;
constexpr double kPinkGain = 0.414;
constexpr double kWhiteGain = 1.2481;
constexpr double kSweepGain = 1.966;

// Accepts only the powers of two from 4096 to 262144; BuildSweepTable substitutes a fallback
// length for any other request.
bool IsSweepLength(int n) {
    switch (n) {
    case 4096:
    case 8192:
    case 16384:
    case 32768:
    case 65536:
    case 131072:
    case 262144:
        return true;
    default:
        return false;
    }
}

// The last guard before the converter: a non-number plays as silence and nothing goes beyond
// full scale, whatever a level, offset or file said.
float Guarded(double value) noexcept {
    // Written as a negated range test so that NaN, for which every comparison is false, lands here
    // too: 1.3 gives 1.0f, -inf gives -1.0f, and NaN is neither above 1 nor below -1, so it gives
    // 0.0f.
    if (!(value >= -1.0 && value <= 1.0)) {
        return value > 1.0 ? 1.0f : value < -1.0 ? -1.0f : 0.0f;
    }
    return static_cast<float>(value);
}

} // namespace

// Both sweep tables and the reference are allocated at full size here, so later loads and builds
// only overwrite elements and never reallocate memory the callback may be reading.
SignalGenerator::SignalGenerator(const InstrumentFlags& flags, GeneratorSettings& settings,
                                 const StreamState& stream, std::uint32_t seed)
    : m_flags(flags)
    , m_settings(settings)
    , m_stream(stream)
    , m_seed(seed)
    , m_sweepTables{std::vector<double>(kMaxSweepLength, 0.0),
                    std::vector<double>(kMaxSweepLength, 0.0)}
    , m_sweepReference(kMaxSweepLength, 0.0) {}

void SignalGenerator::PrepareNoise() {
    // The acquire load pairs with the release store at the end, so the tables are built at most
    // once per object and never rebuilt.
    if (m_noiseReady.load(std::memory_order_acquire)) {
        return;
    }
    m_white.resize(kNoiseRows * kNoiseRowLength);
    m_pink.resize(kNoiseRows * kNoiseRowLength);
    // A 0..32767 source as the C library's rand() has always been on the instrument's platform.
    std::uint32_t random = m_seed;
    for (double& value : m_white) {
        // One linear congruential step; bits 16 to 30 give r in 0..32767, so value runs from
        // -32768/32767 (about -1.00003) at r = 0 to 32766/32767 at r = 32767.
        random = random * 214013u + 2531011u;
        const auto r = static_cast<int>((random >> 16) & 0x7FFF);
        value = 2.0 * (r - 16384) / 32767.0;
    }
    // The pink table is the white one through a seven-state pink filter, sample by sample.
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    // The filter runs straight through all rows, so a row boundary is not a filter restart. b6 is
    // assigned after it is summed, so each output uses the previous sample's b6 term.
    for (std::size_t k = 0; k < m_white.size(); ++k) {
        const double w = m_white[k];
        b0 = 0.99886 * b0 + 0.0555179 * w;
        b1 = 0.99332 * b1 + 0.0750759 * w;
        b2 = 0.969 * b2 + 0.153852 * w;
        b3 = 0.8665 * b3 + 0.3104856 * w;
        b4 = 0.55 * b4 + 0.5329522 * w;
        b5 = -0.7616 * b5 - 0.016898 * w;
        m_pink[k] = b0 + b1 + b2 + b3 + b4 + b5 + b6 + 0.5362 * w;
        b6 = 0.115926 * w;
    }
    m_noiseReady.store(true, std::memory_order_release);
}

const double* SignalGenerator::SweepTable() const {
    return m_sweepTables[static_cast<std::size_t>(m_activeSweepTable.load())].data();
}

// Writes only the inactive table and flips the index after the copy, padding, and length are done.
// Input longer than kMaxSweepLength is cut to it. A 5000-sample input leaves entries 5000 onward
// at zero and records length 5000.
void SignalGenerator::LoadSweepTable(std::span<const double> samples) {
    const auto inactive = static_cast<std::size_t>(1 - m_activeSweepTable.load());
    std::vector<double>& table = m_sweepTables[inactive];
    const std::size_t n = std::min(samples.size(), kMaxSweepLength);
    std::copy_n(samples.begin(), n, table.begin());
    std::fill(table.begin() + static_cast<long>(n), table.end(), 0.0);
    m_sweepTableLengths[inactive] = n;
    m_activeSweepTable.store(1 - m_activeSweepTable.load(), std::memory_order_release);
}

// Sets every entry of both tables and the reference, but leaves the recorded table lengths as they
// were.
void SignalGenerator::FillSweepTables(double value) {
    for (std::vector<double>& table : m_sweepTables) {
        std::fill(table.begin(), table.end(), value);
    }
    std::fill(m_sweepReference.begin(), m_sweepReference.end(), value);
}

// Copies the UI's levels and sweep lengths into m_snapshot so the callback reads fixed values.
// Each length is clamped to 0..kMaxSweepLength, so a negative setting plays as 0.
void SignalGenerator::Arm() {
    const int shape = m_settings.waveform.load();
    if (shape == waveform::PinkNoise || shape == waveform::WhiteNoise) {
        PrepareNoise();
    }
    m_snapshot.generatorAmplitude = m_settings.generatorAmplitude;
    m_snapshot.sweepAmplitude = m_settings.sweepAmplitude;
    const auto length = [](int samples) {
        return static_cast<std::size_t>(std::clamp(samples, 0, static_cast<int>(kMaxSweepLength)));
    };
    m_snapshot.impedanceSweepLength = length(m_stream.impedanceSweepLength);
    m_snapshot.symmetrySweepLength = length(m_stream.symmetrySweepLength);
    m_snapshot.linearitySweepLength = length(m_stream.linearitySweepLength);
    m_amplitude = static_cast<float>(m_snapshot.generatorAmplitude);
}

void SignalGenerator::Start() {
    Arm();
    m_phaseCounter = 0.0;
    m_generatorRate = static_cast<double>(m_stream.outputRate);
    // A frequency the rate cannot carry (or none at all) plays as silence rather than as
    // a division by zero.
    const double frequency = m_settings.generatorFrequency;
    // At a 48000 Hz rate, 1000 Hz gives a period of 48 samples. 30000 Hz is above 24000, so omega
    // becomes 0 and the sine recursion below stays at 0.
    const bool playable = frequency > 0 && frequency <= m_generatorRate / 2;
    m_period = playable ? m_generatorRate / frequency : 1.0;
    const int shape = m_settings.waveform.load();
    // Below rate/32, square and impulse periods are cut to an even whole number and triangle
    // periods to a whole number. For example, 48000/700 = 68.57 becomes 68. An even count lets a
    // 0.5 duty cycle split the period into two whole halves.
    if (playable && frequency < m_generatorRate / 32) {
        if (shape == waveform::Square || shape == waveform::Impulse) {
            m_period = 2 * std::trunc(m_period / 2); // an even whole number of samples
        } else if (shape == waveform::Triangle) {
            m_period = std::trunc(m_period);
        }
    }
    const double pi = 4 * std::atan(1.0);
    m_omega = playable ? 2 * pi * frequency / m_generatorRate : 0.0;
    ResetTablePosition();
    m_sineCoefficient = 2 * std::cos(m_omega);
    // So that the recursion yields amplitude x sin((k + 1) omega) for k = 0, 1, 2, ...
    m_beforePreviousSine = -m_snapshot.generatorAmplitude * std::sin(m_omega);
    m_previousSine = 0.0;
}

// With both recursion states at zero, the sine recursion yields only zeros until Start seeds it
// again.
void SignalGenerator::ClearStagingBuffer() {
    m_previousSine = 0.0;
    m_beforePreviousSine = 0.0;
}

void SignalGenerator::FillOutput(float* out, std::size_t n) noexcept {
    // A generator that is switched off, or a stream whose input is not running, gets a block of
    // silence.
    if (!m_flags.generatorOn.load(std::memory_order_acquire) ||
        !m_flags.inputRunning.load(std::memory_order_acquire)) {
        std::fill(out, out + n, 0.0f);
        return;
    }
    const int shape = m_settings.waveform.load(std::memory_order_acquire);
    const bool sweep = shape == waveform::Sweep || shape == waveform::SweepOnce;
    // The sine recursion advances for every non-sweep shape, writing output only for Sine. A later
    // switch to Sine therefore continues from the running phase instead of restarting it.
    if (!sweep) {
        FillSine(out, n, shape == waveform::Sine);
    }
    switch (shape) {
    case waveform::Sine:
        break;
    case waveform::Square:
    case waveform::Triangle:
    case waveform::Sawtooth:
    case waveform::Impulse:
        FillPeriodic(out, n, shape);
        break;
    case waveform::PinkNoise:
    case waveform::WhiteNoise:
        // The tables are made on the UI thread before a noise waveform is chosen or played.
        if (m_noiseReady.load(std::memory_order_acquire)) {
            shape == waveform::PinkNoise ? FillNoise(out, n, m_pink, kPinkGain)
                                         : FillNoise(out, n, m_white, kWhiteGain);
        } else {
            std::fill(out, out + n, 0.0f);
        }
        break;
    case waveform::Sweep:
    case waveform::SweepOnce:
        FillSweep(out, n, shape == waveform::SweepOnce);
        break;
    default:
        std::fill(out, out + n, 0.0f);
        break;
    }
}

void SignalGenerator::FillSine(float* out, std::size_t n, bool emit) noexcept {
    const double c = m_sineCoefficient;
    const double dc = m_settings.dcOffset.load(std::memory_order_relaxed);
    double previous = m_previousSine;
    double beforePrevious = m_beforePreviousSine;
    for (std::size_t k = 0; k < n; ++k) {
        // s = 2cos(omega) x previous - beforePrevious. From the seed in Start (previous 0,
        // beforePrevious -A sin omega), the first output is A sin omega and the next is 2cos omega
        // x A sin omega = A sin 2omega.
        const double s = c * previous - beforePrevious;
        beforePrevious = previous;
        previous = s;
        if (emit) {
            out[k] = Guarded(s + dc);
        }
    }
    // The state is written back so that the next block continues the same wave.
    m_previousSine = previous;
    m_beforePreviousSine = beforePrevious;
}

void SignalGenerator::FillPeriodic(float* out, std::size_t n, int shape) noexcept {
    const double amplitude = m_amplitude;
    const double dc = m_settings.dcOffset.load(std::memory_order_relaxed);
    const double period = m_period;
    const double duty = m_settings.squareDutyCycle.load(std::memory_order_relaxed);
    for (std::size_t k = 0; k < n; ++k) {
        // x is the fraction of the period already played. m_phaseCounter persists between blocks
        // and is reset only by Start or by the wrap below.
        const double x = m_phaseCounter / period;
        double value = 0.0;
        switch (shape) {
        case waveform::Square: {
            const double level = kSquareGain * amplitude;
            value = m_phaseCounter < duty * period ? level : -level;
            break;
        }
        case waveform::Triangle: {
            const double m = kTriangleGain * amplitude;
            // The triangle rises to m at x = 0.25, falls through 0 at x = 0.5 to -m at x = 0.75,
            // and climbs back toward 0.
            value = x <= 0.25   ? 4 * m * x
                    : x <= 0.75 ? m - 4 * m * (x - 0.25)
                                : 4 * m * (x - 0.75) - m;
            break;
        }
        case waveform::Sawtooth:
            value = x == 0.0 ? 0.0 : (2 * x - 1) * kSawtoothGain * amplitude;
            break;
        default: // impulse: one per period
            // The impulse fires when the counter equals 1.0, so each cycle's pulse comes one
            // sample after the wrap.
            value = m_phaseCounter == 1.0 ? kImpulseGain * amplitude : 0.0;
            break;
        }
        out[k] = Guarded(value + dc);
        m_phaseCounter += 1.0;
        const bool squareLike = shape == waveform::Square || shape == waveform::Triangle;
        // Square and triangle wrap when the counter reaches the period. Sawtooth and impulse wrap
        // at period - 1, so with a period of 48 their counter takes the values 0..46.
        if (squareLike ? m_phaseCounter >= period : m_phaseCounter >= period - 1) {
            m_phaseCounter = 0.0;
        }
    }
}

void SignalGenerator::FillNoise(float* out, std::size_t n, const std::vector<double>& table,
                                double gain) noexcept {
    const double scale = static_cast<double>(m_amplitude) * gain;
    const double dc = m_settings.dcOffset.load(std::memory_order_relaxed);
    std::size_t position = m_tablePosition.load(std::memory_order_relaxed);
    for (std::size_t k = 0; k < n; ++k) {
        // Blocks that do not divide a row continue in the next row instead of reading past it.
        if (position >= kNoiseRowLength) {
            position = 0;
            m_noiseRow = (m_noiseRow + 1) % kNoiseRows;
        }
        out[k] = Guarded(scale * table[m_noiseRow * kNoiseRowLength + position] + dc);
        ++position;
    }
    // Wrapping again after the loop keeps the stored position below kNoiseRowLength for the next
    // block.
    if (position >= kNoiseRowLength) {
        position = 0;
        m_noiseRow = (m_noiseRow + 1) % kNoiseRows;
    }
    m_tablePosition.store(position, std::memory_order_relaxed);
}

// In the three procedure modes the play length comes from the snapshot; every other mode plays the
// table's own length. In SymmetryTest with once set, 65536 becomes 65536 + 6553 = 72089. The final
// min keeps every index within the allocated table, whose entries beyond the loaded length are
// zero.
std::size_t SignalGenerator::SweepPlayLength(bool once, std::size_t tableLength) const noexcept {
    std::size_t length = tableLength;
    switch (m_flags.Mode()) {
    case AnalyzerMode::ImpedanceAnalyzer:
        length = m_snapshot.impedanceSweepLength;
        break;
    case AnalyzerMode::SymmetryTest:
        length = once ? m_snapshot.symmetrySweepLength + m_snapshot.symmetrySweepLength / 10
                      : m_snapshot.symmetrySweepLength;
        break;
    case AnalyzerMode::LinearityTest:
        length = m_snapshot.linearitySweepLength;
        break;
    default:
        break;
    }
    return std::min(length, kMaxSweepLength);
}

// A one-shot sweep leaves dc at the SweepShape's default, so the DC offset is added only to
// repeating sweeps.
SignalGenerator::SweepShape SignalGenerator::CurrentSweepShape(bool once) const noexcept {
    const auto active =
        static_cast<std::size_t>(m_activeSweepTable.load(std::memory_order_acquire));
    SweepShape shape;
    shape.table = m_sweepTables[active].data();
    shape.length = SweepPlayLength(once, m_sweepTableLengths[active]);
    if (once) {
        shape.amplitude = kSweepGain * m_snapshot.generatorAmplitude;
    } else {
        // The Linearity test plays its sweeps at the generator's level.
        const double level = m_flags.Mode() == AnalyzerMode::LinearityTest
                                 ? m_snapshot.generatorAmplitude
                                 : m_snapshot.sweepAmplitude;
        shape.amplitude = kSweepGain * level;
        shape.dc = m_settings.dcOffset.load(std::memory_order_relaxed);
    }
    return shape;
}

void SignalGenerator::FillSweep(float* out, std::size_t n, bool once) noexcept {
    const SweepShape shape = CurrentSweepShape(once);
    std::size_t position = m_tablePosition.load(std::memory_order_relaxed);
    const bool played = m_sweepPlayed.load(std::memory_order_acquire);
    for (std::size_t k = 0; k < n; ++k, ++position) {
        // Once m_sweepPlayed is set, every sample is just the guarded offset. Past its length,
        // Sample also returns only dc.
        out[k] = played ? Guarded(shape.dc) : shape.Sample(position);
    }
    if (once) {
        if (position >= shape.length) {
            position = 0;
            m_sweepPlayed.store(true, std::memory_order_release);
        }
    } else if (static_cast<double>(position) >= 1.1 * static_cast<double>(shape.length)) {
        // Outside procedures the sweep repeats after a gap of a tenth of its length; during a
        // procedure it plays once.
        position = 0;
        if (m_flags.sweepInProgress.load(std::memory_order_acquire)) {
            m_sweepPlayed.store(true, std::memory_order_release);
        }
    }
    m_tablePosition.store(position, std::memory_order_relaxed);
}

// Renders the shape FillSweep would play, starting at position 0, with no gap and no played flag.
void SignalGenerator::RenderSweep(std::span<double> out) const {
    const SweepShape shape = CurrentSweepShape(m_settings.waveform.load() == waveform::SweepOnce);
    for (std::size_t k = 0; k < out.size(); ++k) {
        out[k] = shape.Sample(k);
    }
}

float SignalGenerator::SweepShape::Sample(std::size_t position) const noexcept {
    return Guarded(position < length ? amplitude * table[position] + dc : dc);
}

void SignalGenerator::BuildSweepTable() {
    const int requested = m_settings.sweepLength;
    const int fallback =
        IsSweepLength(m_stream.impedanceFftLength) ? m_stream.impedanceFftLength : kFftLength;
    const auto n = static_cast<std::size_t>(IsSweepLength(requested) ? requested : fallback);
    const double fs = static_cast<double>(m_stream.outputRate);
    const double duration = static_cast<double>(n) / fs;
    const double df = fs / static_cast<double>(n);

    // The drive is divided by sqrt(n), so doubling the length lowers each spectral bin by a factor
    // of sqrt 2.
    double b = m_sweepDrive / std::sqrt(static_cast<double>(n));
    if (m_flags.sweepInProgress.load()) {
        b *= 0.85 * 14.142135623730951;
    }
    // At 48000 Hz this multiplies the level by sqrt(0.5), about 0.707; at 96000 Hz it leaves it
    // unchanged.
    b *= std::sqrt(fs / 96000.0);
    if (m_flags.Mode() == AnalyzerMode::Oscilloscope &&
        m_settings.waveform.load() == waveform::Sweep) {
        b *= 10;
    }

    // A group delay growing with the logarithm of frequency: 1 Hz at 0.2 T, fs/2 - 1 at 0.93 T.
    const double logTop = std::log(fs / 2 - 1);
    const auto groupDelay = [&](double f) {
        return 0.2 * duration + 0.73 * duration * std::log(f) / logTop;
    };
    const std::size_t half = n / 2;
    const auto inactive = static_cast<std::size_t>(1 - m_activeSweepTable.load());
    std::vector<double>& table = m_sweepTables[inactive];
    // The length is stored for the inactive table before the flip, so readers never pair the new
    // table with the old length.
    m_sweepTableLengths[inactive] = n;
    std::vector<double> magnitude(half + 1);
    std::vector<double> phase(half + 1);
    phase[0] = 0.0;
    magnitude[0] = b;
    // The phase is a running sum of -360 x df x group delay, the integral that makes the group
    // delay grow with log f. With n = 65536 at 48000 Hz, df is about 0.732 Hz.
    for (std::size_t j = 1; j <= half; ++j) {
        const double f = static_cast<double>(j) * df;
        // 3 dB per octave down from 0.1 Hz: b x sqrt(0.1 / f).
        magnitude[j] = f <= 0.1 ? b : b * std::pow(1.0 / std::sqrt(2.0), std::log2(f / 0.1));
        phase[j] = phase[j - 1] - 360.0 * df * groupDelay(f);
    }
    // Bring the phase at fs/2 to 0 with a linear phase, so that the spectrum stays real there.
    const double top = std::fmod(phase[half], 360.0);
    const double nyquist = fs / 2;
    for (std::size_t j = 0; j <= half; ++j) {
        // The correction grows linearly from 0 at bin 0 to top at bin half, leaving phase[half] a
        // multiple of 360. A linear phase only shifts the sweep in time.
        phase[j] -= static_cast<double>(j) * df / nyquist * top;
    }
    const double degrees = 4 * std::atan(1.0) / 180.0;
    std::fill(table.begin(), table.end(), 0.0);
    // Real parts go to table[j] and imaginary parts to table[n - j], the layout this code hands to
    // InverseRealFft.
    for (std::size_t j = 1; j < half; ++j) {
        table[j] = magnitude[j] * std::cos(phase[j] * degrees);
        table[n - j] = magnitude[j] * std::sin(phase[j] * degrees);
    }
    // The bins at 0 and n/2 are zeroed, so the sweep carries no DC and nothing at fs/2.
    table[0] = 0.0;
    table[half] = 0.0;
    InverseRealFft(table.data(), n);

    // The reference keeps the first min(fallback, n) samples of the new table, and the rest is
    // zero.
    const std::size_t referenceLength =
        std::min<std::size_t>(static_cast<std::size_t>(fallback), n);
    std::fill(m_sweepReference.begin(), m_sweepReference.end(), 0.0);
    std::copy(table.begin(), table.begin() + static_cast<long>(referenceLength),
              m_sweepReference.begin());
    // Published only after the inverse transform has finished, so the callback never reads a
    // half-built table.
    m_activeSweepTable.store(1 - m_activeSweepTable.load(), std::memory_order_release);
}

} // namespace kivo
