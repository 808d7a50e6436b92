#pragma once

#include "platform/DialogModel.h"

namespace kivo {

class UiHost;
struct AppState;

// "Square Wave Duty Cycle": the square wave's high part of each period in percent, 0 to 100.
class CDutyCycle final : public DialogModel {
public:
    static constexpr int kDutyEdit = 171;

    CDutyCycle(AppState& state, UiHost& ui)
        : m_state(state)
        , m_ui(ui) {}

    void Open();

    std::string Caption() const override { return "Square Wave Duty Cycle"; }
    std::vector<DialogField> Fields() const override;
    std::vector<DialogButton> Buttons() const override;
    std::optional<std::string> SetField(int id, std::string_view text) override;
    void Press(int buttonId) override;

private:
    AppState& m_state;
    UiHost& m_ui;
    std::string m_text;
};

} // namespace kivo
