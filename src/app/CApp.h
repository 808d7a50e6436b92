#pragma once

#include "AudioHardware.h"
#include "CProperties.h"
#include "CommandUiRules.h"
#include "DisplayToggles.h"
#include "DriverFiles.h"
#include "ImpedanceExchange.h"
#include "InstrumentControl.h"
#include "ModeCommands.h"
#include "ProjectDocument.h"
#include "ScopeControl.h"
#include "SymmetryDataExport.h"
#include "TestLeadsStore.h"
#include "audio/AudioHost.h"
#include "bars/GeneratorControls.h"
#include "data/CAppDoc.h"
#include "data/MemoryCommands.h"
#include "dialogs/AppDialogs.h"
#include "dsp/ImpedanceComputation.h"
#include "measure/ComponentMeters.h"
#include "measure/FreeAirParameters.h"
#include "measure/ImpedanceCalibration.h"
#include "measure/ImpedanceSweep.h"
#include "measure/JigSelfTest.h"
#include "measure/MeasurementContext.h"
#include "measure/NullCalibration.h"
#include "measure/RubAndBuzz.h"
#include "measure/TestLeadsCalibration.h"
#include "measure/VasMeasurement.h"
#include "measure/largesignal/LinearityTest.h"
#include "measure/largesignal/SymmetryTest.h"
#include "platform/CommandTable.h"
#include "platform/EventLoop.h"
#include "platform/JigVolume.h"
#include "platform/UiHost.h"
#include "platform/VirtualScheduler.h"
#include "sim/Preset.h"
#include "state/AppState.h"
#include "state/TestLeadCorrection.h"
#include "state/ViewState.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kivo {

class AudioEngine;
class SimulatedAudioHost;

// How the application reaches its audio hardware.
struct AudioSetup {
    // The audio library (PortAudio in the programs); null when only the simulated jig exists.
    std::unique_ptr<AudioHost> library;
    // Use the simulated jig even where a real one is attached.
    bool forceSimulation = false;
    // What hangs on the simulated jig.
    sim::Preset preset = sim::DefaultPreset();
    // When set, the simulated jig runs in lockstep with this virtual clock; otherwise in real
    // time on its own threads.
    VirtualScheduler* lockstep = nullptr;
    // Seed of the generator's noise tables; 0 seeds from the clock.
    std::uint32_t noiseSeed = 0;
    // Sets the jig's output volume; null (the default, and in every test) touches no mixer.
    std::unique_ptr<JigVolumeControl> volume;
    // Where the kernel describes its sound cards, for knowing a jig again.
    std::filesystem::path procAsound = "/proc/asound";
};

// The application object: owns the instrument state, the document, the audio engine, the
// settings store and the command table, and registers every command with its handler and
// update handler. The Qt program and the command line are two front ends over the same CApp.
// UI thread only.
class CApp final : private InstrumentOperations {
public:
    // Builds the state and reads the settings file (a missing one is created from the
    // defaults; without one the program runs on defaults it does not save). The user interface
    // and the loop must outlive the application object.
    CApp(UiHost& ui, EventLoop& loop, SettingsLocation settings, AudioSetup audio = {});
    ~CApp() override;
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    // Start-up: a new document, the measurement defaults, the impedance mode and its bars, then
    // the search for the jig.
    void InitInstance();
    // Shut-down: stops the input and the library and writes the settings back (unless a
    // command-line query asks to leave them). Returns an error text when the settings could not
    // be written (it has also been shown to the user).
    std::optional<std::string> ExitInstance(bool saveSettings = true);

