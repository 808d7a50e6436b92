#pragma once

#include "platform/UiHost.h"

#include <QObject>

namespace kivo {

class MainWindow;
class ScriptedUiHost;

// The core's user interface on Qt widgets: message boxes, the status pane, the wait cursor,
// file dialogs and repaint requests.
class QtUiHost final : public QObject, public UiHost {
public:
    QtUiHost();
    ~QtUiHost() override;

    void SetWindow(MainWindow* window) { m_window = window; }
    // While a script runs, its host answers the questions, keeps the dialogs open for the
    // script's lines and takes the file choices; null gives them back to the user.
    void SetScript(ScriptedUiHost* script) { m_script = script; }

    DialogAnswer ShowMessage(std::string_view text, MessageButtons buttons, MessageIcon icon,
                             DialogAnswer defaultButton) override;
    using UiHost::ShowMessage;
    bool ConfirmReplace(std::string_view question) override;
    void OpenDialog(DialogModel& dialog) override;
    void SetStatusText(std::string_view text) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
    void RequestRepaint(bool erase) override;
    void RequestBarRefresh(DialogBar bar) override;
    void SetBarVisible(DialogBar bar, bool visible) override;
    void RecalcLayout() override {}
    bool IsEscapeDown() override;
    ScreenSize Screen() override;

    // Converts "Description|*.a;*.b|...||" into Qt's "Description (*.a *.b);;...".
    static QString QtFilter(const std::string& filter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainWindow* m_window = nullptr;
    ScriptedUiHost* m_script = nullptr;
    bool m_escapeDown = false;
};

} // namespace kivo
