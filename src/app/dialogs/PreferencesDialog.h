#pragma once

#include "platform/DialogModel.h"

namespace kivo {

class CommandTable;
class UiHost;
struct AppState;
struct ViewState;

// "Preferences": printing, display, units, the parameter test's connect prompt, the L(e)
// frequency, the SPL reference, the impedance scale and the significant digits, and the two
// choices of the parameter extraction (the model fit's values, a measured R(e)). Check boxes
// take "1" or "0"; the radio groups take their choice's key. The digits and the scale apply as
// soon as they are chosen, the rest on OK; OK also swaps the impedance bars through the scale
// command when the scale changed.
class CLA_Preferences final : public DialogModel {
public:
    CLA_Preferences(AppState& state, ViewState& view, UiHost& ui, CommandTable& commands)
        : m_state(state)
        , m_view(view)
        , m_ui(ui)
        , m_commands(commands) {}

    void Open();

    std::string Caption() const override { return "Preferences"; }
    std::vector<DialogField> Fields() const override;
    std::vector<DialogButton> Buttons() const override;
    std::optional<std::string> SetField(int id, std::string_view text) override;
    void Press(int buttonId) override;

private:
    struct Choices {
        bool printInColor = true;
        bool printBoldLines = true;
        bool displayBoldLines = true;
        bool autoRanging = true;
        bool metricUnits = true;
        bool metricVolumes = true;
        bool skipConnectDialog = true;
        bool showLe10k = false;
        bool spl2V83Mode = true;
        bool useFittedParameters = false;
        double measuredRe = 0.0;
    };

    AppState& m_state;
    ViewState& m_view;
    UiHost& m_ui;
    CommandTable& m_commands;
    Choices m_choices;
    bool m_openedLogarithmic = true;
};

} // namespace kivo
