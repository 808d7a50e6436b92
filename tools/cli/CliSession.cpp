/*
 * Builds the instrument for the command line: each message goes to standard error. The application
 * runs in lockstep on the virtual loop when there is no audio library and real time is not asked
 * for, and on the POSIX loop otherwise. RunUntilIdle and RunFor drive whichever loop was chosen,
 * and drawing goes through CliGraphics.
 */
#include "CliSession.h"

#include <iostream>

namespace kivo::cli {

CliSession::CliSession(SettingsLocation settings, AudioSetup audio, bool realtime)
    : m_lockstep(!audio.library && !realtime) {
    m_ui.SetMessageListener(
        [](const ShownMessage& message) { std::cerr << "kivo-la-cli: " << message.text << '\n'; });
    if (m_lockstep) {
        // The audio setup is given the virtual loop, so it steps on the same virtual clock as the
        // application.
        audio.lockstep = &m_virtualLoop;
    }
    EventLoop& loop =
        m_lockstep ? static_cast<EventLoop&>(m_virtualLoop) : static_cast<EventLoop&>(m_realLoop);
    m_app = std::make_unique<CApp>(m_ui, loop, std::move(settings), std::move(audio));
    // A settings refusal leaves the application uninitialised; callers check Refusal before
    // running anything.
    if (m_app->Properties().Refusal().empty()) {
        m_app->InitInstance();
        // A jig not met before answers its probe before anything else runs.
        RunUntilIdle(std::chrono::seconds(10));
    }
}

CliSession::~CliSession() = default;

bool CliSession::RunUntilIdle(std::chrono::milliseconds timeout) {
    // A dialog that opens on the way waits for its buttons: the script goes on with them.
    const int dialogs = m_ui.DialogsOpened();
    const auto idle = [this, dialogs] {
        // Idle once the app is not busy, or once a dialog opened after the count was taken is on
        // top, so a waiting dialog ends the wait instead of running into the timeout.
        return !m_app->IsBusy() || (m_ui.DialogsOpened() > dialogs && m_ui.TopDialog() != nullptr);
    };
    if (m_lockstep) {
        return m_virtualLoop.RunUntil(idle, timeout);
    }
    return m_realLoop.RunUntil(idle, timeout);
}

void CliSession::RunFor(std::chrono::milliseconds duration) {
    if (m_lockstep) {
        m_virtualLoop.RunFor(duration);
    } else {
        // A condition that never holds makes the real loop run for the whole duration.
        m_realLoop.RunUntil([] { return false; }, duration);
    }
}

std::optional<std::string> CliSession::SavePlotImage(const std::filesystem::path& path) {
    return m_graphics.SavePlotImage(*m_app, path);
}

std::optional<std::string> CliSession::WriteReport(const std::filesystem::path& path,
                                                   std::optional<PageOrientation> orientation) {
    return m_graphics.WriteReport(*m_app, path, orientation);
}

std::optional<std::string> CliSession::SaveWindowImage(const std::filesystem::path& /*path*/) {
    return std::string("The command-line program has no window: run the script with "
                       "kivo-la --script FILE to save window images.");
}

} // namespace kivo::cli
