#pragma once

#include "audio/AudioHost.h"

#include <vector>

namespace kivo::test {

// An audio library with a given device list and no working streams, for the device search.
class ScriptedAudioHost final : public AudioHost {
public:
    std::vector<AudioDeviceInfo> devices;
    int defaultInput = 0;
    int defaultOutput = 0;
    int initializeResult = 0;
    int initializeCalls = 0;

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
    std::unique_ptr<AudioStream> OpenStream(const StreamParameters&, AudioCallback&,
                                            int& error) override {
        error = -9999;
        return nullptr;
    }
    std::string ErrorText(int) const override { return "scripted host"; }

private:
    bool m_initialized = false;
};

} // namespace kivo::test
