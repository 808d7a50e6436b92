#pragma once

#include "CliGraphics.h"
#include "app/CApp.h"
#include "platform/PosixEventLoop.h"
#include "platform/ScriptedUiHost.h"
#include "platform/VirtualEventLoop.h"
#include "script/ScriptSession.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kivo::cli {

// The instrument as the command line runs it: the scripted user interface (questions answered
// from a queue, OK by default; every message echoed on standard error) and the event loop the
// jig needs. The simulated jig runs in lockstep with a virtual clock, as fast as the
// computation allows, unless real time is asked for; a real jig runs on the real clock.
class CliSession final : public script::ScriptSession {
public:
    CliSession(SettingsLocation settings, AudioSetup audio, bool realtime);
    ~CliSession() override;

    CApp& App() override { return *m_app; }
    // Why the settings file cannot be used; the session then has not started and must not run.
    const std::string& Refusal() const { return m_app->Properties().Refusal(); }
    ScriptedUiHost& Ui() override { return m_ui; }
    CliGraphics& Graphics() { return m_graphics; }
    const char* ProgramName() const override { return "kivo-la-cli"; }

    bool RunUntilIdle(std::chrono::milliseconds timeout = std::chrono::minutes(2)) override;
    void RunFor(std::chrono::milliseconds duration) override;
    // The plot of the mode at 1200 x 800, and the report on A4 (CliGraphics).
    std::optional<std::string> SavePlotImage(const std::filesystem::path& path) override;
    std::optional<std::string> SaveWindowImage(const std::filesystem::path& path) override;
    std::optional<std::string> WriteReport(const std::filesystem::path& path,
                                           std::optional<PageOrientation> orientation) override;

private:
    ScriptedUiHost m_ui;
    VirtualEventLoop m_virtualLoop;
    PosixEventLoop m_realLoop;
    bool m_lockstep;
    std::unique_ptr<CApp> m_app;
    CliGraphics m_graphics;
};

} // namespace kivo::cli
