#pragma once

#include "platform/DialogModel.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kivo {

class SimulatedAudioHost;
class UiHost;
struct AppState;

// A preset the simulated jig can take: its file and the name it gives its device.
struct PresetChoice {
    std::filesystem::path file;
    std::string name;
};

// "Simulated Device": puts another device (a preset) on the simulated jig's leads, as
// connecting it would. The presets of the preset folder are offered by name; "Other..." takes
// any preset file.
class SimulatedDeviceDialog final : public DialogModel {
public:
    static constexpr int kPresetList = 1;
    static constexpr int kOtherFile = 3;

    SimulatedDeviceDialog(AppState& state, SimulatedAudioHost& simulator, UiHost& ui)
        : m_state(state)
        , m_simulator(simulator)
        , m_ui(ui) {}

    void Open();
    const std::vector<PresetChoice>& Choices() const { return m_choices; }

    std::string Caption() const override { return "Simulated Device"; }
    std::vector<DialogField> Fields() const override;
    std::vector<DialogButton> Buttons() const override;
    std::optional<std::string> SetField(int id, std::string_view text) override;
    void Press(int buttonId) override;

private:
    AppState& m_state;
    SimulatedAudioHost& m_simulator;
    UiHost& m_ui;
    std::vector<PresetChoice> m_choices;
    std::filesystem::path m_chosen;
};

} // namespace kivo
