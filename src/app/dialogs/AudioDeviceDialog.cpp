/*
 * Lets the user pick the audio input and output device from the device lists in the application
 * state, and hands the pair to the audio hardware on OK. Open copies the current devices into two
 * pending choices. SetField replaces one of them only when the typed text matches a listed device
 * by name or by number. Press passes both choices to the hardware on OK, while Cancel closes
 * without touching the hardware.
 */
#include "AudioDeviceDialog.h"

#include "app/AudioHardware.h"
#include "platform/UiHost.h"
#include "state/AppState.h"

#include <charconv>

namespace kivo {
namespace {

// Pairs each device index below deviceCount with its name in the given direction's list and skips
// empty names, so that direction does not offer that device. The index kept is the device's own
// position: names {"A", "", "C"} with deviceCount 3 give choices 0 "A" and 2 "C".
std::vector<AudioDeviceChoice>
Listed(const AudioDeviceLists& lists,
       const std::array<std::string, AudioDeviceLists::kCapacity>& names) {
    std::vector<AudioDeviceChoice> choices;
    for (int i = 0; i < lists.deviceCount; ++i) {
        const std::string& name = names[static_cast<std::size_t>(i)];
        if (!name.empty()) {
            choices.push_back({i, name});
        }
    }
    return choices;
}

// The entry named by text: a device's exact name, or its number.
std::optional<AudioDeviceChoice> Find(const std::vector<AudioDeviceChoice>& choices,
                                      std::string_view text) {
    int number = -1;
    // The text counts as a number only when from_chars consumes all of it, so "2" can match device
    // 2 while "2x" or an empty text cannot. Names are still compared exactly, and the first choice
    // that matches by name or by number wins.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    const bool isNumber = error == std::errc() && end == text.data() + text.size();
    for (const AudioDeviceChoice& choice : choices) {
        if (choice.name == text || (isNumber && choice.device == number)) {
            return choice;
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<AudioDeviceChoice> CAudioDeviceSelection::InputChoices() const {
    const AudioDeviceLists& lists = m_state.hardware.devices;
    return Listed(lists, lists.inputDeviceNames);
}

std::vector<AudioDeviceChoice> CAudioDeviceSelection::OutputChoices() const {
    const AudioDeviceLists& lists = m_state.hardware.devices;
    return Listed(lists, lists.outputDeviceNames);
}

void CAudioDeviceSelection::Open() {
    const HardwareState& hw = m_state.hardware;
    m_input = {hw.inputDevice, hw.inputDeviceName};
    m_output = {hw.outputDevice, hw.outputDeviceName};
    m_ui.OpenDialog(*this);
}

std::vector<DialogField> CAudioDeviceSelection::Fields() const {
    return {{0, {}, "Select the PC Audio Devices to be used for Input and Output", {}, false, {}},
            {kInputList, "input", "Audio Input Device Selection", m_input.name, true, {}},
            {kOutputList, "output", "Audio Output Device Selection", m_output.name, true, {}}};
}

std::vector<DialogButton> CAudioDeviceSelection::Buttons() const {
    return {{kOk, "ok", "OK"}, {kCancel, "cancel", "Cancel"}};
}

std::optional<std::string> CAudioDeviceSelection::SetField(int id, std::string_view text) {
    // Any id other than the two device lists is handled by the base class.
    if (id != kInputList && id != kOutputList) {
        return DialogModel::SetField(id, text);
    }
    const bool input = id == kInputList;
    const std::optional<AudioDeviceChoice> found =
        Find(input ? InputChoices() : OutputChoices(), text);
    if (!found) {
        return std::string(input ? "There is no audio input device called "
                                 : "There is no audio output device called ") +
               std::string(text);
    }
    (input ? m_input : m_output) = *found;
    return std::nullopt;
}

void CAudioDeviceSelection::Press(int buttonId) {
    // OK passes the chosen numbers and names to the hardware; a choice that SetField never
    // replaced still holds what Open copied from the hardware state.
    if (buttonId == kOk) {
        Close(kOk);
        m_hardware.SelectDevices(m_input.device, m_input.name, m_output.device, m_output.name);
    } else if (buttonId == kCancel) {
        Close(kCancel);
    }
}

} // namespace kivo
