/*
 * Tests how CommandUiRules sets a command's enabled and checked state from the application state.
 * The table test copies each case's Flags into a fresh AppState, gives the rules a workbench
 * resonance source and checks the CommandUi that Apply fills for one command. The grid test
 * changes the state after the rules were made, so the rules must read the state each time Apply is
 * called. The waveform test checks that only the sweep of the matching length is checked.
 */
#include "app/CommandUiRules.h"
#include "state/AppState.h"
#include "state/CommandIds.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// The defaults are an idle impedance analyzer with the jig ready, the generator off and no
// resonance; each case sets only the fields it names.
struct Flags {
    AnalyzerMode mode = AnalyzerMode::ImpedanceAnalyzer;
    bool inputRunning = false;
    bool procedureBusy = false;
    bool hardwareReady = true;
    bool generatorOn = false;
    double workbenchFs = 0.0;
};

struct RuleCase {
    const char* name;
    int command;
    Flags flags;
    bool enabled;
    bool checked;
};

// Lets gtest name the failing case instead of dumping its bytes.
void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandUiRulesTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CommandUiRulesTest, EnabledAndCheckedFollowTheState) {
    const RuleCase& c = GetParam();
    AppState state;
    state.flags.mode = c.flags.mode;
    state.flags.inputRunning = c.flags.inputRunning;
    state.flags.procedureBusy = c.flags.procedureBusy;
    state.hardware.hardwareReady = c.flags.hardwareReady;
    state.flags.generatorOn = c.flags.generatorOn;
    CommandUiRules rules(state);
    const double fs = c.flags.workbenchFs;
    // The lambda holds its own copy of fs, so each case sees its own resonance.
    rules.SetWorkbenchFsSource([fs] { return fs; });
    CommandUi ui;
    // Apply must know the command; otherwise the enabled and checked values mean nothing and the
    // test stops.
    ASSERT_TRUE(rules.Apply(c.command, ui));
    EXPECT_EQ(ui.enabled, c.enabled);
    EXPECT_EQ(ui.checked, c.checked);
}

// Short names keep the table rows on one line.
constexpr auto Osc = AnalyzerMode::Oscilloscope;
constexpr auto Legacy = AnalyzerMode::ImpedanceLegacy;
constexpr auto Imp = AnalyzerMode::ImpedanceAnalyzer;
constexpr auto Sym = AnalyzerMode::SymmetryTest;
constexpr auto Lin = AnalyzerMode::LinearityTest;

