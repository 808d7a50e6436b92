#include "PortAudioHost.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <portaudio.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace kivo {
namespace {

// While the library looks for devices, ALSA and JACK report every configuration they cannot
// open on standard error; none of it concerns the user of this program.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
void IgnoreJackMessage(const char*) {}

void QuietLibraryDiagnostics() {
    snd_lib_error_set_handler(&IgnoreAlsaMessage);
    jack_set_error_function(&IgnoreJackMessage);
    jack_set_info_function(&IgnoreJackMessage);
}

int Trampoline(const void* input, void* output, unsigned long frames,
               const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags flags, void* userData) {
    // The library's status bits are ours; priming output is not a fault.
    const auto status = static_cast<unsigned>(
        flags & (paInputUnderflow | paInputOverflow | paOutputUnderflow | paOutputOverflow));
    BlockTiming timing;
    // Hosts without a clock report 0 for both.
    if (time != nullptr && input != nullptr &&
        (time->inputBufferAdcTime != 0.0 || time->currentTime != 0.0)) {
        timing = BlockTiming{time->inputBufferAdcTime, time->currentTime, true};
    }
    static_cast<AudioCallback*>(userData)->Process(
        static_cast<const float*>(input), static_cast<float*>(output), frames, status, timing);
    return paContinue;
}

// A stop or close of a stream whose device or sound server has died can block for good. The
// call runs on a thread of its own; when it has not returned after this long the stream is
// given up (the thread is left to finish or hang on its own).
constexpr std::chrono::seconds kCloseTimeout{3};

std::optional<PaError> RunBounded(PaError (*call)(PaStream*), PaStream* stream) {
    auto result = std::make_shared<std::promise<PaError>>();
    std::future<PaError> done = result->get_future();
    std::thread([call, stream, result] { result->set_value(call(stream)); }).detach();
    if (done.wait_for(kCloseTimeout) != std::future_status::ready) {
        return std::nullopt;
    }
    return done.get();
}

class PortAudioStream final : public AudioStream {
public:
    PortAudioStream(PaStream* stream, bool& hostWedged)
        : m_stream(stream)
        , m_hostWedged(hostWedged) {}
    ~PortAudioStream() override {
        if (!m_abandoned && !RunBounded(&Pa_CloseStream, m_stream)) {
            Abandon();
        }
    }
    PortAudioStream(const PortAudioStream&) = delete;
    PortAudioStream& operator=(const PortAudioStream&) = delete;

    int Start() override { return Pa_StartStream(m_stream); }
    int Stop() override { return Bounded(&Pa_StopStream); }
    int Abort() override { return Bounded(&Pa_AbortStream); }
    bool IsActive() const override { return !m_abandoned && Pa_IsStreamActive(m_stream) == 1; }
    bool Abandoned() const override { return m_abandoned; }

private:
    int Bounded(PaError (*call)(PaStream*)) {
        if (m_abandoned) {
            return paTimedOut;
        }
        const std::optional<PaError> result = RunBounded(call, m_stream);
        if (!result) {
            Abandon();
            return paTimedOut;
        }
        return *result;
    }
    void Abandon() {
        m_abandoned = true;
        m_hostWedged = true;
    }

    PaStream* m_stream;
    bool& m_hostWedged;
    bool m_abandoned = false;
};

// v19 asks for a latency where the interface this program was designed for took a buffer
// count; a count of 0 (library's choice) maps to the device's high default latency, which is
// safe with buffers of several thousand frames.
PaTime Latency(int device, bool input, int bufferCount, int framesPerBuffer, int sampleRate) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    if (bufferCount > 0 && sampleRate > 0) {
        return static_cast<PaTime>(bufferCount) * framesPerBuffer / sampleRate;
    }
    if (info == nullptr) {
        return 0.0;
    }
    return input ? info->defaultHighInputLatency : info->defaultHighOutputLatency;
}

} // namespace

PortAudioHost::~PortAudioHost() {
    if (m_initialized && !m_wedged) {
        Pa_Terminate();
    }
}

int PortAudioHost::Initialize() {
    if (m_wedged) {
        return paTimedOut;
    }
    QuietLibraryDiagnostics();
    const PaError error = Pa_Initialize();
    m_initialized = error == paNoError;
    return error;
}

int PortAudioHost::Terminate() {
    if (!m_initialized) {
        return paNotInitialized;
    }
    m_initialized = false;
    // Terminating would close the abandoned stream and block as its stop did.
    return m_wedged ? paTimedOut : Pa_Terminate();
}

int PortAudioHost::DeviceCount() const {
    return m_initialized ? Pa_GetDeviceCount() : 0;
}

AudioDeviceInfo PortAudioHost::DeviceInfo(int device) const {
    const PaDeviceInfo* info = m_initialized ? Pa_GetDeviceInfo(device) : nullptr;
    if (info == nullptr) {
        return {};
    }
    return AudioDeviceInfo{info->name != nullptr ? info->name : "", info->maxInputChannels,
                           info->maxOutputChannels};
}

int PortAudioHost::DefaultInputDevice() const {
    return m_initialized ? Pa_GetDefaultInputDevice() : -1;
}

int PortAudioHost::DefaultOutputDevice() const {
    return m_initialized ? Pa_GetDefaultOutputDevice() : -1;
}

std::unique_ptr<AudioStream> PortAudioHost::OpenStream(const StreamParameters& p,
                                                       AudioCallback& callback, int& error) {
    PaStreamParameters input{};
    PaStreamParameters output{};
    const bool hasInput = p.inputDevice >= 0 && p.inputChannels > 0;
    const bool hasOutput = p.outputDevice >= 0 && p.outputChannels > 0;
    if (hasInput) {
        input.device = p.inputDevice;
        input.channelCount = p.inputChannels;
        input.sampleFormat = paFloat32;
        input.suggestedLatency =
            Latency(p.inputDevice, true, p.bufferCount, p.framesPerBuffer, p.sampleRate);
    }
    if (hasOutput) {
        output.device = p.outputDevice;
        output.channelCount = p.outputChannels;
        output.sampleFormat = paFloat32;
        output.suggestedLatency =
            Latency(p.outputDevice, false, p.bufferCount, p.framesPerBuffer, p.sampleRate);
    }
    PaStream* stream = nullptr;
    error = Pa_OpenStream(&stream, hasInput ? &input : nullptr, hasOutput ? &output : nullptr,
                          p.sampleRate, static_cast<unsigned long>(p.framesPerBuffer), paClipOff,
                          &Trampoline, &callback);
    if (error != paNoError) {
        return nullptr;
    }
    return std::make_unique<PortAudioStream>(stream, m_wedged);
}

std::string PortAudioHost::ErrorText(int error) const {
    if (error == paTimedOut) {
        return "The audio device did not respond and was given up.";
    }
    return Pa_GetErrorText(error);
}

const char* AudioLibraryVersion() {
    return Pa_GetVersionInfo()->versionText;
}

} // namespace kivo
