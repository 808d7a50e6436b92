#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// The product an audio device name stands for: the card's name in the audio library's ALSA
// names ("USB AUDIO  CODEC: USB Audio (hw:1,0)"), the part in brackets in endpoint names
// ("Line (USB AUDIO  CODEC)"), or the whole name (a sound server's client); runs of spaces
// become one.
std::string ProductOfDeviceName(std::string_view deviceName);

// Whether a device name's product is one of the codec's own names: "USB AUDIO CODEC",
// "USB Audio CODEC" or "USB Audio Device", exactly and in that case. A headset or dock whose
// longer name merely contains them is not. A candidate still has to answer as a jig.
bool IsJigProductName(std::string_view deviceName);

// The ALSA card number in a device name such as "USB AUDIO  CODEC: Audio (hw:1,0)"; nothing
// for a device that is not a hardware device of ALSA.
std::optional<int> AlsaCardOfDevice(std::string_view deviceName);

// Who a device is, to know it again: key stays the same for the same device whatever port or
// card number it gets (the ALSA card id and the USB vendor and product where there are such,
// else the product name), and connection also changes each time it is plugged in (the USB
// bus and device number). Read from procAsound, the kernel's sound card folder.
struct AudioDeviceIdentity {
    std::string key;
    std::string connection;
};
AudioDeviceIdentity IdentifyAudioDevice(std::string_view deviceName,
                                        const std::filesystem::path& procAsound = "/proc/asound");

} // namespace kivo