// The table shows the rules: a running input disables every command listed with it, About
// included; a busy procedure or a missing jig disables the generator, and a missing jig disables
// free-air, but print setup stays enabled; Vas needs a nonzero resonance such as 45.4; a mode
// command is checked in its own mode, impedance in both legacy and analyzer, even when disabled;
// bars are off in scope and linearity; phase stays checked while disabled in symmetry.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandUiRulesTest,
    ::testing::Values(
        RuleCase{"GeneratorIdle", cmd::GeneratorToggle, {}, true, false},
        RuleCase{"GeneratorPlaying", cmd::GeneratorToggle, {.generatorOn = true}, true, true},
        RuleCase{"GeneratorBusy", cmd::GeneratorToggle, {.procedureBusy = true}, false, false},
        RuleCase{"GeneratorNoJig", cmd::GeneratorToggle, {.hardwareReady = false}, false, false},
        RuleCase{"SweepIdle", cmd::ImpedanceSweep, {}, true, false},
        RuleCase{"SweepInputRunning", cmd::ImpedanceSweep, {.inputRunning = true}, false, false},
        RuleCase{"FreeAirNoJig", cmd::FreeAirParameters, {.hardwareReady = false}, false, false},
        RuleCase{"VasWithoutResonance", cmd::MeasureVas, {}, false, false},
        RuleCase{"VasWithResonance", cmd::MeasureVas, {.workbenchFs = 45.4}, true, false},
        RuleCase{"VasInputRunning",
                 cmd::MeasureVas,
                 {.inputRunning = true, .workbenchFs = 45.4},
                 false,
                 false},
        RuleCase{"ScopeModeChecked", cmd::ModeOscilloscope, {.mode = Osc}, true, true},
        RuleCase{"ScopeModeInputRunning",
                 cmd::ModeOscilloscope,
                 {.mode = Osc, .inputRunning = true},
                 false,
                 true},
        RuleCase{"ImpedanceModeLegacyChecked", cmd::ModeImpedance, {.mode = Legacy}, true, true},
        RuleCase{"ImpedanceModeNineChecked", cmd::ModeImpedance, {.mode = Imp}, true, true},
        RuleCase{"ImpedanceModeInSymmetry", cmd::ModeImpedance, {.mode = Sym}, true, false},
        RuleCase{"SymmetryMode", cmd::ModeSymmetry, {.mode = Sym}, true, true},
        RuleCase{"LinearityMode", cmd::ModeLinearity, {.mode = Lin}, true, true},
        RuleCase{"LinearityModeInputRunning",
                 cmd::ModeLinearity,
                 {.mode = Imp, .inputRunning = true},
                 false,
                 false},
        RuleCase{"FileOpenIdle", cmd::FileOpen, {}, true, false},
        RuleCase{"FileSaveInputRunning", cmd::FileSave, {.inputRunning = true}, false, false},
        RuleCase{"AboutInputRunning", cmd::AppAbout, {.inputRunning = true}, false, false},
        RuleCase{"PrintInScope", cmd::FilePrint, {.mode = Osc}, true, false},
        RuleCase{"PrintInputRunning", cmd::FilePrint, {.inputRunning = true}, false, false},
        RuleCase{
            "PreviewInputRunning", cmd::FilePrintPreview, {.inputRunning = true}, false, false},
        RuleCase{"PrintSetupNoJig", cmd::FilePrintSetup, {.hardwareReady = false}, true, false},
        RuleCase{"ReportPdfInSymmetry", cmd::ExportReportPdf, {.mode = Sym}, true, false},
        RuleCase{
            "ReportPdfInputRunning", cmd::ExportReportPdf, {.inputRunning = true}, false, false},
        RuleCase{"BarsInScope", cmd::BarDisplay, {.mode = Osc}, false, false},
        RuleCase{"BarsInLinearity", cmd::BarDisplay, {.mode = Lin}, false, false},
        RuleCase{"BarsInImpedance", cmd::BarDisplay, {.mode = Legacy}, true, false},
        RuleCase{"PhaseInSymmetry", cmd::PhaseDisplay, {.mode = Sym}, false, true},
        RuleCase{"PhaseInImpedance", cmd::PhaseDisplay, {.mode = Imp}, true, true},
        RuleCase{"KeyboardInScope", cmd::KeyboardReference, {.mode = Osc}, false, false},
        RuleCase{"RealImaginaryInImpedance", cmd::RealImaginaryParts, {}, true, false},
        RuleCase{"GridInSymmetry", cmd::GridInFront, {.mode = Sym}, true, false},
        RuleCase{"SineChecked", cmd::WaveSine, {}, true, true},
        RuleCase{"SquareUnchecked", cmd::WaveSquare, {}, true, false}),
    [](const ::testing::TestParamInfo<RuleCase>& param) { return std::string(param.param.name); });

// Each mode's plot keeps its own grid flag: here the scope's is set and the impedance plot's is
// not.
TEST(CommandUiRulesGridTest, GridCheckMarkFollowsTheFlagOfTheModesPlot) {
    AppState state;
    state.scope.scopeGridInFront = true;
    state.display.impedanceGridInFront = false;
    CommandUiRules rules(state);
    CommandUi ui;
    // Set after the rules were made; the check mark follows only if Apply reads the current state.
    state.flags.mode = AnalyzerMode::Oscilloscope;
    rules.Apply(cmd::GridInFront, ui);
    EXPECT_TRUE(ui.checked);
    state.flags.mode = AnalyzerMode::ImpedanceAnalyzer;
    rules.Apply(cmd::GridInFront, ui);
    EXPECT_FALSE(ui.checked);
}

TEST(CommandUiRulesWaveformTest, SweepCommandsAreCheckedByTheirLength) {
    AppState state;
    // Waveform 5 with a sweep length of 32768 should check only the second sweep, not the other
    // sweeps or the sine.
    state.generator.waveform = 5;
    state.generator.sweepLength = 32768;
    CommandUiRules rules(state);
    const std::pair<int, bool> expected[] = {{cmd::WaveSweep1, false},
                                             {cmd::WaveSweep2, true},
                                             {cmd::WaveSweep3, false},
                                             {cmd::WaveSine, false}};
    for (const auto& [command, checked] : expected) {
        // A new CommandUi for each command, so no value carries over from the previous one.
        CommandUi ui;
        rules.Apply(command, ui);
        EXPECT_EQ(ui.checked, checked) << command;
        EXPECT_TRUE(ui.enabled);
    }
}

} // namespace
} // namespace kivo
