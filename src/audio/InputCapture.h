#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

namespace kivo {

struct AppState;

// Turns the input blocks of the audio library into the arrays that the displays and the
// measurements read:
//   captureA, captureB  1048576 doubles each: a whole sweep acquisition of the left (A) and
//                       right (B) channel, or in the oscilloscope mode the newest block of the
//                       scope's channel selection at the start of captureA
//   scopeRing           interleaved raw samples for the oscilloscope, a ring of the trace length
// Process* run on the audio thread and never write past the arrays; everything else belongs to
// the UI thread and is called while no stream runs (the arrays are read only then, apart from
// the oscilloscope's live view).
class InputCapture {
public:
    static constexpr std::size_t kCaptureLength = 1048576;
    static constexpr std::size_t kRingCapacity = 1048576;
    static constexpr std::size_t kDefaultTraceLength = 262144;

    explicit InputCapture(AppState& state);

    // The analyzer input of the input-only stream.
    void ProcessAnalyzerInput(const float* input, std::size_t frames) noexcept;
    // The acquisition of the full-duplex stream; returns true when the block was recorded
    // (the first three blocks of an acquisition are discarded).
    bool ProcessDuplexInput(const float* input, std::size_t frames) noexcept;

    const double* CaptureA() const { return m_captureA.data(); }
    const double* CaptureB() const { return m_captureB.data(); }
    double* CaptureA() { return m_captureA.data(); }
    double* CaptureB() { return m_captureB.data(); }
    const double* ScopeRing() const { return m_scopeRing.data(); }
    double* ScopeRing() { return m_scopeRing.data(); }

    // The ring length in samples (at most kRingCapacity); also restarts the ring.
    void SetTraceLength(std::size_t samples);
    std::size_t TraceLength() const { return m_traceLength.load(std::memory_order_acquire); }
    // Samples written into the ring since it was restarted.
    std::size_t RingSamplesWritten() const { return m_ringWritten.load(); }

    // Fills both capture arrays with value (1e-21 keeps logarithms of empty bins finite).
    void FillCaptureArrays(double value);
    // Zeroes the ring from entry `from` to its capacity.
    void ZeroScopeRing(std::size_t from);

private:
    void AppendToRing(const float* input, std::size_t samples, double scale) noexcept;
    double InputScale() const noexcept;

    AppState& m_state;
    std::vector<double> m_captureA;
    std::vector<double> m_captureB;
    std::vector<double> m_scopeRing;
    std::atomic<std::size_t> m_traceLength{kDefaultTraceLength};
    // Written by the callbacks; reset by the UI thread while no stream runs.
    std::atomic<std::size_t> m_ringPosition{0};
    std::atomic<std::size_t> m_ringWritten{0};
};

} // namespace kivo