    AppState& State() { return m_state; }
    const AppState& State() const { return m_state; }
    ViewState& View() { return m_view; }
    const ViewState& View() const { return m_view; }
    CAppDoc& Document() { return m_document; }
    CommandTable& Commands() { return m_commands; }
    CProperties& Properties() { return m_properties; }
    UiHost& Ui() { return m_ui; }
    ScopeControl& Scope() { return m_scope; }
    InstrumentControl& Instrument() { return m_instrument; }
    AudioEngine& Engine() { return *m_engine; }
    AudioHardware& Hardware() { return m_hardware; }
    SimulatedAudioHost& Simulator() { return *m_simulator; }
    TestLeadCorrection& TestLeads() { return m_leads; }
    ImpedanceSweep& Sweep() { return m_sweep; }
    FreeAirParameters& FreeAir() { return m_freeAir; }
    VasMeasurement& Vas() { return m_vas; }
    NullCalibration& Null() { return m_null; }
    ImpedanceCalibration& ZCalibration() { return m_zCalibration; }
    TestLeadsCalibration& LeadsCalibration() { return m_leadsCalibration; }
    RubAndBuzz& RubBuzz() { return m_rubAndBuzz; }
    ImpedanceExchange& Exchange() { return m_exchange; }
    ProjectDocument& Project() { return m_project; }
    DriverFiles& Drivers() { return m_drivers; }
    TestLeadsStore& TestLeadsFile() { return m_testLeadsFile; }
    AppDialogs& Dialogs() { return m_dialogs; }
    JigSelfTest& SelfTest() { return m_selfTest; }
    GeneratorControls& Generator() { return m_generatorControls; }
    SymmetryTest& Symmetry() { return m_symmetry; }
    LinearityTest& Linearity() { return m_linearity; }
    SymmetryDataExport& SymmetryExport() { return m_symmetryExport; }

    // Whether a procedure or a pending measurement still owns the instrument.
    bool IsBusy() const;

    void NewDocument();
    void RestoreDefaultSettings();

private:
    void RegisterCommands();
    MeasurementContext Context();
    // After an acquisition: the impedance completion, then the pending evaluations in order.
    void RunCompletionChain();
    void ReportReplacedSettings();
    // Connects what a step of the self-test asks for on the simulated jig.
    void ConnectForSelfTest(LeadConnection connection, double ohms);

    void StopGenerator() override;
    void EnterImpedanceAnalyzerMode() override;
    void ClearAnalysisBuffers() override;
    void StartSweepAcquisition() override;
    void StartPreparedSweepAcquisition() override;
    void KillSweepWatchdog() override;
    void FailSweep(std::string_view message) override;
    bool RequireHardware() override;
    // Whether a measurement other than the large-signal tests holds the instrument.
    bool OtherMeasurementPending() const;

    UiHost& m_ui;
    EventLoop& m_loop;
    std::unique_ptr<JigVolumeControl> m_volume;
    AppState m_state;
    ViewState m_view;
    CProperties m_properties;
    CAppDoc m_document;
    TestLeadCorrection m_leads;
    ImpedanceComputation m_computation;
    SimulatedAudioHost* m_simulator;
    std::unique_ptr<AudioEngine> m_engine;
    AudioHardware m_hardware;
    InstrumentControl m_instrument;
    ScopeControl m_scope;
    CommandTable m_commands;
    CommandUiRules m_rules;
    ModeCommands m_modes;
    DisplayToggles m_displayToggles;
    MemoryCommands m_memories;
    ImpedanceSweep m_sweep;
    FreeAirParameters m_freeAir;
    VasMeasurement m_vas;
    NullCalibration m_null;
    ImpedanceCalibration m_zCalibration;
    ComponentMeters m_meters;
    RubAndBuzz m_rubAndBuzz;
    ImpedanceExchange m_exchange;
    ProjectDocument m_project;
    DriverFiles m_drivers;
    TestLeadsStore m_testLeadsFile;
    TestLeadsCalibration m_leadsCalibration;
    AppDialogs m_dialogs;
    GeneratorControls m_generatorControls;
    SymmetryTest m_symmetry;
    LinearityTest m_linearity;
    JigSelfTest m_selfTest;
    // What hung on the simulated jig before the self-test connected its own.
    std::unique_ptr<sim::DeviceModel> m_deviceBeforeSelfTest;
    SymmetryDataExport m_symmetryExport;
    std::optional<std::string> m_settingsError;
};

} // namespace kivo
