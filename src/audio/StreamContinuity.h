#pragma once

#include "AudioHost.h"

#include <atomic>
#include <cstddef>
#include <optional>

namespace kivo {

// What broke the continuity of a stream's capture.
struct ContinuityFault {
    enum class Kind {
        ReportedXrun, // the audio library or server reported an overrun or underrun
        Gap,          // frames missing between two blocks, by the stream's clock
        Repeat,       // a block came again, or the clock went backwards
        Late,         // a callback arrived more than a block later than the first one did
    };
    Kind kind = Kind::Gap;
    double seconds = 0.0; // the gap, or how late the callback came
};

// Counts the blocks of a full-duplex stream against its clock: every block must start where the
// previous one ended, and arrive about as long after its capture as the first block did. The
// audio library's status flags alone miss the cases that matter most on a loaded computer: a
// sound server that skipped a client stuck for a moment delivers the next block with no flag,
// and the sweep is then silently cut and spliced. Keeps the first fault of the stream.
//
// Arm runs on the UI thread before the stream starts; OnBlock on the audio thread (no
// allocation, lock or wait); FirstFault on the UI thread after the stream has stopped.
class StreamContinuity {
public:
    void Arm(int sampleRate);
    void OnBlock(std::size_t frames, unsigned status, const BlockTiming& timing) noexcept;
    std::optional<ContinuityFault> FirstFault() const;

    // Clock differences below this are the host's jitter, not lost frames: a sound server's
    // time stamps wander by some milliseconds (5 ms seen with JACK, 15 ms while it changed its
    // connections); a period of 1024 frames that it skips is 21 ms or more.
    static constexpr double kToleranceSeconds = 0.020;

private:
    void Record(ContinuityFault::Kind kind, double seconds) noexcept;

    double m_sampleRate = 44100.0;
    // Audio thread only, once armed.
    int m_blocks = 0;
    double m_framesBefore = 0.0;  // frames of the blocks so far
    double m_originSum = 0.0;     // the blocks' estimates of when frame 0 was captured
    double m_firstLateness = 0.0; // how long after its capture the first block arrived
    // Written once by the audio thread, read by the UI thread after the stop.
    std::atomic<int> m_kind{-1};
    std::atomic<double> m_seconds{0.0};
};

} // namespace kivo
