#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// Sets the output volume of the jig, and of nothing else: the output calibration holds only at
// full volume. The program receives an implementation from its front end; without one (the
// simulated jig, file conversions, every test) no mixer is touched.
class JigVolumeControl {
public:
    virtual ~JigVolumeControl() = default;
    // Sets the playback volume of the sound card behind the audio library's output device
    // outputDeviceName to full scale and unmutes it. Returns an error text, or nothing when it
    // was set or the device has no mixer of its own (a sound server's client, for example).
    virtual std::optional<std::string> SetFullScale(std::string_view outputDeviceName) = 0;
};

// The ALSA mixer: sets every playback control of the one card the device name points to, and
// only when that card's own name is the jig codec's.
class AlsaJigVolume final : public JigVolumeControl {
public:
    std::optional<std::string> SetFullScale(std::string_view outputDeviceName) override;
};

} // namespace kivo
