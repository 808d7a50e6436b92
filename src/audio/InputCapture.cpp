/*
 * Receives input blocks on the audio thread and turns them into arrays the UI thread reads.
 * Analyzer blocks pass through the lock-free queue m_liveBlocks. The UI drains that queue into the
 * scope ring and, in oscilloscope mode, into capture array A. Duplex blocks are written straight
 * into the two capture arrays at the shared capture position, with peaks and clip counts kept in
 * atomics. Arm must run before a stream starts: it installs the snapshot of channel count, clip
 * level and scale that both paths read without locking, and it empties the queue.
 */
#include "InputCapture.h"

#include "state/CalibrationState.h"
#include "state/InstrumentFlags.h"
#include "state/ScopeSettings.h"
#include "state/StreamState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace kivo {

// The arrays are allocated once at full length, so the audio thread never allocates.
InputCapture::InputCapture(const InstrumentFlags& flags, StreamState& stream,
                           const ScopeSettings& scope, const CalibrationState& calibration)
    : m_flags(flags)
    , m_stream(stream)
    , m_scope(scope)
    , m_calibration(calibration)
    , m_captureA(ZeroedSamples(kCaptureLength))
    , m_captureB(ZeroedSamples(kCaptureLength))
    , m_scopeRing(ZeroedSamples(kRingCapacity)) {}

void InputCapture::Free::operator()(double* p) const {
    std::free(p);
}

// calloc gives zeroed memory; Free releases it with std::free. A failed allocation throws
// bad_alloc, as new would.
InputCapture::Samples InputCapture::ZeroedSamples(std::size_t count) {
    auto* memory = static_cast<double*>(std::calloc(count, sizeof(double)));
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return Samples(memory);
}

// Resets the peaks and the clip count for a new acquisition. The queue is cleared here, so no
// stream may be pushing at this point.
void InputCapture::Arm(const CaptureSnapshot& snapshot) {
    m_snapshot = snapshot;
    m_liveBlocks.Clear();
    m_peakA.store(0.0f, std::memory_order_relaxed);
    m_peakB.store(0.0f, std::memory_order_relaxed);
    m_clippedSamples.store(0, std::memory_order_relaxed);
}

// These acquire loads pair with the release add of the clip count in the duplex path.
InputCapture::Peaks InputCapture::AcquisitionPeaks() const {
    return Peaks{m_peakA.load(std::memory_order_acquire), m_peakB.load(std::memory_order_acquire),
                 m_clippedSamples.load(std::memory_order_acquire)};
}

void InputCapture::SetTraceLength(std::size_t samples) {
    // For example, 0 or 1 becomes 2, and anything above kRingCapacity becomes kRingCapacity. The
    // write position restarts at slot 0.
    m_traceLength = std::clamp<std::size_t>(samples, 2, kRingCapacity);
    m_ringPosition = 0;
    m_ringWritten = 0;
}

// Only the first kAcquisitionSpan samples of each array are filled. Queued live blocks are
// discarded as well.
void InputCapture::FillCaptureArrays(double value) {
    std::fill(m_captureA.get(), m_captureA.get() + kAcquisitionSpan, value);
    std::fill(m_captureB.get(), m_captureB.get() + kAcquisitionSpan, value);
    m_liveBlocks.Clear();
}

// For example, with the high-water mark at 500 and from at 200, slots 200..499 are zeroed and the
// mark drops to 200.
void InputCapture::ZeroScopeRing(std::size_t from) {
    // Beyond what was ever written the ring is still zero.
    if (from < m_ringHighWater) {
        std::fill(m_scopeRing.get() + from, m_scopeRing.get() + m_ringHighWater, 0.0);
    }
    m_ringHighWater = std::min(m_ringHighWater, from);
}

void InputCapture::ProcessAnalyzerInput(const float* input, std::size_t frames) noexcept {
    // Blocks are queued only while both the input and the generator run. newInputData is set only
    // for a block the queue accepted; a dropped block raises no flag.
    if (!m_flags.inputRunning.load(std::memory_order_acquire) ||
        !m_flags.generatorOn.load(std::memory_order_acquire)) {
        return;
    }
    m_stream.deliveredFrames.store(static_cast<int>(frames), std::memory_order_relaxed);
    m_stream.blockSamples.store(static_cast<int>(frames) * m_snapshot.channels,
                                std::memory_order_relaxed);
    if (m_liveBlocks.Push(input, frames, m_snapshot.channels)) {
        m_stream.newInputData.store(true, std::memory_order_release);
    }
}

