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
    bool Wedged() const override { return m_wedged; }

private:
    bool m_initialized = false;
    // A stream was given up because its device stopped answering: the library stays as it is
    // until the process ends.
    bool m_wedged = false;
};

// The audio library's name and version, as it reports them.
const char* AudioLibraryVersion();

} // namespace kivo
