/*
 * Builds the Simulated Device dialog's list from the .json presets in the preset folder, tracks
 * which file is chosen, and loads the chosen preset into the simulated audio host on OK. Open
 * fills and sorts the choices, preselects the one whose name matches the simulator's current
 * preset, and then shows the dialog. SetField and the Other... button only change the chosen path.
 * Nothing reaches the simulator until OK loads that file again and it parses.
 */
#include "SimulatedDeviceDialog.h"

#include "app/AudioTexts.h"
#include "app/PresetFolder.h"
#include "audio/SimulatedAudioHost.h"
#include "platform/UiHost.h"
#include "sim/Preset.h"
#include "state/AppState.h"

#include <algorithm>

namespace kivo {

void SimulatedDeviceDialog::Open() {
    m_choices.clear();
    std::error_code error;
    // The error_code overload does not throw, so a missing or unreadable folder leaves the list
    // empty.
    for (const auto& entry : std::filesystem::directory_iterator(PresetFolder(), error)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        try {
            // Each preset is parsed in full here only to read the device name it gives.
            m_choices.push_back({entry.path(), sim::LoadPreset(entry.path()).name});
        } catch (const sim::PresetError&) {
            // A broken file is not offered; choosing it as "Other..." says what is wrong.
        }
    }
    // Sorting by device name makes the list alphabetical whatever the directory order; two files
    // with the same name are both kept.
    std::sort(m_choices.begin(), m_choices.end(),
              [](const PresetChoice& a, const PresetChoice& b) { return a.name < b.name; });
    m_chosen.clear();
    // There is no break, so if two files carry the simulator's current name, the later one in
    // sorted order is chosen. No match leaves the field empty.
    for (const PresetChoice& choice : m_choices) {
        if (choice.name == m_simulator.PresetName()) {
            m_chosen = choice.file;
        }
    }
    m_ui.OpenDialog(*this);
}

std::vector<DialogField> SimulatedDeviceDialog::Fields() const {
    return {{0, {}, "The device on the simulated jig's test leads:", {}, false, {}},
            {kPresetList,
             "preset",
             "Device",
             m_chosen.empty() ? "" : m_chosen.filename().string(),
             true,
             {}}};
}

std::vector<DialogButton> SimulatedDeviceDialog::Buttons() const {
    return {{kOtherFile, "other", "Other..."}, {kOk, "ok", "OK"}, {kCancel, "cancel", "Cancel"}};
}

std::optional<std::string> SimulatedDeviceDialog::SetField(int id, std::string_view text) {
    if (id != kPresetList) {
        return DialogModel::SetField(id, text);
    }
    for (const PresetChoice& choice : m_choices) {
        // Either the file name (such as "woofer.json") or the device name selects a choice; the
        // first match wins.
        if (choice.file.filename() == text || choice.name == text) {
            m_chosen = choice.file;
            return std::nullopt;
        }
    }
    // Any other .json path is taken without checking that it exists; OK reports the load error if
    // it does not.
    if (std::filesystem::path(text).extension() == ".json") {
        m_chosen = text; // a preset file of the user's own
        return std::nullopt;
    }
    return "There is no preset called " + std::string(text);
}

void SimulatedDeviceDialog::Press(int buttonId) {
    if (buttonId == kCancel) {
        Close(kCancel);
        return;
    }
    if (buttonId == kOtherFile) {
        // A cancelled file chooser keeps the previous choice, and the dialog stays open either
        // way.
        if (const std::optional<std::string> file =
                m_ui.ChooseFile({FileDialogKind::Open, "json", {}, "Simulated Devices|*.json||"})) {
            m_chosen = *file;
        }
        return;
    }
    // OK with nothing chosen is ignored and the dialog stays open.
    if (buttonId != kOk || m_chosen.empty()) {
        return;
    }
    try {
        // The dialog closes only after the preset loads; a failed load shows the error and keeps
        // the dialog open.
        m_simulator.SetPreset(sim::LoadPreset(m_chosen));
    } catch (const sim::PresetError& error) {
        m_ui.ShowError(error.what());
        return;
    }
    Close(kOk);
    // The status text reads the name back from the simulator, which is the name of the preset just
    // set.
    m_ui.SetStatusText(std::string(text::UsingSimulator) + m_simulator.PresetName());
}

} // namespace kivo
