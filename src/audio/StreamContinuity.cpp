#include "StreamContinuity.h"

#include <algorithm>

namespace kivo {
namespace {
constexpr unsigned kLostSamples =
    stream_status::InputOverflow | stream_status::InputUnderflow | stream_status::OutputUnderflow;
} // namespace

void StreamContinuity::Arm(int sampleRate) {
    m_sampleRate = std::max(sampleRate, 1);
    m_blocks = 0;
    m_framesBefore = 0.0;
    m_originSum = 0.0;
    m_firstLateness = 0.0;
    m_kind.store(-1, std::memory_order_relaxed);
    m_seconds.store(0.0, std::memory_order_relaxed);
}

void StreamContinuity::Record(ContinuityFault::Kind kind, double seconds) noexcept {
    if (m_kind.load(std::memory_order_relaxed) >= 0) {
        return; // the first fault is the one that explains the rest
    }
    m_seconds.store(seconds, std::memory_order_relaxed);
    m_kind.store(static_cast<int>(kind), std::memory_order_release);
}

void StreamContinuity::OnBlock(std::size_t frames, unsigned status,
                               const BlockTiming& timing) noexcept {
    if ((status & kLostSamples) != 0) {
        Record(ContinuityFault::Kind::ReportedXrun, 0.0);
    }
    if (!timing.timed) {
        return;
    }
    const double duration = static_cast<double>(frames) / m_sampleRate;
    const double lateness = timing.callbackTime - timing.inputTime - duration;
    // Where the stream's clock says frame 0 was captured, by this block: the same for every
    // block of an unbroken stream, give or take the host's jitter of its time stamps, which the
    // mean over the blocks so far evens out.
    const double origin = timing.inputTime - m_framesBefore / m_sampleRate;
    if (m_blocks > 0) {
        const double offset = origin - m_originSum / static_cast<double>(m_blocks);
        if (offset > kToleranceSeconds) {
            Record(ContinuityFault::Kind::Gap, offset);
        } else if (offset < -std::max(kToleranceSeconds, duration / 2)) {
            Record(ContinuityFault::Kind::Repeat, -offset);
        }
        if (lateness - m_firstLateness > duration) {
            Record(ContinuityFault::Kind::Late, lateness - m_firstLateness);
        }
    } else {
        m_firstLateness = lateness;
    }
    ++m_blocks;
    m_originSum += origin;
    m_framesBefore += static_cast<double>(frames);
}

std::optional<ContinuityFault> StreamContinuity::FirstFault() const {
    const int kind = m_kind.load(std::memory_order_acquire);
    if (kind < 0) {
        return std::nullopt;
    }
    return ContinuityFault{static_cast<ContinuityFault::Kind>(kind),
                           m_seconds.load(std::memory_order_relaxed)};
}

} // namespace kivo
