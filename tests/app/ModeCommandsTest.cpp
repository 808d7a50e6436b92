/*
 * Drives the mode, display and panning commands of a headless app through its command table and
 * checks the state they leave, the dialog bars shown and each command's check and enabled marks.
 * SetUp runs InitInstance before every test, so each case starts in the impedance mode on the
 * simulated jig. Invoke returns what the command table reports, and the tests read false as a
 * disabled command. Execute is used where only the state afterwards matters, as when a running
 * procedure must leave a command without effect.
 */
#include "state/CommandIds.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// Fixture that owns one headless app per test; nothing carries over between tests.
class ModeCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { h.app->InitInstance(); }
    // The bool is the command table's answer: false means the command was refused, as while the
    // input runs or for the bar display in the oscilloscope mode.
    bool Invoke(int id) { return h.app->Commands().Invoke(id); }

    test::HeadlessApp h;
};

// Start-up must leave the impedance command checked with its Parameters and Z_Log bars and no
// Generator bar, report the simulated jig as ready and raise no message.
TEST_F(ModeCommandsTest, StartUpEndsInTheImpedanceModeWithItsBars) {
    EXPECT_EQ(h.State().Mode(), AnalyzerMode::ImpedanceAnalyzer);
    EXPECT_TRUE(h.app->Commands().State(cmd::ModeImpedance).checked);
    EXPECT_TRUE(h.ui.BarVisible(DialogBar::Parameters));
    EXPECT_TRUE(h.ui.BarVisible(DialogBar::ZLog));
    EXPECT_FALSE(h.ui.BarVisible(DialogBar::Generator));
    EXPECT_EQ(h.ui.StatusText(), "Using the simulated jig: 8.2-ohm resistor");
    EXPECT_TRUE(h.State().hardware.hardwareReady);
    EXPECT_TRUE(h.ui.Messages().empty());
}

// Only toggles and radio groups show a check mark, whatever their state.
TEST_F(ModeCommandsTest, OnlyTogglesAndRadioGroupsAreCheckable) {
    // Each pair is a command id and whether it may carry a check mark: mode, toggle, waveform,
    // channel and time-base commands may, one-shot actions such as editing, saving or clearing
    // never do.
    const std::pair<int, bool> cases[] = {
        {cmd::ModeImpedance, true},
        {cmd::ModeOscilloscope, true},
        {cmd::PhaseDisplay, true},
        {cmd::SchemeDark, true},
        {cmd::ShowMemory(7), true},
        {cmd::GeneratorToggle, true},
        {cmd::WaveSine, true},
        {cmd::ScopeLeft, true},
        {32781, true}, // 2 ms/div
        {cmd::EditCut, false},
        {cmd::EditPaste, false},
        {cmd::Preferences, false},
        {cmd::FreeAirParameters, false},
        {cmd::FileSave, false},
        {cmd::SaveToMemory(7), false},
        {cmd::ClearAllMemories, false},
        {cmd::NullCalibration, false},
    };
    // The id is streamed into the failure message so a wrong entry names its command.
    for (const auto& [id, checkable] : cases) {
        EXPECT_EQ(h.app->Commands().State(id).checkable, checkable) << id;
    }
}

// A waveform of 9 is set first so the test can see the oscilloscope mode put it back to 1; the
// mode also expects 8192 frames per buffer.
TEST_F(ModeCommandsTest, OscilloscopeModeShowsItsBarsAndResetsASweepWaveform) {
    h.State().generator.waveform = 9;
    ASSERT_TRUE(Invoke(cmd::ModeOscilloscope));
    EXPECT_EQ(h.State().Mode(), AnalyzerMode::Oscilloscope);
    // The waveform is read through load(), so it is an atomic value here.
    EXPECT_EQ(h.State().generator.waveform.load(), 1);
    EXPECT_TRUE(h.ui.BarVisible(DialogBar::Generator));
    EXPECT_TRUE(h.ui.BarVisible(DialogBar::Oscilloscope));
    EXPECT_FALSE(h.ui.BarVisible(DialogBar::Parameters));
    EXPECT_FALSE(h.ui.BarVisible(DialogBar::ZLog));
    EXPECT_EQ(h.State().stream.framesPerBuffer, 8192);
}

