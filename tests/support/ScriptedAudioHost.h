#pragma once

#include "audio/AudioHost.h"
#include "platform/JigVolume.h"
#include "sim/JigModel.h"
#include "sim/PassiveComponents.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kivo::test {

// A stream of ScriptedAudioHost that the test drives: Deliver runs blocks through the callback
// on the calling thread, with the input an 8.2-ohm resistor on a jig model answers to the
// output (as the simulated jig would), unless a block is tampered with.
class ManualStream final : public AudioStream {
public:
    ManualStream(const StreamParameters& parameters, AudioCallback& callback)
        : m_parameters(parameters)
        , m_callback(callback)
        , m_jig(std::make_unique<sim::ResistorModel>(8.2), sim::JigOptions{},
                parameters.sampleRate) {}

    int Start() override {
        active = true;
        return startResult;
    }
    int Stop() override {
        active = false;
        return 0;
    }
    int Abort() override { return Stop(); }
    bool IsActive() const override { return active; }

    // Runs blocks of the stream's size; tamper may change each block's interleaved input.
    void Deliver(int blocks, unsigned status = 0,
                 const std::function<void(int block, std::vector<float>& input)>& tamper = {}) {
        const auto frames = static_cast<std::size_t>(m_parameters.framesPerBuffer);
        std::vector<float> input(2 * frames);
        std::vector<float> output(frames);
        for (int b = 0; b < blocks && active; ++b) {
            m_jig.Capture(input.data(), frames);
            if (tamper) {
                tamper(m_delivered, input);
            }
            const double inputTime = static_cast<double>(m_frame) / m_parameters.sampleRate;
            const BlockTiming timing{
                inputTime, inputTime + static_cast<double>(frames) / m_parameters.sampleRate, true};
            m_callback.Process(m_parameters.inputChannels > 0 ? input.data() : nullptr,
                               m_parameters.outputChannels > 0 ? output.data() : nullptr, frames,
                               status, timing);
            m_jig.Play(output.data(), frames);
            ++m_delivered;
            m_frame += frames;
        }
    }

    // The stream's clock runs on for this many frames that never reach the program.
    void Lose(std::size_t frames) { m_frame += frames; }

    bool active = false;
    int startResult = 0;

private:
    StreamParameters m_parameters;
    AudioCallback& m_callback;
    sim::JigModel m_jig;
    int m_delivered = 0;
    std::size_t m_frame = 0;
};

// An audio library with a given device list. Streams fail to open unless streamsOpen is set;
// then they are ManualStreams the test drives.
class ScriptedAudioHost final : public AudioHost {
public:
    std::vector<AudioDeviceInfo> devices;
    int defaultInput = 0;
    int defaultOutput = 0;
    int initializeResult = 0;
    int initializeCalls = 0;
    int openCalls = 0;
    bool streamsOpen = false;
    ManualStream* lastStream = nullptr;

    int Initialize() override {
        ++initializeCalls;
        m_initialized = initializeResult == 0;
        return initializeResult;
    }
    int Terminate() override {
        m_initialized = false;
        return 0;
    }
    bool IsInitialized() const override { return m_initialized; }
    int DeviceCount() const override {
        return m_initialized ? static_cast<int>(devices.size()) : 0;
    }
    AudioDeviceInfo DeviceInfo(int device) const override {
        return device >= 0 && device < DeviceCount() ? devices[static_cast<std::size_t>(device)]
                                                     : AudioDeviceInfo{};
    }
    int DefaultInputDevice() const override { return m_initialized ? defaultInput : -1; }
    int DefaultOutputDevice() const override { return m_initialized ? defaultOutput : -1; }
    std::unique_ptr<AudioStream> OpenStream(const StreamParameters& parameters,
                                            AudioCallback& callback, int& error) override {
        ++openCalls;
        if (!streamsOpen) {
            error = -9999;
            return nullptr;
        }
        error = 0;
        auto stream = std::make_unique<ManualStream>(parameters, callback);
        lastStream = stream.get();
        return stream;
    }
    std::string ErrorText(int) const override { return "scripted host"; }

private:
    bool m_initialized = false;
};

// A mixer that records what it was asked to set instead of touching a sound card.
class RecordingVolume final : public JigVolumeControl {
public:
    explicit RecordingVolume(std::vector<std::string>& calls)
        : m_calls(calls) {}
    std::optional<std::string> SetFullScale(std::string_view outputDeviceName) override {
        m_calls.emplace_back(outputDeviceName);
        return std::nullopt;
    }

private:
    std::vector<std::string>& m_calls;
};

} // namespace kivo::test
