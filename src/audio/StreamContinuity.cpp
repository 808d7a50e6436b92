#include "StreamContinuity.h"

#include <algorithm>

namespace kivo {
namespace {
constexpr unsigned kLostSamples =
    stream_status::InputOverflow | stream_status::InputUnderflow | stream_status::OutputUnderflow;
} // namespace

void StreamContinuity::Arm(int sampleRate) {
    m_sampleRate = std::max(sampleRate, 1);
    m_started = false;
    m_expectedStart = 0.0;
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
    if (m_started) {
        const double offset = timing.inputTime - m_expectedStart;
        if (offset > kToleranceSeconds) {
            Record(ContinuityFault::Kind::Gap, offset);
        } else if (offset < -std::max(kToleranceSeconds, duration / 2)) {
            Record(ContinuityFault::Kind::Repeat, -offset);
        }
        if (lateness - m_firstLateness > duration) {
            Record(ContinuityFault::Kind::Late, lateness - m_firstLateness);
        }
    } else {
        m_started = true;
        m_firstLateness = lateness;
    }
    m_expectedStart = timing.inputTime + duration;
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