// The scale is set to linear before the round trip, so coming back to the impedance mode must pick
// Z_Lin over Z_Log and drop the Oscilloscope bar.
TEST_F(ModeCommandsTest, ImpedanceModeShowsTheBarOfTheImpedanceScale) {
    h.State().display.logImpedanceScale = false;
    Invoke(cmd::ModeOscilloscope);
    Invoke(cmd::ModeImpedance);
    EXPECT_TRUE(h.ui.BarVisible(DialogBar::ZLin));
    EXPECT_FALSE(h.ui.BarVisible(DialogBar::ZLog));
    EXPECT_FALSE(h.ui.BarVisible(DialogBar::Oscilloscope));
}

// The Symmetry mode takes its plot from lastSymmetryPlot and swaps the Parameters bar for its own
// two; the Linearity mode shows Parameters again and hides the Symmetry bar.
TEST_F(ModeCommandsTest, TestModesRestoreTheLastPlotChoice) {
    Invoke(cmd::ModeSymmetry);
    EXPECT_EQ(h.State().Mode(), AnalyzerMode::SymmetryTest);
    EXPECT_EQ(h.app->View().symmetryPlot, h.app->View().lastSymmetryPlot);
    EXPECT_TRUE(h.ui.BarVisible(DialogBar::Symmetry));
    EXPECT_TRUE(h.ui.BarVisible(DialogBar::SymmetryParameters));
    EXPECT_FALSE(h.ui.BarVisible(DialogBar::Parameters));
    Invoke(cmd::ModeLinearity);
    EXPECT_EQ(h.State().Mode(), AnalyzerMode::LinearityTest);
    EXPECT_TRUE(h.ui.BarVisible(DialogBar::Parameters));
    EXPECT_FALSE(h.ui.BarVisible(DialogBar::Symmetry));
}

// Execute is used so the result is judged only by the mode afterwards: with procedureBusy set,
// none of the three commands leaves the impedance mode.
TEST_F(ModeCommandsTest, ModeCommandsAreIgnoredWhileAProcedureRuns) {
    h.State().flags.procedureBusy = true;
    for (const int command : {cmd::ModeOscilloscope, cmd::ModeSymmetry, cmd::ModeLinearity}) {
        h.app->Commands().Execute(command);
        EXPECT_EQ(h.State().Mode(), AnalyzerMode::ImpedanceAnalyzer) << command;
    }
}

// Here Invoke must return false for every mode and file command, so they are disabled while the
// input runs rather than run and ignored.
TEST_F(ModeCommandsTest, ModeAndFileCommandsAreDisabledWhileTheInputRuns) {
    h.State().flags.inputRunning = true;
    for (const int command : {cmd::ModeOscilloscope, cmd::ModeImpedance, cmd::ModeSymmetry,
                              cmd::ModeLinearity, cmd::FileOpen, cmd::FileSave}) {
        EXPECT_FALSE(Invoke(command)) << command;
    }
    EXPECT_EQ(h.State().Mode(), AnalyzerMode::ImpedanceAnalyzer);
}

// Each plot keeps its own flag: the first toggle sets only the impedance flag and the second only
// the scope flag. In the Symmetry mode both flags stay true afterwards, so that toggle changed
// neither.
TEST_F(ModeCommandsTest, GridInFrontTogglesTheFlagOfTheCurrentPlotOnly) {
    Invoke(cmd::GridInFront);
    EXPECT_TRUE(h.State().display.impedanceGridInFront);
    EXPECT_FALSE(h.State().scope.scopeGridInFront);
    Invoke(cmd::ModeOscilloscope);
    Invoke(cmd::GridInFront);
    EXPECT_TRUE(h.State().scope.scopeGridInFront);
    Invoke(cmd::ModeSymmetry);
    Invoke(cmd::GridInFront);
    EXPECT_TRUE(h.State().scope.scopeGridInFront);
    EXPECT_TRUE(h.State().display.impedanceGridInFront);
}

