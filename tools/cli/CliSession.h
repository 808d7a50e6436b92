#pragma once

#include "app/CApp.h"
#include "platform/PosixEventLoop.h"
#include "platform/ScriptedUiHost.h"
#include "platform/VirtualEventLoop.h"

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
class CliSession {
public:
    CliSession(std::filesystem::path settings, AudioSetup audio, bool realtime);
    ~CliSession();

    CApp& App() { return *m_app; }
    // Why the settings file cannot be used; the session then has not started and must not run.
    const std::string& Refusal() const { return m_app->Properties().Refusal(); }
    ScriptedUiHost& Ui() { return m_ui; }

    // Handles events until no procedure or pending measurement is left; false on a time-out.
    bool RunUntilIdle(std::chrono::milliseconds timeout = std::chrono::minutes(2));
    // Handles events for a while, as waiting at the bench would.
    void RunFor(std::chrono::milliseconds duration);

    // Messages shown since the last call.
    std::vector<ShownMessage> TakeMessages();
    // The number of error messages shown so far, and the first shown after such a count: what
    // made a line or a command fail.
    std::size_t ErrorCount() const { return m_ui.Errors().size(); }
    std::optional<std::string> ErrorSince(std::size_t count) const;

private:
    ScriptedUiHost m_ui;
    VirtualEventLoop m_virtualLoop;
    PosixEventLoop m_realLoop;
    bool m_lockstep;
    std::unique_ptr<CApp> m_app;
    std::size_t m_messagesTaken = 0;
};

} // namespace kivo::cli
