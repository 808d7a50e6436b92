#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// One line of a dialog: a static text (no key), an output the dialog fills in, or an edit the
// user types into. Keys name the lines for scripts and tests ("resistor-kohms").
struct DialogField {
    int id = 0;
    std::string key;
    std::string label;
    std::string value;
    bool editable = false;
    std::string unit;
};

struct DialogButton {
    int id = 0;
    std::string key;
    std::string text;
};

// The contents and behaviour of a dialog without its widgets: the Qt program builds a window
// from it, tests and scripts press its buttons and type into its edits directly. A dialog is
// modal for the user; the procedures never wait for it to close, they act in the handlers of
// its buttons. UI thread only.
class DialogModel {
public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    virtual ~DialogModel() = default;

    // A modeless dialog (a progress report) stays up beside the window while the user and the
    // procedure go on; OpenDialog returns at once for it, and the procedure closes it.
    virtual bool IsModeless() const { return false; }

    virtual std::string Caption() const = 0;
    // Every line in the order shown, with its current text.
    virtual std::vector<DialogField> Fields() const = 0;
    virtual std::vector<DialogButton> Buttons() const = 0;
    // Takes the text of an edit; an error text when it is refused (the edit keeps its text).
    virtual std::optional<std::string> SetField(int id, std::string_view text);
    virtual void Press(int buttonId) = 0;

    bool IsOpen() const { return m_open; }
    int Result() const { return m_result; }
    void MarkOpen() {
        m_open = true;
        m_result = 0;
    }

    // Looks a line or a button up by key; 0 when there is none.
    int FieldId(std::string_view key) const;
    int ButtonId(std::string_view key) const;
    std::string FieldValue(std::string_view key) const;

    // A number typed into an edit, blanks around it allowed; nothing for anything else.
    static std::optional<double> ParseNumber(std::string_view text);

    // Closes the dialog from the procedure's side, as for a modeless one when it is done.
    void Dismiss(int result = kCancel) { Close(result); }

protected:
    void Close(int result) {
        m_open = false;
        m_result = result;
    }

private:
    bool m_open = false;
    int m_result = 0;
};

} // namespace kivo