// The style cycles 0, 1, 2 and back to 0, so four presses from 0 give 1, 2, 0, 1; with a procedure
// running, a fifth press through Execute leaves it at 1.
TEST_F(ModeCommandsTest, PhaseDisplayCyclesThroughItsStylesUnlessAProcedureRuns) {
    h.State().display.phaseDisplayMode = 0;
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        Invoke(cmd::PhaseDisplay);
        seen.push_back(h.State().display.phaseDisplayMode);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    h.State().flags.procedureBusy = true;
    h.app->Commands().Execute(cmd::PhaseDisplay);
    EXPECT_EQ(h.State().display.phaseDisplayMode, 1);
}

// Turning the bar display on sets cursorSlot to 999 and asks for a full redraw. In the
// oscilloscope mode the command is refused and barMode keeps its earlier value.
TEST_F(ModeCommandsTest, BarDisplayDropsTheCursorAndAsksForAFullRedraw) {
    h.app->View().cursorSlot = 3;
    Invoke(cmd::BarDisplay);
    EXPECT_TRUE(h.State().display.barMode);
    EXPECT_EQ(h.app->View().cursorSlot, 999);
    EXPECT_TRUE(h.app->View().fullRedraw);
    EXPECT_TRUE(h.app->Commands().State(cmd::BarDisplay).checked);
    Invoke(cmd::ModeOscilloscope);
    EXPECT_FALSE(Invoke(cmd::BarDisplay));
    EXPECT_TRUE(h.State().display.barMode);
}

// The schemes form a radio group: choosing the dark one sets colorScheme to 377 and takes the
// check mark from the light one.
TEST_F(ModeCommandsTest, ColourSchemesAndTheOhmScaleAreDisplayCommands) {
    ASSERT_TRUE(Invoke(cmd::SchemeDark));
    EXPECT_EQ(h.State().display.colorScheme, 377);
    EXPECT_TRUE(h.app->Commands().State(cmd::SchemeDark).checked);
    EXPECT_FALSE(h.app->Commands().State(cmd::SchemeLight).checked);

    // The logarithmic scale is on at start; off, the Z_Lin bar takes the Z_Log bar's place.
    ASSERT_TRUE(Invoke(cmd::LogImpedanceScale));
    EXPECT_FALSE(h.State().display.logImpedanceScale);
    EXPECT_FALSE(h.app->Commands().State(cmd::LogImpedanceScale).checked);
    EXPECT_TRUE(h.ui.BarVisible(DialogBar::ZLin));
    EXPECT_FALSE(h.ui.BarVisible(DialogBar::ZLog));
}

// Outside the oscilloscope mode the pan command is disabled, so scopeTraceStart is set again after
// the switch.
TEST_F(ModeCommandsTest, PanningMovesTheScopeTraceOnlyInTheOscilloscopeMode) {
    h.app->View().scopeTraceStart = 1000;
    EXPECT_FALSE(h.app->Commands().State(cmd::ScopePanRight).enabled);
    ASSERT_TRUE(Invoke(cmd::ModeOscilloscope));
    h.app->View().scopeTraceStart = 1000;
    ASSERT_TRUE(Invoke(cmd::ScopePanRight)); // 2 ms per division: 30 ring positions
    EXPECT_EQ(h.State().scope.panOffset, 30);
    h.app->View().scopeTraceStart = 20;
    ASSERT_TRUE(Invoke(cmd::ScopePanLeft)); // no further back than position 2
    // The numbers fit a left step clipped at position 2: from a start of 20 only 18 positions
    // remain, so the offset falls from 30 to 12.
    EXPECT_EQ(h.State().scope.panOffset, 12);
}

} // namespace
} // namespace kivo
