#pragma once

#include "CProperties.h"
#include "CommandUiRules.h"
#include "DisplayToggles.h"
#include "ModeCommands.h"
#include "app/state/AppState.h"
#include "app/state/ViewState.h"
#include "platform/CommandTable.h"
#include "platform/EventLoop.h"
#include "platform/UiHost.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kivo {

// The application object: owns the instrument state, the settings store and the command table,
// and registers every command with its handler and update handler. The Qt program and the
// command line are two front ends over the same CApp. UI thread only.
class CApp {
public:
    // Builds the state and reads the settings file (a missing one is created from the
    // defaults). The user interface must outlive the application object.
    CApp(UiHost& ui, EventLoop& loop, std::filesystem::path settingsFile);
    ~CApp();
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    // Start-up: measurement defaults, impedance mode, and the bars of that mode.
    void InitInstance();
    // Shut-down: stops the input and writes the settings back. Returns an error text when the
    // settings could not be written (it has also been shown to the user).
    std::optional<std::string> ExitInstance();

    AppState& State() { return m_state; }
    const AppState& State() const { return m_state; }
    ViewState& View() { return m_view; }
    CommandTable& Commands() { return m_commands; }
    CProperties& Properties() { return m_properties; }
    UiHost& Ui() { return m_ui; }
    EventLoop& Loop() { return m_loop; }
    ModeCommands& Modes() { return m_modes; }

    // Operations of the generator and input that other parts call.
    void StartStopInput();
    void StopAndFreeze();
    void RecomputeFramesPerBuffer();

    void RestoreDefaultSettings();

private:
    void RegisterCommands();

    UiHost& m_ui;
    EventLoop& m_loop;
    AppState m_state;
    ViewState m_view;
    CProperties m_properties;
    CommandTable m_commands;
    CommandUiRules m_rules;
    ModeCommands m_modes;
    DisplayToggles m_displayToggles;
    std::optional<std::string> m_settingsError;
};

} // namespace kivo
