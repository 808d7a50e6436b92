/*
 * Builds and wires the application object. The constructor creates the audio engine over a
 * simulated host that wraps the real library, then builds every command component, and connects
 * their callbacks so that sweep completion, failures, loop wakes and timers reach the right
 * measurements. InitInstance sets the start-up state and searches for the jig last, while
 * ExitInstance stops the input and the library and can save the settings. After each acquisition,
 * RunCompletionChain decides which procedure evaluates the sweep.
 */
#include "CApp.h"

#include "app/views/SymmetryPlotView.h"
#include "audio/AudioEngine.h"
#include "audio/SimulatedAudioHost.h"
#include "sim/PassiveComponents.h"
#include "state/AppTexts.h"
#include "state/CommandIds.h"
#include "state/Defaults.h"

#include <chrono>
#include <ctime>

namespace kivo {
namespace {

// Moves the library and the preset out of audio, which leaves audio.library null. The fields that
// are read later (forceSimulation, procAsound and noiseSeed) are not moved.
std::unique_ptr<SimulatedAudioHost> MakeHost(AudioSetup& audio) {
    return std::make_unique<SimulatedAudioHost>(std::move(audio.library), std::move(audio.preset),
                                                audio.lockstep);
}

// A requested seed of 0 means the clock: 0 becomes the current time in seconds, cut to 32 bits,
// while a request of 42 is returned as 42.
std::uint32_t NoiseSeed(std::uint32_t requested) {
    return requested != 0 ? requested : static_cast<std::uint32_t>(std::time(nullptr));
}

} // namespace

// Members are built in declaration order. m_volume takes audio.volume first. m_simulator is set to
// null before the engine's lambda stores the host pointer in it; if it were declared after
// m_engine, that null would overwrite the pointer. Each Context() call refers to members declared
// before m_sweep, so they already exist.
CApp::CApp(UiHost& ui, EventLoop& loop, SettingsLocation settings, AudioSetup audio)
    : m_ui(ui)
    , m_loop(loop)
    , m_volume(std::move(audio.volume))
    , m_properties(m_state, std::move(settings))
    , m_simulator(nullptr)
    , m_engine([&] {
        std::unique_ptr<SimulatedAudioHost> host = MakeHost(audio);
        // The raw pointer is taken before the unique_ptr is moved into the engine.
        m_simulator = host.get();
        return std::make_unique<AudioEngine>(m_state, loop.Wake(), std::move(host),
                                             NoiseSeed(audio.noiseSeed));
    }())
    , m_hardware(m_state, ui, loop, *m_engine, *m_simulator, m_volume.get(), audio.forceSimulation,
                 audio.procAsound)
    , m_instrument(m_state, m_view, ui, loop, *m_engine)
    , m_scope(m_state, m_view, ui, loop, m_document, m_engine->Capture(), m_instrument)
    , m_rules(m_state)
    , m_modes(*this)
    , m_displayToggles(m_state, m_view, m_ui, m_engine->Capture())
    , m_memories(m_document, m_state, m_view, m_ui)
    , m_sweep(Context())
    , m_freeAir(Context(), m_sweep)
    , m_vas(Context(), m_sweep, m_freeAir)
    , m_null(Context())
    , m_zCalibration(Context(), m_freeAir)
    , m_meters(Context(), m_sweep, m_freeAir)
    , m_rubAndBuzz(Context(), m_freeAir)
    , m_exchange(m_state, m_view, m_ui, m_document, m_freeAir,
                 [this] { return DefaultPlotPoints(m_state, m_document); })
    , m_project(m_state, m_view, m_document, m_ui, m_engine->Capture(), m_commands)
    , m_drivers(m_document, m_ui)
    , m_testLeadsFile(m_state, m_leads, m_ui, TestLeadsStore::FileBeside(m_properties.File()))
    , m_leadsCalibration(Context(), m_sweep, [this] { return m_testLeadsFile.Save(); })
    , m_dialogs(*this)
    , m_generatorControls(m_state, m_instrument, m_ui)
    , m_symmetry(Context(), loop, m_sweep, m_freeAir)
    , m_linearity(Context(), m_sweep, m_freeAir)
    , m_selfTest(Context(), m_sweep)
    , m_symmetryExport(m_state, m_document, m_ui, m_project) {
    // The error is kept here rather than shown; InitInstance shows it together with the note about
    // defaults.
    m_settingsError = m_properties.LoadAtStartup();
    RegisterCommands();
    m_instrument.SetCompletionChain([this] { RunCompletionChain(); });
    m_hardware.SetRefusedHandler([this] { m_dialogs.AudioDevices().Open(); });
    m_selfTest.SetConnectionHandler(
        [this](LeadConnection connection, double ohms) { ConnectForSelfTest(connection, ohms); });
    m_instrument.SetSweepStartHandler([this] { m_sweep.OnSweepStarted(); });
    m_instrument.SetNullStep([this] { m_null.Step(); });
    m_instrument.SetScopeConsumers([this] { m_scope.OnInputStarting(); },
                                   [this] { m_scope.OnLiveBlock(); });
    // On a failed sweep, the two calibrations are abandoned and the three large-signal and
    // self-test components are told. The reason is then stored in the document's workbenchFailure.
    m_instrument.SetFailureHandler([this](std::string_view why) {
        m_zCalibration.Abandon();
        m_leadsCalibration.Abandon();
        m_symmetry.OnSweepFailed();
        m_linearity.OnSweepFailed();
        m_selfTest.OnSweepFailed();
        m_document.workbenchFailure = why;
    });
    // The first callback completes an impedance calibration with the fitted ohms; the second runs
    // the rub and buzz evaluation.
    m_freeAir.SetEvaluations([this](double ohms) { m_zCalibration.Complete(ohms); },
                             [this] { m_rubAndBuzz.Evaluate(); });
    // The model fit is not stored in projects: it is computed again from each curve read.
    m_project.SetLoadedHandler([this] {
        // Every slot from kWorkbench up to and including kMemoryCount is fitted again, and the
        // symmetry test then reanalyses.
        for (int slot = CAppDoc::kWorkbench; slot <= CAppDoc::kMemoryCount; ++slot) {
            m_freeAir.FitModel(m_document.Record(slot), false);
        }
        m_symmetry.Reanalyse();
    });
    // Both tests ask OtherMeasurementPending rather than IsBusy, because IsBusy also counts the
    // symmetry test's own work.
    m_symmetry.SetBusyQuery([this] { return OtherMeasurementPending(); });
    m_linearity.SetBusyQuery([this] { return OtherMeasurementPending(); });
    m_loop.SetWakeHandler([this] {
        m_hardware.Probe().OnWake();
        m_sweep.Checks().OnBlock();
        m_instrument.OnWake();
    });
    // The cool-down timer goes only to the symmetry test. Any other id is offered to the
    // instrument, the scope and the probe alike.
    m_loop.SetTimerHandler([this](int id) {
        if (id == SymmetryTest::kCoolDownTimer) {
            m_symmetry.OnCoolDownTick();
        } else {
            m_instrument.OnTimer(id);
            m_scope.OnTimer(id);
            m_hardware.Probe().OnTimer(id);
        }
    });
}

CApp::~CApp() = default;

// Assembled anew on each call from the same members, so every measurement built with it shares one
// state, view, document, engine and command table.
MeasurementContext CApp::Context() {
    return MeasurementContext{m_state,       m_view,  m_ui,       m_document, *m_engine,
                              m_computation, m_leads, m_commands, *this};
}

void CApp::RegisterCommands() {
    // The rules callback is installed before any component registers. The Fs source lets the rules
    // read the workbench's current Fs each time they are applied.
    m_commands.SetRules([this](int id, CommandUi& ui) { return m_rules.Apply(id, ui); });
    m_rules.SetWorkbenchFsSource([this] { return m_document.Workbench().Parameters().Fs; });
    m_modes.Register(m_commands);
    m_displayToggles.Register(m_commands);
    m_scope.Register(m_commands);
    m_instrument.Register(m_commands);
    m_memories.Register(m_commands);
    m_sweep.Register(m_commands);
    m_freeAir.Register(m_commands);
    m_vas.Register(m_commands);
    m_null.Register(m_commands);
    m_zCalibration.Register(m_commands);
    m_leadsCalibration.Register(m_commands);
    m_meters.Register(m_commands);
    m_rubAndBuzz.Register(m_commands);
    m_exchange.Register(m_commands);
    m_project.Register(m_commands);
    m_drivers.Register(m_commands);
    m_symmetry.Register(m_commands);
    m_linearity.Register(m_commands);
    m_selfTest.Register(m_commands);
    m_symmetryExport.Register(m_commands);
    RegisterSymmetryPlotCommands(*this, m_commands);
    m_commands.Register(cmd::RestoreDefaults, [this] { RestoreDefaultSettings(); });
    m_dialogs.Register(m_commands);
}

// The settings warning and the new document come first. The test-leads file is loaded only when
// the settings say it exists. The measurement defaults come before the replaced-settings report,
// and the jig search runs last, after the mode, rates and buffer size have been set.
void CApp::InitInstance() {
    m_state.hardware.jigVariant = 310;
    if (m_settingsError) {
        m_ui.ShowMessage(*m_settingsError + "\nThe program runs on its default settings.",
                         MessageButtons::Ok, MessageIcon::Warning, DialogAnswer::Ok);
    }
    NewDocument();
    if (m_state.calibration.testLeadsFileExists) {
        m_testLeadsFile.Load();
    }
    m_engine->Capture().FillCaptureArrays(0.0);
    InitializeMeasurementDefaults(m_state);
    m_state.flags.mode = AnalyzerMode::ImpedanceAnalyzer;
    // Both directions start at 44100 samples per second. The buffer length is copied from the
    // impedance mode's own setting.
    m_state.stream.inputRate = 44100;
    m_state.stream.outputRate = 44100;
    m_state.flags.inputRunning = false;
    m_state.stream.framesPerBuffer = m_state.stream.impedanceFramesPerBuffer;
    m_view.fullRedraw = true;
    m_state.generator.sweepLength = 16384;
    m_modes.ShowBarsFor(AnalyzerMode::ImpedanceAnalyzer);
    m_ui.SetStatusText(text::Ready);
    ReportReplacedSettings();
    m_hardware.InitializeAudioHardware();
    m_ui.RequestRepaint(true);
}

std::optional<std::string> CApp::ExitInstance(bool saveSettings) {
    // exiting is set before anything stops. The input is frozen only if it is running, the library
    // is terminated in every case, and the settings are left unsaved when saveSettings is false.
    m_state.flags.exiting = true;
    if (m_state.flags.inputRunning.load()) {
        m_instrument.StopAndFreeze();
    }
    m_engine->TerminateLibrary();
    if (!saveSettings) {
        return std::nullopt;
    }
    std::optional<std::string> error = m_properties.Save();
    if (error) {
        m_ui.ShowError("The settings could not be saved.\n" + *error);
    }
    return error;
}

void CApp::ReportReplacedSettings() {
    // After the measurement defaults, so that each line names the value the setting now holds.
    const std::vector<std::string> lines = m_properties.Replacements();
    if (lines.empty()) {
        return;
    }
    std::string text = "Some values of the settings file were not usable and were replaced:";
    // Each replacement follows the heading on a line of its own.
    for (const std::string& line : lines) {
        text += "\n" + line;
    }
    m_ui.ShowMessage(text, MessageButtons::Ok, MessageIcon::Warning, DialogAnswer::Ok);
}

bool CApp::IsBusy() const {
    // A Symmetry test owns the instrument between its sweeps too, while it cools the driver.
    return m_state.flags.procedureBusy.load() || OtherMeasurementPending() ||
           m_symmetry.Working() || m_hardware.Probe().Running() || m_selfTest.Running();
}

bool CApp::OtherMeasurementPending() const {
    const PendingMeasurements& p = m_state.pending;
    // True when the null calibration runs or when any of the nine pending flags is set. The
    // large-signal tests are not counted here.
    return m_state.flags.nullCalibrationRunning || p.freeAir || p.vas || p.testLeadsCalibration ||
           p.impedanceCalibrationInProgress || p.resistor || p.inductor || p.capacitor ||
           p.rubAndBuzzReference || p.rubAndBuzzUnit;
}

void CApp::NewDocument() {
    m_project.NewDocument();
}

void CApp::RunCompletionChain() {
    const PendingMeasurements& p = m_state.pending;
    const AnalyzerMode mode = m_state.Mode();
    // A running self-test, then a symmetry test in progress in its own mode, then a running
    // linearity test whose dialog is open: whichever is found first takes the sweep alone and ends
    // the chain.
    if (m_selfTest.Running()) {
        m_selfTest.AfterSweep();
        return;
    }
    if (mode == AnalyzerMode::SymmetryTest && m_symmetry.InProgress()) {
        m_symmetry.AfterSweep();
        return;
    }
    if (mode == AnalyzerMode::LinearityTest && m_linearity.DialogOpen() && m_linearity.Running()) {
        m_linearity.AfterSweep();
        return;
    }
    // Inside a procedure, Finish must return true before any pending evaluation runs. Outside a
    // procedure, Finish is not called at all.
    if (m_state.flags.procedureBusy.load() && !m_sweep.Finish()) {
        return;
    }
    // Each flag is checked on its own, so several evaluations can run on one sweep. They always
    // run in this order: VAS, free air, test leads, resistor, inductor, capacitor.
    if (p.vas) {
        m_vas.EvaluateSweep();
    }
    if (p.freeAir) {
        m_freeAir.Finish();
    }
    if (p.testLeadsCalibration) {
        m_leadsCalibration.Complete();
    }
    if (p.resistor) {
        m_meters.EvaluateResistor();
    }
    if (p.inductor) {
        m_meters.EvaluateInductor();
    }
    if (p.capacitor) {
        m_meters.EvaluateCapacitor();
    }
    // A procedure that went on with another sweep notes its warnings when that one is done.
    if (!m_state.flags.procedureBusy.load()) {
        const std::string warning = SweepChecks::NoteWarnings(m_document.Workbench());
        if (!warning.empty()) {
            m_ui.SetStatusText(std::string(text::MeasuredWithWarning) + warning);
            m_ui.RequestBarRefresh(DialogBar::Notes);
        }
    }
}

void CApp::ConnectForSelfTest(LeadConnection connection, double ohms) {
    // On the simulated jig the self-test's steps connect themselves; a real jig's are the
    // user's to connect.
    if (m_state.hardware.inputDevice != m_simulator->SimulatedInputDevice()) {
        return;
    }
    // AsBefore puts back the device saved at the first connection and empties the slot. If nothing
    // was saved, it changes nothing.
    if (connection == LeadConnection::AsBefore) {
        if (m_deviceBeforeSelfTest) {
            m_simulator->ConnectDevice(std::move(m_deviceBeforeSelfTest));
        }
        return;
    }
    // Only the first connection saves the device. After Open, Shorted and Resistor in a row,
    // AsBefore therefore still restores what hung there before the test.
    if (!m_deviceBeforeSelfTest) {
        m_deviceBeforeSelfTest = m_simulator->Device();
    }
    switch (connection) {
    case LeadConnection::Open:
        m_simulator->ConnectDevice(std::make_unique<sim::OpenModel>());
        break;
    case LeadConnection::Shorted:
        // A short is modelled as a resistor of 0 ohms.
        m_simulator->ConnectDevice(std::make_unique<sim::ResistorModel>(0.0));
        break;
    case LeadConnection::Resistor:
        m_simulator->ConnectDevice(std::make_unique<sim::ResistorModel>(ohms));
        break;
    case LeadConnection::AsBefore:
        break;
    }
}

void CApp::StopGenerator() {
    m_instrument.StopGenerator();
    // The flag is cleared only after the instrument has been told to stop.
    m_state.flags.generatorOn = false;
}

// These InstrumentOperations overrides forward to the components. Measurements reach them through
// the *this that Context() passes.
void CApp::EnterImpedanceAnalyzerMode() {
    m_modes.EnterImpedanceAnalyzer();
}

void CApp::ClearAnalysisBuffers() {
    m_instrument.ClearAnalysisBuffers();
}

void CApp::StartSweepAcquisition() {
    m_instrument.StartSweepAcquisition();
}

void CApp::StartPreparedSweepAcquisition() {
    m_instrument.StartPreparedSweepAcquisition();
}

bool CApp::RequireHardware() {
    return m_instrument.RequireHardware();
}

void CApp::FailSweep(std::string_view message) {
    m_instrument.FailSweep(message);
}

// The watchdog is a loop timer, so it is killed at the loop by InstrumentControl's id.
void CApp::KillSweepWatchdog() {
    m_loop.KillTimer(InstrumentControl::kSweepWatchdogTimer);
}

} // namespace kivo