bool InputCapture::ProcessDuplexInput(const float* input, std::size_t frames) noexcept {
    if (!m_flags.inputRunning.load(std::memory_order_acquire)) {
        return false;
    }
    const int channels = m_snapshot.channels;
    m_stream.deliveredFrames.store(static_cast<int>(frames), std::memory_order_relaxed);
    m_stream.blockSamples.store(static_cast<int>(frames) * channels, std::memory_order_relaxed);
    // Every block is counted, but the first kDiscardedBlocks return false and write nothing, so
    // the UI is not woken for them. Only impedance modes advance the sweep counter.
    const int blocks = m_stream.blockCounter.fetch_add(1, std::memory_order_acq_rel) + 1;
    if (IsImpedanceFamily(m_flags.Mode())) {
        m_stream.sweepBlockCounter.fetch_add(1, std::memory_order_acq_rel);
    }
    if (blocks <= kDiscardedBlocks) {
        return false;
    }
    const double scale = m_snapshot.scale;
    const auto position = static_cast<std::size_t>(
        std::max(m_stream.capturePosition.load(std::memory_order_relaxed), 0));
    // Channel A is the first interleaved sample of a frame and B the second; any further channels
    // are skipped through the stride.
    if (channels >= 2 && position < kCaptureLength) {
        // An acquisition ends long before the arrays are full; a stream left running stops
        // recording at their end instead of writing past it.
        const std::size_t count = std::min(frames, kCaptureLength - position);
        const auto width = static_cast<std::size_t>(channels);
        float peakA = m_peakA.load(std::memory_order_relaxed);
        float peakB = m_peakB.load(std::memory_order_relaxed);
        const float clipLevel = m_snapshot.clipLevel;
        int clipped = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const float a = std::fabs(input[width * i]);
            const float b = std::fabs(input[width * i + 1]);
            peakA = std::max(peakA, a);
            peakB = std::max(peakB, b);
            // Each frame adds 0, 1 or 2 to the clip count, one for each channel at or above the
            // clip level.
            clipped += static_cast<int>(a >= clipLevel) + static_cast<int>(b >= clipLevel);
            m_captureA[position + i] = static_cast<double>(input[width * i]) * scale;
            m_captureB[position + i] = static_cast<double>(input[width * i + 1]) * scale;
        }
        m_peakA.store(peakA, std::memory_order_relaxed);
        m_peakB.store(peakB, std::memory_order_relaxed);
        m_clippedSamples.fetch_add(clipped, std::memory_order_release);
    }
    // Advances by whole frames but stops at kCaptureLength. For example, 100 slots from the end
    // with 256 frames writes 100 samples and leaves the position at kCaptureLength. With fewer
    // than two channels the position still advances, though nothing is written.
    m_stream.capturePosition.store(static_cast<int>(std::min(position + frames, kCaptureLength)),
                                   std::memory_order_release);
    return true;
}

// Pops until the queue is empty and calls onBlock after each block. Returns how many blocks were
// taken.
std::size_t InputCapture::DrainLiveBlocks(const std::function<void()>& onBlock) {
    std::size_t taken = 0;
    while (const BlockRing::Block* block = m_liveBlocks.Front()) {
        AppendToRing(block->samples.data(),
                     block->frames * static_cast<std::size_t>(std::max(block->channels, 1)));
        if (m_flags.Mode() == AnalyzerMode::Oscilloscope) {
            StoreScopeSelection(*block);
        }
        m_liveBlocks.Pop();
        ++taken;
        if (onBlock) {
            onBlock();
        }
    }
    return taken;
}

// Writes scaled samples into the first m_traceLength slots, wrapping at the end. For example, with
// a length of 1000, position 900 and 300 samples, it writes 900..999 and 0..199 and ends at 200.
// At time bases over 1.0 it then zeroes 200..999.
void InputCapture::AppendToRing(const float* input, std::size_t samples) {
    const double scale = m_snapshot.scale;
    const std::size_t length = m_traceLength;
    std::size_t position = m_ringPosition % length;
    bool wrapped = false;
    for (std::size_t i = 0; i < samples; ++i) {
        m_scopeRing[position] = static_cast<double>(input[i]) * scale;
        if (++position == length) {
            position = 0;
            wrapped = true;
        }
    }
    // At slow time bases the trace builds up across the screen: what the last pass left beyond
    // the new data would otherwise still be drawn. New data that ends right at the ring's end
    // leaves nothing of the last pass behind it.
    if (wrapped && position != 0 && m_scope.scopeTimePerDivision > 1.0) {
        std::fill(m_scopeRing.get() + position, m_scopeRing.get() + length, 0.0);
    }
    // After a wrap the whole trace length has been written, so the high-water mark reaches the
    // length.
    m_ringHighWater = std::max(m_ringHighWater, wrapped ? length : position);
    m_ringPosition = position;
    m_ringWritten += samples;
}

// Selection 2 takes the right channel, 4 takes trim times left minus right, and 5 takes their sum.
// Any other value takes the left channel. The result is written from index 0 of array A, and
// m_liveFrames records how many frames were written.
void InputCapture::StoreScopeSelection(const BlockRing::Block& block) {
    const auto channels = static_cast<std::size_t>(std::max(block.channels, 1));
    const std::size_t count = std::min(block.frames, kCaptureLength);
    const int selection = m_scope.scopeChannel.load(std::memory_order_relaxed);
    const double trim = m_calibration.nullTrimFactor.load(std::memory_order_relaxed);
    const double scale = m_snapshot.scale;
    const bool stereo = channels >= 2;
    if ((selection == 4 || selection == 5) && !stereo) {
        return; // the combined selections need both channels
    }
    for (std::size_t i = 0; i < count; ++i) {
        const double left = block.samples[channels * i];
        const double right = stereo ? block.samples[channels * i + 1] : 0.0;
        double value = left;
        if (selection == 2) {
            value = right;
        } else if (selection == 4) {
            value = trim * left - right;
        } else if (selection == 5) {
            value = left + right;
        }
        m_captureA[i] = value * scale;
    }
    m_liveFrames = count;
}

// Looks for kDropoutRun consecutive exact zeros in channel B within [from, to), with to capped at
// kCaptureLength. Any nonzero sample resets the run.
bool InputCapture::HasDropout(std::size_t from, std::size_t to) const {
    to = std::min(to, kCaptureLength);
    std::size_t run = 0;
    for (std::size_t i = from; i < to; ++i) {
        run = m_captureB[i] == 0.0 ? run + 1 : 0;
        if (run >= kDropoutRun) {
            return true;
        }
    }
    return false;
}

} // namespace kivo
