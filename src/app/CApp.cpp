#include "CApp.h"

#include "AppTexts.h"
#include "CommandIds.h"
#include "MeasurementDefaults.h"

#include <chrono>

namespace kivo {

CApp::CApp(UiHost& ui, EventLoop& loop, std::filesystem::path settingsFile)
    : m_ui(ui)
    , m_loop(loop)
    , m_properties(m_state, std::move(settingsFile))
    , m_rules(m_state)
    , m_modes(*this)
    , m_displayToggles(m_state, m_view, m_ui) {
    m_state.generatorFrequency = 300.0;
    m_state.inputScale = 1.0;
    m_state.secondaryInputScale = 1.0;
    ApplyStartupValues(m_state);
    m_settingsError = m_properties.LoadAtStartup();
    RegisterCommands();
}

CApp::~CApp() = default;

void CApp::RegisterCommands() {
    m_commands.SetRules([this](int id, CommandUi& ui) { return m_rules.Apply(id, ui); });
    m_modes.Register(m_commands);
    m_displayToggles.Register(m_commands);
    m_commands.Register(cmd::RestoreDefaults, [this] { RestoreDefaultSettings(); });
}

void CApp::InitInstance() {
    m_state.jigVariant = 310;
    if (m_settingsError) {
        m_ui.ShowMessage(*m_settingsError + "\nThe program runs on its default settings.",
                         MessageButtons::Ok, MessageIcon::Warning, DialogAnswer::Ok);
    }
    InitializeMeasurementDefaults(m_state);
    m_state.mode = AnalyzerMode::ImpedanceAnalyzer;
    m_state.inputRate = 44100;
    m_state.outputRate = 44100;
    m_state.inputRunning = false;
    m_state.framesPerBuffer = m_state.impedanceFramesPerBuffer;
    m_view.fullRedraw = true;
    m_state.sweepLength = 16384;
    m_modes.ShowBarsFor(AnalyzerMode::ImpedanceAnalyzer);
    m_ui.SetStatusText(text::Ready);
    m_ui.RequestRepaint(true);
}

std::optional<std::string> CApp::ExitInstance() {
    m_state.exiting = true;
    if (m_state.inputRunning.load()) {
        StopAndFreeze();
    }
    std::optional<std::string> error = m_properties.Save();
    if (error) {
        m_ui.ShowMessage("The settings could not be saved.\n" + *error, MessageButtons::Ok,
                         MessageIcon::Error, DialogAnswer::Ok);
    }
    return error;
}

void CApp::RecomputeFramesPerBuffer() {
    m_state.framesPerBuffer =
        m_state.nullCalibrationRunning ? 4096 : m_state.impedanceFramesPerBuffer;
}

void CApp::StartStopInput() {
    if (m_state.inputRunning.load()) {
        StopAndFreeze();
    } else {
        m_state.inputRunning = true;
        if (!m_state.procedureBusy.load()) {
            RecomputeFramesPerBuffer();
        }
    }
    m_ui.RequestRepaint(true);
}

void CApp::StopAndFreeze() {
    m_state.inputRunning = false;
    m_view.recomputeDisplay = true;
    m_ui.RequestRepaint(false);
    m_loop.Pause(std::chrono::milliseconds(120));
}

} // namespace kivo
