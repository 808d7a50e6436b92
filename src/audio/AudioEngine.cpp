/*
 * Runs the audio side of the instrument. It opens the input-only, full-duplex and output-only
 * streams from the state's device and stream settings, and routes each audio-thread block to the
 * capture or the generator through one of three callback objects. On the UI thread each open first
 * stops the stream in its slot, then arms the capture, the generator or the continuity tracker
 * before the stream starts, and stores each library result in m_lastError. The callbacks read
 * m_viewAttached and the state's flags atomically, and write silence when there is nothing to
 * play. The input paths raise the wake signal so the UI thread drains the new data.
 */
#include "AudioEngine.h"

#include "platform/WakeSignal.h"
#include "state/AppState.h"

#include <algorithm>

namespace kivo {
namespace {

// A null output means the stream has no output direction, so there is nothing to fill.
void Silence(float* output, std::size_t samples) noexcept {
    if (output != nullptr) {
        std::fill(output, output + samples, 0.0f);
    }
}

} // namespace

class AudioEngine::DuplexCallback final : public AudioCallback {
public:
    explicit DuplexCallback(AudioEngine& engine)
        : m_engine(engine) {}
    // Continuity is noted before the capture sees the block. The UI is woken only when the capture
    // took the block: input running and the first blocks already discarded.
    void Process(const float* input, float* output, std::size_t frames, unsigned status,
                 const BlockTiming& timing) noexcept override {
        AudioEngine& e = m_engine;
        if (input == nullptr && output == nullptr) {
            return;
        }
        // While detached, the block is neither timed nor captured; only the output is silenced.
        if (!e.m_viewAttached.load(std::memory_order_acquire)) {
            Silence(output, frames);
            return;
        }
        e.m_continuity.OnBlock(frames, status, timing);
        if (input != nullptr && e.m_capture.ProcessDuplexInput(input, frames)) {
            e.m_wake.Raise();
        }
        if (output != nullptr) {
            if (e.m_state.flags.generatorOn.load(std::memory_order_acquire)) {
                e.m_generator.FillOutput(output, frames);
            } else {
                Silence(output, frames);
            }
        }
    }

private:
    AudioEngine& m_engine;
};

class AudioEngine::InputCallback final : public AudioCallback {
public:
    explicit InputCallback(AudioEngine& engine)
        : m_engine(engine) {}
    void Process(const float* input, float* output, std::size_t frames, unsigned /*status*/,
                 const BlockTiming& /*timing*/) noexcept override {
        // Acts only on an input-only stream. The wake is raised for every block handed over, even
        // one the capture declines.
        AudioEngine& e = m_engine;
        if (output != nullptr || input == nullptr ||
            !e.m_viewAttached.load(std::memory_order_acquire) ||
            !e.m_state.flags.inputRunning.load(std::memory_order_acquire)) {
            return;
        }
        e.m_capture.ProcessAnalyzerInput(input, frames);
        e.m_wake.Raise();
    }

private:
    AudioEngine& m_engine;
};

class AudioEngine::OutputCallback final : public AudioCallback {
public:
    explicit OutputCallback(AudioEngine& engine)
        : m_engine(engine) {}
    void Process(const float* /*input*/, float* output, std::size_t frames, unsigned /*status*/,
                 const BlockTiming& /*timing*/) noexcept override {
        AudioEngine& e = m_engine;
        if (output == nullptr) {
            return;
        }
        // Silence keeps the output filled while the generator is off, so no stale buffer is
        // played.
        if (!e.m_viewAttached.load(std::memory_order_acquire) ||
            !e.m_state.flags.generatorOn.load(std::memory_order_acquire)) {
            Silence(output, frames);
            return;
        }
        e.m_generator.FillOutput(output, frames);
    }

private:
    AudioEngine& m_engine;
};

// The callbacks hold a reference to this engine. The streams are declared after them, so the
// streams are destroyed first.
AudioEngine::AudioEngine(AppState& state, WakeSignal& wake, std::unique_ptr<AudioHost> host,
                         std::uint32_t noiseSeed)
    : m_state(state)
    , m_wake(wake)
    , m_host(std::move(host))
    , m_capture(state.flags, state.stream, state.scope, state.calibration)
    , m_generator(state.flags, state.generator, state.stream, noiseSeed)
    , m_duplexCallback(std::make_unique<DuplexCallback>(*this))
    , m_inputCallback(std::make_unique<InputCallback>(*this))
    , m_outputCallback(std::make_unique<OutputCallback>(*this)) {}

// Detaching first makes any callback still running return without touching the capture or the
// generator. Only then are the streams closed and the library terminated.
AudioEngine::~AudioEngine() {
    DetachView();
    TerminateLibrary();
}

std::string AudioEngine::LastErrorText() const {
    return m_host->ErrorText(m_lastError);
}

int AudioEngine::InitializeLibrary() {
    Record(m_host->Initialize());
    return m_lastError;
}

// The streams are closed before Terminate because the host requires every stream destroyed first.
// Terminate is skipped when the host reports the library uninitialized.
void AudioEngine::TerminateLibrary() {
    StopInputStream();
    StopOutputStream();
    if (m_host->IsInitialized()) {
        Record(m_host->Terminate());
    }
}

std::unique_ptr<AudioStream> AudioEngine::Open(const StreamParameters& parameters,
                                               AudioCallback& callback) {
    int error = 0;
    std::unique_ptr<AudioStream> stream = m_host->OpenStream(parameters, callback, error);
    // Substitutes -1 so that LastError is nonzero for any failed open.
    if (!stream && error == 0) {
        error = -1; // a host that failed without saying why
    }
    Record(error);
    return stream;
}

// A null slot, left by a failed open, returns false and keeps the open's recorded error. A failed
// Start destroys the stream, leaving the slot empty.
bool AudioEngine::StartOpened(std::unique_ptr<AudioStream>& stream) {
    if (!stream) {
        return false;
    }
    const int error = stream->Start();
    Record(error);
    if (error != 0) {
        stream.reset();
        return false;
    }
    return true;
}

void AudioEngine::ArmCapture() {
    // Within 0.1 dB of the converters' full scale a sample has clipped, or is about to.
    constexpr double kClipFraction = 0.98855;
    CaptureSnapshot snapshot;
    snapshot.channels = m_state.stream.inputChannels;
    // For example, a full scale of 1.0 gives a clip level of 0.98855. The sample scale is 1.0
    // unless input calibration is enabled.
    snapshot.clipLevel =
        static_cast<float>(kClipFraction * m_host->InputFullScale(m_state.hardware.inputDevice));
    const CalibrationState& cal = m_state.calibration;
    snapshot.scale = cal.inputScaleEnabled ? cal.inputScale : 1.0;
    m_capture.Arm(snapshot);
}

bool AudioEngine::OpenInputStream() {
    // The input-only and duplex streams share this slot, so the old stream must be stopped before
    // the capture is re-armed. Arm clears the block queue, which requires that nothing is pushing.
    StopInputStream();
    StreamParameters p;
    p.inputDevice = m_state.hardware.inputDevice;
    p.inputChannels = m_state.stream.inputChannels;
    p.sampleRate = m_state.stream.inputRate;
    p.framesPerBuffer = m_state.stream.framesPerBuffer;
    p.bufferCount = m_state.stream.inputBufferCount;
    ArmCapture();
    m_inputStream = Open(p, *m_inputCallback);
    return StartOpened(m_inputStream);
}

bool AudioEngine::OpenDuplexStream() {
    StopInputStream();
    StreamParameters p;
    p.inputDevice = m_state.hardware.inputDevice;
    p.inputChannels = m_state.stream.inputChannels;
    p.outputDevice = m_state.hardware.outputDevice;
    p.outputChannels = m_state.stream.outputChannels;
    // One stream carries both directions, so the input rate, frame count and buffer count apply to
    // the output too.
    p.sampleRate = m_state.stream.inputRate;
    p.framesPerBuffer = m_state.stream.framesPerBuffer;
    p.bufferCount = m_state.stream.inputBufferCount;
    ArmCapture();
    // The generator and the continuity tracker are armed before the stream exists, so the first
    // callback sees fresh state.
    m_generator.Arm();
    m_continuity.Arm(p.sampleRate);
    m_inputStream = Open(p, *m_duplexCallback);
    return StartOpened(m_inputStream);
}

// Uses the output-side rate and buffer settings. The stream is left stopped until
// StartOutputStream is called.
bool AudioEngine::OpenOutputStream() {
    StopOutputStream();
    StreamParameters p;
    p.outputDevice = m_state.hardware.outputDevice;
    p.outputChannels = m_state.stream.outputChannels;
    p.sampleRate = m_state.stream.outputRate;
    p.framesPerBuffer = m_state.stream.outputFramesPerBuffer;
    p.bufferCount = m_state.stream.outputBufferCount;
    m_generator.Arm();
    m_outputStream = Open(p, *m_outputCallback);
    return m_outputStream != nullptr;
}

bool AudioEngine::StartOutputStream() {
    return StartOpened(m_outputStream);
}

// Abort drops queued output instead of letting it play. The stream stays open in its slot.
void AudioEngine::AbortOutputStream() {
    if (m_outputStream && m_outputStream->IsActive()) {
        Record(m_outputStream->Abort());
    }
}

bool AudioEngine::IsInputStreamActive() const {
    return m_inputStream && m_inputStream->IsActive();
}

bool AudioEngine::IsOutputStreamActive() const {
    return m_outputStream && m_outputStream->IsActive();
}

// Stop is called only on an active stream; reset then closes it either way.
void AudioEngine::StopAndClose(std::unique_ptr<AudioStream>& stream) {
    if (!stream) {
        return;
    }
    if (stream->IsActive()) {
        Record(stream->Stop());
    }
    stream.reset();
}

void AudioEngine::StopInputStream() {
    StopAndClose(m_inputStream);
}

void AudioEngine::StopOutputStream() {
    StopAndClose(m_outputStream);
}

} // namespace kivo
