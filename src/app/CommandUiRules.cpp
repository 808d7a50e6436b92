/*
 * Decides, for each command, whether its menu item or button is enabled and checked; it only reads
 * the shared AppState and never changes it. Apply first handles the commands whose rules depend on
 * running procedures and on the analyzer mode, then the file commands, and then passes the id to
 * the waveform, display and scope rules in turn. The first rule that claims the id sets ui and
 * ends the chain. The waveform and meter rules are driven by tables, so adding such a command
 * means adding a row.
 */
#include "CommandUiRules.h"

#include "display/scope/ScopeCommands.h"
#include "display/scope/ScopeScales.h"
#include "state/AppState.h"
#include "state/CommandIds.h"

namespace kivo {
namespace {

// One waveform menu item. It is checked when the generator's waveform equals waveform and, when
// sweepLength is non-zero, the generator's sweep length equals it as well.
struct WaveformCommand {
    int id;
    int waveform;
    int sweepLength; // 0: any
};

// The three sweep commands share waveform 5 and differ only in length, so the length column is
// what tells them apart. The other rows ignore the length.
constexpr WaveformCommand kWaveformCommands[] = {
    {cmd::WaveSine, 1, 0},        {cmd::WaveSquare, 2, 0},    {cmd::WavePinkNoise, 3, 0},
    {cmd::WaveWhiteNoise, 4, 0},  {cmd::WaveTriangle, 6, 0},  {cmd::WaveSawtooth, 7, 0},
    {cmd::WaveImpulse, 8, 0},     {cmd::WaveSweep1, 5, 8192}, {cmd::WaveSweep2, 5, 32768},
    {cmd::WaveSweep3, 5, 131072},
};

// These commands are enabled exactly when input is not running; no other condition applies.
constexpr int kFileCommands[] = {cmd::FileNew,        cmd::FileOpen,        cmd::FileSave,
                                 cmd::FileSaveAs,     cmd::FilePrint,       cmd::FilePrintPreview,
                                 cmd::FilePrintSetup, cmd::ExportReportPdf, cmd::AppAbout,
                                 cmd::HelpUsersGuide};

// shown points at the ScopeSettings flag that belongs to a meter command. ApplyScopeRule reads it
// through scope.*shown, so a single loop serves all five rows.
struct MeterCommand {
    int id;
    bool ScopeSettings::*shown;
};

constexpr MeterCommand kMeterCommands[] = {
    {cmd::MeterInputOffset, &ScopeSettings::meterShowDcLevel},
    {cmd::MeterLevelMv, &ScopeSettings::meterShowMv},
    {cmd::MeterLevelDb, &ScopeSettings::meterShowDb},
    {cmd::MeterCrestFactor, &ScopeSettings::meterShowCrestMv},
    {cmd::MeterCrestFactorDb, &ScopeSettings::meterShowCrestDb},
};

} // namespace

// mode and inputRunning are read once, so every case below compares against the same values.
bool CommandUiRules::Apply(int id, CommandUi& ui) const {
    const AnalyzerMode mode = m_state.Mode();
    const bool inputRunning = m_state.flags.inputRunning.load();
    switch (id) {
    case cmd::GeneratorToggle:
        ui.SetChecked(m_state.flags.generatorOn.load());
        // Unlike the measurements below, the generator may be toggled while input runs. It is
        // disabled only while a procedure is busy or the hardware is not ready.
        ui.enabled = !m_state.flags.procedureBusy.load() && m_state.hardware.hardwareReady;
        return true;
    case cmd::ImpedanceSweep:
    case cmd::FreeAirParameters:
    case cmd::JigSelfTest:
    case cmd::ProductionMode:
        ui.enabled = !inputRunning && m_state.hardware.hardwareReady;
        return true;
    case cmd::MeasureVas:
        // m_workbenchFs is tested before it is called, because calling an empty std::function
        // throws. With no source set, or with a source that returns 0.0, V(as) stays disabled.
        ui.enabled = !inputRunning && m_state.hardware.hardwareReady && m_workbenchFs &&
                     m_workbenchFs() != 0.0;
        return true;
    case cmd::SimulatedDevice:
        // The item is offered only while the simulated jig is in use.
        ui.enabled = m_state.hardware.usingSimulatedJig && !m_state.flags.procedureBusy.load() &&
                     !inputRunning;
        return true;
    case cmd::SymmetryTest:
        // The Symmetry test also requires that no procedure is busy; the Linearity test below does
        // not.
        ui.enabled = !m_state.largeSignal.LargeSignalTestOpen() &&
                     !m_state.flags.procedureBusy.load() && !inputRunning;
        return true;
    case cmd::LinearityTest:
        ui.enabled = !m_state.largeSignal.LargeSignalTestOpen() && !inputRunning;
        return true;
    case cmd::SymmetryExport:
        // Export is blocked only while a symmetry run is in progress; nothing else is checked.
        ui.enabled = !m_state.largeSignal.symmetryInProgress;
        return true;
    case cmd::ModeOscilloscope:
        ui.SetChecked(mode == AnalyzerMode::Oscilloscope);
        ui.enabled = !inputRunning;
        return true;
    case cmd::ModeImpedance:
        // Checked for every mode that IsImpedanceView accepts, whereas each of the other three
        // mode items matches a single mode.
        ui.SetChecked(IsImpedanceView(mode));
        ui.enabled = !inputRunning;
        return true;
    case cmd::ModeSymmetry:
        ui.SetChecked(mode == AnalyzerMode::SymmetryTest);
        ui.enabled = !inputRunning;
        return true;
    case cmd::ModeLinearity:
        ui.SetChecked(mode == AnalyzerMode::LinearityTest);
        ui.enabled = !inputRunning;
        return true;
    default:
        break;
    }
    // Reached only for ids that no case above claimed.
    for (const int fileCommand : kFileCommands) {
        if (id == fileCommand) {
            ui.enabled = !inputRunning;
            return true;
        }
    }
    // || stops at the first rule that claims id. If all three decline, Apply returns false and ui
    // is left as it came.
    return ApplyWaveformRule(id, ui) || ApplyDisplayRule(id, ui) || ApplyScopeRule(id, ui);
}

bool CommandUiRules::ApplyWaveformRule(int id, CommandUi& ui) const {
    for (const WaveformCommand& command : kWaveformCommands) {
        if (command.id == id) {
            // Waveform items stay enabled even while input runs.
            ui.enabled = true;
            ui.SetChecked(
                m_state.generator.waveform.load() == command.waveform &&
                (command.sweepLength == 0 || m_state.generator.sweepLength == command.sweepLength));
            return true;
        }
    }
    return false;
}

bool CommandUiRules::ApplyDisplayRule(int id, CommandUi& ui) const {
    const AnalyzerMode mode = m_state.Mode();
    const bool impedanceView = IsImpedanceView(mode);
    switch (id) {
    case cmd::GridInFront:
        ui.enabled = true;
        // Each mode reads its own setting: the scope flag in oscilloscope mode, the impedance flag
        // in impedance views. In every other mode the item is shown unchecked but stays enabled.
        ui.SetChecked(mode == AnalyzerMode::Oscilloscope ? m_state.scope.scopeGridInFront
                      : impedanceView                    ? m_state.display.impedanceGridInFront
                                                         : false);
        return true;
    case cmd::BarDisplay:
        ui.enabled = impedanceView;
        // Outside impedance views the item shows unchecked even if barMode is set. The phase, real
        // and imaginary, and keyboard items below show their stored setting in every mode.
        ui.SetChecked(impedanceView && m_state.display.barMode);
        return true;
    case cmd::PhaseDisplay:
        ui.enabled = impedanceView;
        ui.SetChecked(m_state.display.phaseDisplayMode != 0);
        return true;
    case cmd::RealImaginaryParts:
        ui.enabled = impedanceView;
        ui.SetChecked(m_state.display.realImaginaryShown);
        return true;
    case cmd::KeyboardReference:
        ui.enabled = impedanceView;
        ui.SetChecked(m_state.display.keyboardOverlayShown);
        return true;
    case cmd::LogImpedanceScale:
        ui.enabled = true;
        ui.SetChecked(m_state.display.logImpedanceScale);
        return true;
    case cmd::SchemeLight:
    case cmd::SchemeMedium:
    case cmd::SchemeDark:
        ui.enabled = true;
        // colorScheme stores the command id of the chosen scheme, so it can be compared with id
        // directly.
        ui.SetChecked(m_state.display.colorScheme == id);
        return true;
    case cmd::ScopePanLeft:
    case cmd::ScopePanRight:
        ui.enabled = mode == AnalyzerMode::Oscilloscope;
        return true;
    default:
        return false;
    }
}

// The null search owns the time base and the channel selection while it runs, and a procedure's
// sweep the input: neither may be changed under them. The other scope settings only change the
// picture.
bool CommandUiRules::ApplyScopeRule(int id, CommandUi& ui) const {
    const ScopeSettings& scope = m_state.scope;
    const AnalyzerMode mode = m_state.Mode();
    // owned is true while a procedure or the null calibration is running.
    const bool owned = m_state.flags.procedureBusy.load() || m_state.flags.nullCalibrationRunning;
    // Meter items are always enabled and are checked from the flag their row points at.
    for (const MeterCommand& meter : kMeterCommands) {
        if (meter.id == id) {
            ui.enabled = true;
            ui.SetChecked(scope.*meter.shown);
            return true;
        }
    }
    // Time-base and volts-per-division commands are recognised by looking them up in the scale
    // tables, since there is one command for each table entry.
    const bool timeBase = ScopeTimeBaseOfCommand(id) != nullptr;
    const bool division = ScopeVoltDivisionOfCommand(id) != nullptr;
    switch (id) {
    case cmd::ScopeLeft:
    case cmd::ScopeRight:
        ui.enabled = !owned;
        break;
    case cmd::ScopeBoth:
        ui.enabled = !owned && mode == AnalyzerMode::Oscilloscope;
        break;
    case cmd::ScopeTriggerLeft:
    case cmd::ScopeTriggerRight:
    case cmd::ScopeShowScales:
        ui.enabled = true;
        break;
    default:
        if (!timeBase && !division) {
            return false;
        }
        // A volts-per-division command is always enabled; a time-base command is enabled only
        // while nothing owns the scope.
        ui.enabled = division || !owned;
        break;
    }
    // Every case that leaves the switch through break gets its check mark from
    // ScopeCommandChecked, based on the mode, the scope settings and the analyzer input. The meter
    // rows returned earlier.
    ui.SetChecked(ScopeCommandChecked(id, mode, scope, scope.analyzerInput));
    return true;
}

} // namespace kivo
