#pragma once

#include "AudioHost.h"
#include "InputCapture.h"
#include "SignalGenerator.h"
#include "StreamContinuity.h"

#include <atomic>
#include <memory>
#include <string>

namespace kivo {

struct AppState;
class WakeSignal;

// Owns the audio library and the streams: opens them with the parameters of the state, keeps
// the last library result, and runs the three callbacks, which only hand blocks to the capture
// and the generator and raise the wake-up for the UI thread.
//
// Streams: the input-only stream of the analyzer and the full-duplex stream of the sweep
// procedures share the input slot; the generator's output-only stream has its own. All methods
// run on the UI thread.
class AudioEngine {
public:
    AudioEngine(AppState& state, WakeSignal& wake, std::unique_ptr<AudioHost> host,
                std::uint32_t noiseSeed);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    AudioHost& Host() { return *m_host; }
    InputCapture& Capture() { return m_capture; }
    SignalGenerator& Generator() { return m_generator; }

    // The result of the last library call (0 for none) and its text.
    int LastError() const { return m_lastError; }
    std::string LastErrorText() const;

    int InitializeLibrary();
    // Closes every stream, then terminates the library.
    void TerminateLibrary();

    // Each open records its result and returns whether the stream runs (the output-only stream:
    // whether it opened); a stream that fails leaves its slot empty and LastErrorText says why.
    bool OpenInputStream();  // input only, started at once
    bool OpenDuplexStream(); // input and output in one stream, started at once
    bool OpenOutputStream(); // output only; StartOutputStream starts it
    bool StartOutputStream();
    void AbortOutputStream();
    bool IsInputStreamActive() const;
    bool IsOutputStreamActive() const;
    // Graceful stop, then close; nothing when the stream is not active.
    void StopInputStream();
    void StopOutputStream();

    // After this the callbacks return without touching anything, as when the view is gone.
    void DetachView() { m_viewAttached.store(false, std::memory_order_release); }

    // The first break in the continuity of the full-duplex stream since it opened: samples lost
    // on the way in, a gap played on the way out, a block missing, repeated or late.
    std::optional<ContinuityFault> DuplexFault() const { return m_continuity.FirstFault(); }
    // Whether a stream had to be given up because its device stopped answering.
    bool StreamAbandoned() const { return m_host->Wedged(); }

private:
    class DuplexCallback;
    class InputCallback;
    class OutputCallback;

    void Record(int error) { m_lastError = error; }
    std::unique_ptr<AudioStream> Open(const StreamParameters& parameters, AudioCallback& callback);
    bool StartOpened(std::unique_ptr<AudioStream>& stream);
    void StopAndClose(std::unique_ptr<AudioStream>& stream);
    void ArmCapture();

    AppState& m_state;
    WakeSignal& m_wake;
    std::unique_ptr<AudioHost> m_host;
    InputCapture m_capture;
    SignalGenerator m_generator;
    std::unique_ptr<DuplexCallback> m_duplexCallback;
    std::unique_ptr<InputCallback> m_inputCallback;
    std::unique_ptr<OutputCallback> m_outputCallback;
    std::unique_ptr<AudioStream> m_inputStream;
    std::unique_ptr<AudioStream> m_outputStream;
    std::atomic<bool> m_viewAttached{true};
    StreamContinuity m_continuity; // of the full-duplex stream
    int m_lastError = 0;
};

} // namespace kivo
