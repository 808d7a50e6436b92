#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivo {

class DialogModel;

// OkOrSimulate: OK, and a button that continues with the simulated jig instead.
enum class MessageButtons { Ok, OkCancel, YesNoCancel, OkOrSimulate };
enum class MessageIcon { None, Information, Warning, Error };
enum class DialogAnswer { Ok, Cancel, Yes, No, Simulate };

// The docking bars and the toolbar of the main window.
enum class DialogBar {
    Generator,
    Oscilloscope,
    Parameters,
    SymmetryParameters,
    Notes,
    ZLin,
    ZLog,
    Symmetry,
    Toolbar,
};

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    std::string defaultExtension; // without the dot
    std::string initialName;
    // Filters as pairs "Description|pattern;pattern|Description|pattern||".
    std::string filter;
};

// What the core asks of the user interface. The Qt program shows real dialogs; the headless
// host used by tests and the command line answers from a queue and records everything.
// UI thread only.
class UiHost {
public:
    virtual ~UiHost() = default;

    // A modal message box; returns the button chosen (Ok for a box with only OK).
    virtual DialogAnswer ShowMessage(std::string_view text, MessageButtons buttons,
                                     MessageIcon icon, DialogAnswer defaultButton) = 0;
    DialogAnswer ShowMessage(std::string_view text) {
        return ShowMessage(text, MessageButtons::Ok, MessageIcon::None, DialogAnswer::Ok);
    }
    DialogAnswer Ask(std::string_view text, MessageIcon icon = MessageIcon::None) {
        return ShowMessage(text, MessageButtons::OkCancel, icon, DialogAnswer::Ok);
    }
    // A failure or refusal the user caused or must act on; scripts and the command line stop at
    // it and report it.
    void ShowError(std::string_view text) {
        ShowMessage(text, MessageButtons::Ok, MessageIcon::Error, DialogAnswer::Ok);
    }

    // Asks whether an export may replace an existing file that is not of its own kind; the
    // question ends in "Replace it?". The desktop program asks the user, No being the default;
    // the headless host answers as it was told, which is no unless the command line says --force.
    virtual bool ConfirmReplace(std::string_view question) = 0;

    // Shows a modal dialog. The Qt program returns when it closes; the headless host keeps it
    // open until a test or a script presses one of its closing buttons. Callers act in the
    // dialog's button handlers, never on the return.
    virtual void OpenDialog(DialogModel& dialog) = 0;

    // The message pane of the status bar.
    virtual void SetStatusText(std::string_view text) = 0;
    // Nested calls are counted; the cursor returns to normal at the last EndWaitCursor.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // The chosen path, or nothing when the user cancels.
    virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;

    virtual void RequestRepaint(bool erase) = 0;
    virtual void RequestBarRefresh(DialogBar bar) = 0;
    virtual void SetBarVisible(DialogBar bar, bool visible) = 0;
    virtual void RecalcLayout() = 0;

    // Whether the Escape key is held down right now (the null search polls it).
    virtual bool IsEscapeDown() = 0;

    // The size of the screen in pixels; 0 x 0 where there is none.
    struct ScreenSize {
        int width = 0;
        int height = 0;
    };
    virtual ScreenSize Screen() { return {}; }
};

// Shows the wait cursor for the lifetime of the object.
class WaitCursor {
public:
    explicit WaitCursor(UiHost& host)
        : m_host(host) {
        m_host.BeginWaitCursor();
    }
    ~WaitCursor() { m_host.EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    UiHost& m_host;
};

} // namespace kivo
