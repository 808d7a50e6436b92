/*
 * Works out, from an audio device's name, the product it stands for and its ALSA card number. For
 * a hardware card it also builds an identity from that card's small files in the kernel's sound
 * folder. The product name feeds both the jig check and the fallback key. IdentifyAudioDevice
 * reads the card folder only when AlsaCardOfDevice finds a card number.
 */
#include "AudioDeviceIdentity.h"

#include <array>
#include <charconv>
#include <fstream>
#include <optional>

namespace kivo {
namespace {

// Tabs become spaces, leading and repeated blanks are dropped and trailing ones trimmed: " USB
// AUDIO\tCODEC " gives "USB AUDIO CODEC".
std::string CollapseSpaces(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\t';
        if (space && (out.empty() || out.back() == ' ')) {
            continue;
        }
        out += space ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// The first line of a small file of the kernel's, or empty.
std::string FirstLine(const std::filesystem::path& path) {
    // A missing or unreadable file leaves line empty, which callers take as not known.
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return CollapseSpaces(line);
}

} // namespace

std::string ProductOfDeviceName(std::string_view name) {
    // For "USB AUDIO  CODEC: USB Audio (hw:1,0)" the text before the first colon, collapsed to
    // "USB AUDIO CODEC", is the card's name.
    if (name.find("(hw:") != std::string_view::npos) {
        const std::size_t colon = name.find(':');
        return CollapseSpaces(name.substr(0, colon));
    }
    if (!name.empty() && name.back() == ')') {
        const std::size_t open = name.rfind('(');
        if (open != std::string_view::npos) {
            // The length size - open - 2 drops both brackets: "Line (X)" gives "X".
            return CollapseSpaces(name.substr(open + 1, name.size() - open - 2));
        }
    }
    return CollapseSpaces(name);
}

bool IsJigProductName(std::string_view deviceName) {
    static constexpr std::array<std::string_view, 3> kCodecNames = {
        "USB AUDIO CODEC", "USB Audio CODEC", "USB Audio Device"};
    const std::string product = ProductOfDeviceName(deviceName);
    for (const std::string_view name : kCodecNames) {
        if (product == name) {
            return true;
        }
    }
    return false;
}

std::optional<int> AlsaCardOfDevice(std::string_view deviceName) {
    const std::size_t start = deviceName.rfind("(hw:");
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    const char* first = deviceName.data() + start + 4;
    const char* last = deviceName.data() + deviceName.size();
    int card = -1;
    const auto [end, error] = std::from_chars(first, last, card);
    // The number must follow "(hw:" directly and end at ',' or ')'. "(hw:1,0)" gives 1, while
    // "(hw:-1,0)" and "(hw:1" give nothing; only the last "(hw:" counts.
    if (error != std::errc() || card < 0 || end == last || (*end != ',' && *end != ')')) {
        return std::nullopt;
    }
    return card;
}

AudioDeviceIdentity IdentifyAudioDevice(std::string_view deviceName,
                                        const std::filesystem::path& procAsound) {
    AudioDeviceIdentity identity;
    const std::optional<int> card = AlsaCardOfDevice(deviceName);
    if (!card) {
        identity.key = "device " + ProductOfDeviceName(deviceName);
        identity.connection = identity.key;
        return identity;
    }
    const std::filesystem::path folder = procAsound / ("card" + std::to_string(*card));
    const std::string id = FirstLine(folder / "id");
    const std::string usb = FirstLine(folder / "usbid");
    const std::string bus = FirstLine(folder / "usbbus");
    // The card's id file wins over the name. The USB ids go into the key, while the bus goes only
    // into the connection, so the key survives replugging.
    identity.key = "alsa " + (id.empty() ? ProductOfDeviceName(deviceName) : id);
    if (!usb.empty()) {
        identity.key += " usb " + usb;
    }
    identity.connection = identity.key + (bus.empty() ? "" : " at " + bus);
    return identity;
}

} // namespace kivo
