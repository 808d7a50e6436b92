#pragma once

#include "platform/ScriptedUiHost.h"
#include "script/ScriptSession.h"

#include <filesystem>
#include <functional>

namespace kivo {

class MainWindow;
class QtUiHost;

// A bench script run in the window: while the session lives, its scripted host answers the
// instrument's questions and holds its dialogs for the script, every message is echoed on
// standard error, and waiting runs the window's event loop, so the plot and the bars stay live.
class GuiScriptSession final : public script::ScriptSession {
public:
    // startUp, when given, starts the program under the script (see StartUp).
    GuiScriptSession(CApp& app, QtUiHost& ui, MainWindow& window,
                     std::function<void()> startUp = {});
    ~GuiScriptSession() override;
    GuiScriptSession(const GuiScriptSession&) = delete;
    GuiScriptSession& operator=(const GuiScriptSession&) = delete;

    CApp& App() override { return m_app; }
    ScriptedUiHost& Ui() override { return m_script; }
    const char* ProgramName() const override { return "kivo-la"; }
    std::optional<std::string> StartUp() override;
    bool RunUntilIdle(std::chrono::milliseconds timeout) override;
    void RunFor(std::chrono::milliseconds duration) override;
    std::optional<std::string> SavePlotImage(const std::filesystem::path& path) override;
    std::optional<std::string> SaveWindowImage(const std::filesystem::path& path) override;
    std::optional<std::string> WriteReport(const std::filesystem::path& path,
                                           std::optional<PageOrientation> orientation) override;

private:
    CApp& m_app;
    QtUiHost& m_ui;
    MainWindow& m_window;
    ScriptedUiHost m_script;
    std::function<void()> m_startUp;
};

// Runs the script file in the window; startUp, when given, starts the program once the script's
// leading answer lines are queued, so that start-up's questions are the script's. Returns the
// program's exit status when the script ends it (0 after "quit", 1 when a script that quits fails,
// 2 when the file cannot be read), or nothing when the window stays open for the user; a failure is
// then shown in a message box.
std::optional<int> RunScriptInWindow(CApp& app, QtUiHost& ui, MainWindow& window,
                                     const std::filesystem::path& path,
                                     std::function<void()> startUp = {});

} // namespace kivo
