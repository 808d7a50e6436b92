#pragma once

#include "platform/DialogModel.h"
#include "state/UserInfo.h"

namespace kivo {

class UiHost;
struct AppState;

// "User Information": the six lines of the report title block, kept in the settings file.
class CUserInfoDlg final : public DialogModel {
public:
    CUserInfoDlg(AppState& state, UiHost& ui)
        : m_state(state)
        , m_ui(ui) {}

    void Open();

    std::string Caption() const override { return "User Information"; }
    std::vector<DialogField> Fields() const override;
    std::vector<DialogButton> Buttons() const override;
    std::optional<std::string> SetField(int id, std::string_view text) override;
    void Press(int buttonId) override;

private:
    AppState& m_state;
    UiHost& m_ui;
    UserInfo m_edited;
};

} // namespace kivo
