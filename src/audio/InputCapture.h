#pragma once

#include "BlockRing.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace kivo {

struct CalibrationState;
struct InstrumentFlags;
struct ScopeSettings;
struct StreamState;

// What the input callbacks may read of the state besides its atomics: taken on the UI thread
// when a stream opens, before it starts.
struct CaptureSnapshot {
    int channels = 2;
    double scale = 1.0;     // every stored sample is multiplied by it
    float clipLevel = 1.0f; // raw samples at or above it count as clipped
};

// Turns the input blocks of the audio library into the arrays that the displays and the
// measurements read:
//   captureA, captureB  1048576 doubles each: a whole sweep acquisition of the left (A) and
//                       right (B) channel, recorded by the full-duplex callback and read only
//                       after the stream has stopped; in the oscilloscope mode captureA holds the
//                       newest live block in the scope's channel selection
//   scopeRing           interleaved samples for the oscilloscope, a ring of the trace length
// The input-only callback hands whole blocks to the UI thread through a single-producer
// single-consumer queue; DrainLiveBlocks (UI thread) moves them into the ring and captureA.
// Nothing the UI thread reads while a stream runs is written by a callback.
class InputCapture {
public:
    static constexpr std::size_t kCaptureLength = 1048576;
    // The frames any acquisition writes before it is stopped, and any analysis reads: the rest
    // of the arrays is only a margin that no acquisition reaches, and is never touched.
    static constexpr std::size_t kAcquisitionSpan = 262144;
    static constexpr std::size_t kRingCapacity = 1048576;
    static constexpr std::size_t kDefaultTraceLength = 262144;
    // The first blocks of a full-duplex stream carry the start-up of the converters; the jig's
    // round trip of about three blocks puts the sweep just after them.
    static constexpr int kDiscardedBlocks = 3;

    InputCapture(const InstrumentFlags& flags, StreamState& stream, const ScopeSettings& scope,
                 const CalibrationState& calibration);

    // UI thread, before the stream starts.
    void Arm(const CaptureSnapshot& snapshot);

    // Audio thread: the input-only stream's block, queued for the UI thread.
    void ProcessAnalyzerInput(const float* input, std::size_t frames) noexcept;
    // Audio thread: the acquisition of the full-duplex stream; returns true when the block was
    // recorded (the first kDiscardedBlocks blocks of an acquisition are discarded).
    bool ProcessDuplexInput(const float* input, std::size_t frames) noexcept;

    // The largest magnitude of each channel's raw samples over the recorded blocks of the last
    // acquisition, and how many samples reached the snapshot's clip level. UI thread, after
    // the stream has stopped.
    struct Peaks {
        float a = 0.0f;
        float b = 0.0f;
        int clippedSamples = 0;
    };
    Peaks AcquisitionPeaks() const;

    // UI thread: moves the queued live blocks into the ring and (oscilloscope mode) captureA;
    // calls onBlock after each. Returns the number of blocks taken.
    std::size_t DrainLiveBlocks(const std::function<void()>& onBlock = {});
    // Live blocks lost because the UI thread fell behind.
    std::size_t DroppedBlocks() const { return m_liveBlocks.Dropped(); }
    // The frame count of the newest live block in captureA.
    std::size_t LiveBlockFrames() const { return m_liveFrames; }

    const double* CaptureA() const { return m_captureA.get(); }
    const double* CaptureB() const { return m_captureB.get(); }
    double* CaptureA() { return m_captureA.get(); }
    double* CaptureB() { return m_captureB.get(); }
    const double* ScopeRing() const { return m_scopeRing.get(); }
    // Writable: the impedance computation and a project load put a trace into it.
    double* ScopeRing() {
        m_ringHighWater = kRingCapacity;
        return m_scopeRing.get();
    }

    // The ring length in samples (at most kRingCapacity); also restarts the ring.
    void SetTraceLength(std::size_t samples);
    std::size_t TraceLength() const { return m_traceLength; }
    // Samples written into the ring since it was restarted.
    std::size_t RingSamplesWritten() const { return m_ringWritten; }

    // Fills the acquisition span of both capture arrays with value (kEmptyBin keeps logarithms of
    // empty bins finite) and forgets queued live blocks. UI thread, with no stream running.
    void FillCaptureArrays(double value);
    // Zeroes the ring from entry `from` to its capacity.
    void ZeroScopeRing(std::size_t from);

    // Where the block of the drive channel B holds a run of exact digital silence inside
    // [from, to): a jig that stopped answering (a device pulled out, a sound server's client
    // gone) delivers zeros, while a live converter never does for this long.
    static constexpr std::size_t kDropoutRun = 64;
    bool HasDropout(std::size_t from, std::size_t to) const;

private:
    void AppendToRing(const float* input, std::size_t samples);
    void StoreScopeSelection(const BlockRing::Block& block);

    const InstrumentFlags& m_flags;
    StreamState& m_stream;
    const ScopeSettings& m_scope;
    const CalibrationState& m_calibration;
    CaptureSnapshot m_snapshot;
    BlockRing m_liveBlocks;
    // Zeroed memory that costs nothing until written.
    struct Free {
        void operator()(double* p) const;
    };
    using Samples = std::unique_ptr<double[], Free>;
    static Samples ZeroedSamples(std::size_t count);

    Samples m_captureA;
    Samples m_captureB;
    Samples m_scopeRing;
    std::size_t m_ringHighWater = 0; // entries of the ring ever written
    std::size_t m_traceLength = kDefaultTraceLength;
    std::size_t m_ringPosition = 0;
    std::size_t m_ringWritten = 0;
    std::size_t m_liveFrames = 0;
    // Written by the full-duplex callback after each recorded block.
    std::atomic<float> m_peakA{0.0f};
    std::atomic<float> m_peakB{0.0f};
    std::atomic<int> m_clippedSamples{0};
};

} // namespace kivo
