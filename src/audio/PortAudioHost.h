#pragma once

#include "AudioHost.h"

namespace kivo {

// The audio host on PortAudio v19; the only place of the program that includes its header.
class PortAudioHost final : public AudioHost {
public:
    ~PortAudioHost() override;

    int Initialize() override;
    int Terminate() override;
    bool IsInitialized() const override { return m_initialized; }
    int DeviceCount() const override;
    AudioDeviceInfo DeviceInfo(int device) const override;
    int DefaultInputDevice() const override;
    int DefaultOutputDevice() const override;
    std::unique_ptr<AudioStream> OpenStream(const StreamParameters& parameters,
                                            AudioCallback& callback, int& error) override;
    std::string ErrorText(int error) const override;

private:
    bool m_initialized = false;
};

} // namespace kivo
