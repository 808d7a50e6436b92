#include "AudioEngine.h"

#include "app/state/AppState.h"
#include "platform/WakeSignal.h"

#include <algorithm>

namespace kivo {
namespace {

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
    void Process(const float* input, float* output, std::size_t frames) noexcept override {
        AudioEngine& e = m_engine;
        if (input == nullptr && output == nullptr) {
            return;
        }
        if (!e.m_viewAttached.load(std::memory_order_acquire)) {
            Silence(output, frames);
            return;
        }
        if (input != nullptr && e.m_capture.ProcessDuplexInput(input, frames)) {
            e.m_wake.Raise();
        }
        if (output != nullptr) {
            e.m_state.outputFramesPerBuffer.store(static_cast<int>(frames),
                                                  std::memory_order_relaxed);
            if (e.m_state.generatorOn.load(std::memory_order_acquire)) {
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
    void Process(const float* input, float* output, std::size_t frames) noexcept override {
        AudioEngine& e = m_engine;
        if (output != nullptr || input == nullptr ||
            !e.m_viewAttached.load(std::memory_order_acquire) ||
            !e.m_state.inputRunning.load(std::memory_order_acquire)) {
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
    void Process(const float* /*input*/, float* output, std::size_t frames) noexcept override {
        AudioEngine& e = m_engine;
        if (output == nullptr) {
            return;
        }
        if (!e.m_viewAttached.load(std::memory_order_acquire) ||
            !e.m_state.generatorOn.load(std::memory_order_acquire)) {
            Silence(output, frames);
            return;
        }
        e.m_state.outputFramesPerBuffer.store(static_cast<int>(frames), std::memory_order_relaxed);
        e.m_generator.FillOutput(output, frames);
    }

private:
    AudioEngine& m_engine;
};

AudioEngine::AudioEngine(AppState& state, WakeSignal& wake, std::unique_ptr<AudioHost> host,
                         std::uint32_t noiseSeed)
    : m_state(state)
    , m_wake(wake)
    , m_host(std::move(host))
    , m_capture(state)
    , m_generator(state, noiseSeed)
    , m_duplexCallback(std::make_unique<DuplexCallback>(*this))
    , m_inputCallback(std::make_unique<InputCallback>(*this))
    , m_outputCallback(std::make_unique<OutputCallback>(*this)) {}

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

void AudioEngine::TerminateLibrary() {
    StopInputStream();
    StopOutputStream();
    m_inputStream.reset();
    m_outputStream.reset();
    if (m_host->IsInitialized()) {
        Record(m_host->Terminate());
    }
}

std::unique_ptr<AudioStream> AudioEngine::Open(const StreamParameters& parameters,
                                               AudioCallback& callback) {
    int error = 0;
    std::unique_ptr<AudioStream> stream = m_host->OpenStream(parameters, callback, error);
    Record(error);
    return stream;
}

void AudioEngine::OpenInputStream() {
    m_inputStream.reset();
    StreamParameters p;
    p.inputDevice = m_state.inputDevice;
    p.inputChannels = m_state.inputChannels;
    p.sampleRate = m_state.inputRate;
    p.framesPerBuffer = m_state.framesPerBuffer.load();
    p.bufferCount = m_state.inputBufferCount;
    m_inputStream = Open(p, *m_inputCallback);
    if (m_inputStream) {
        Record(m_inputStream->Start());
    }
}

void AudioEngine::OpenDuplexStream() {
    m_inputStream.reset();
    StreamParameters p;
    p.inputDevice = m_state.inputDevice;
    p.inputChannels = m_state.inputChannels;
    p.outputDevice = m_state.outputDevice;
    p.outputChannels = m_state.outputChannels;
    p.sampleRate = m_state.inputRate;
    p.framesPerBuffer = m_state.framesPerBuffer.load();
    p.bufferCount = m_state.inputBufferCount;
    m_inputStream = Open(p, *m_duplexCallback);
    if (m_inputStream) {
        Record(m_inputStream->Start());
    }
}

void AudioEngine::OpenOutputStream() {
    m_outputStream.reset();
    StreamParameters p;
    p.outputDevice = m_state.outputDevice;
    p.outputChannels = m_state.outputChannels;
    p.sampleRate = m_state.outputRate;
    p.framesPerBuffer = m_state.outputFramesPerBuffer.load();
    p.bufferCount = m_state.outputBufferCount;
    m_outputStream = Open(p, *m_outputCallback);
}

void AudioEngine::StartOutputStream() {
    if (m_outputStream) {
        Record(m_outputStream->Start());
    }
}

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

void AudioEngine::StopInputStream() {
    if (m_inputStream && m_inputStream->IsActive()) {
        Record(m_inputStream->Stop());
    }
    m_inputStream.reset();
}

void AudioEngine::StopOutputStream() {
    if (m_outputStream && m_outputStream->IsActive()) {
        Record(m_outputStream->Stop());
    }
    m_outputStream.reset();
}

} // namespace kivo
