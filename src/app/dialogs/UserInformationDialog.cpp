/*
 * Edits the six report title-block lines on a copy of the user information and writes the copy
 * back to the application state only on OK. The kLines table ties each field id and key to a
 * UserInfo member through a member pointer. Fields and SetField both loop over that table, so a
 * new line needs only a new entry.
 */
#include "UserInformationDialog.h"

#include "platform/UiHost.h"
#include "state/AppState.h"

#include <array>

namespace kivo {
namespace {

struct Line {
    int id;
    const char* key;
    const char* label;
    std::string UserInfo::*text;
};

// Field ids 1 to 6 are unique here; any other id falls through to the base class in SetField.
constexpr std::array<Line, 6> kLines = {{
    {1, "name", "Name:", &UserInfo::name},
    {2, "title", "Title:", &UserInfo::title},
    {3, "company", "Company:", &UserInfo::company},
    {4, "address", "Address:", &UserInfo::address},
    {5, "city", "City, State, Zip:", &UserInfo::cityStateZip},
    {6, "phone", "Phone:", &UserInfo::phone},
}};

// The settings file keeps one line per value.
constexpr std::size_t kLongest = 200;

} // namespace

void CUserInfoDlg::Open() {
    // Editing a copy lets Cancel discard every change made since Open.
    m_edited = m_state.user;
    m_ui.OpenDialog(*this);
}

std::vector<DialogField> CUserInfoDlg::Fields() const {
    std::vector<DialogField> fields;
    for (const Line& line : kLines) {
        fields.push_back({line.id, line.key, line.label, m_edited.*line.text, true, {}});
    }
    return fields;
}

std::vector<DialogButton> CUserInfoDlg::Buttons() const {
    return {{kOk, "ok", "OK"}, {kCancel, "cancel", "Cancel"}};
}

std::optional<std::string> CUserInfoDlg::SetField(int id, std::string_view text) {
    for (const Line& line : kLines) {
        if (line.id != id) {
            continue;
        }
        // The check comes before the store, so rejected text leaves the previous value. For
        // example, 201 characters or a pasted line break is refused, and 200 characters are
        // accepted.
        if (text.find_first_of("\r\n") != std::string_view::npos || text.size() > kLongest) {
            return std::string("Each line of the user information is one line of at most "
                               "200 characters.");
        }
        m_edited.*line.text = std::string(text);
        return std::nullopt;
    }
    return DialogModel::SetField(id, text);
}

void CUserInfoDlg::Press(int buttonId) {
    if (buttonId == kOk) {
        // The whole copy replaces the state's user information, including the lines left
        // unchanged.
        m_state.user = m_edited;
        Close(kOk);
    } else if (buttonId == kCancel) {
        Close(kCancel);
    }
}

} // namespace kivo
