#pragma once

#include "platform/DialogModel.h"

#include <string>
#include <vector>

namespace kivo {

class AudioHardware;
class UiHost;
struct AppState;

// One device of the audio library: its number and name.
struct AudioDeviceChoice {
    int device = 0;
    std::string name;
};

// "Audio Device Selection": the input and the output device, each chosen from the devices that
// have channels in that direction. A device is chosen by its name or its number; the choice
// takes the device's own number, so devices with both directions are numbered right.
class CAudioDeviceSelection final : public DialogModel {
public:
    static constexpr int kInputList = 1626;
    static constexpr int kOutputList = 1627;

    CAudioDeviceSelection(AppState& state, AudioHardware& hardware, UiHost& ui)
        : m_state(state)
        , m_hardware(hardware)
        , m_ui(ui) {}

    void Open();

    std::vector<AudioDeviceChoice> InputChoices() const;
    std::vector<AudioDeviceChoice> OutputChoices() const;

    std::string Caption() const override { return "Audio Device Selection"; }
    std::vector<DialogField> Fields() const override;
    std::vector<DialogButton> Buttons() const override;
    std::optional<std::string> SetField(int id, std::string_view text) override;
    void Press(int buttonId) override;

private:
    AppState& m_state;
    AudioHardware& m_hardware;
    UiHost& m_ui;
    AudioDeviceChoice m_input;
    AudioDeviceChoice m_output;
};

} // namespace kivo
