/*
 * Runs the multi-sweep Linearity test on the UI thread. OpenDialog sets the piston area and shows
 * the set-up dialog. Test validates the inputs, clears the memories, saves the generator, scope
 * and stream settings in m_before, and starts sweep 1. After each sweep completes, AfterSweep fits
 * and stores the results, raises st.largeSignal.linearitySweepNumber and calls StartSweep again.
 * StartSweep ends the run once that counter passes m_setup.sweepCount. EndOfRun restores the saved
 * settings, but only while m_running is set.
 */
#include "LinearityTest.h"

#include "LargeSignalTexts.h"
#include "LinearitySweepParameters.h"
#include "audio/AudioEngine.h"
#include "data/CAppDoc.h"
#include "measure/AcquisitionTime.h"
#include "measure/FreeAirParameters.h"
#include "measure/ImpedanceSweep.h"
#include "measure/MeasureTexts.h"
#include "platform/CommandTable.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/AppTexts.h"
#include "state/CommandIds.h"
#include "state/Levels.h"
#include "state/RoundSignificant.h"

#include <numbers>

namespace kivo {
namespace {

constexpr double kSweepDrive = 6.04;
constexpr int kSampleRate = 44100; // Hz, the stream rate of every sweep of the test
// One square inch in square metres, 0.0254 squared.
constexpr double kSquareMetresPerSquareInch = 6.4516e-4;
constexpr std::string_view kClearMemoriesQuestion =
    "Permanently Delete the Contents of all Memories?";

} // namespace

void LinearityTest::Register(CommandTable& commands) {
    commands.Register(cmd::LinearityTest, [this] { OpenDialog(); });
}

bool LinearityTest::DialogOpen() const {
    return m_context.state.largeSignal.linearityDialogOpen;
}

void LinearityTest::OpenDialog() {
    AppState& st = m_context.state;
    // A refusal is silent: the dialog simply does not open.
    if (st.flags.procedureBusy.load() || st.largeSignal.LargeSignalTestOpen() ||
        (m_otherBusy && m_otherBusy())) {
        return;
    }
    DriverParameters& p = m_context.document.Workbench().Parameters();
    // A 160 mm piston gives a radius of 0.08 m, Sd = 0.020106 m^2 and 31.165 square inches.
    const double radius = p.pistonDiameter / 2000.0;
    p.Sd = std::numbers::pi * radius * radius;
    p.SdSquareInches = RoundSignificant(p.Sd / kSquareMetresPerSquareInch, 5);
    m_context.commands.Execute(cmd::ModeLinearity);
    st.flags.mode = AnalyzerMode::LinearityTest;
    st.largeSignal.linearityDialogOpen = true;
    linearity::LinearitySetup setup;
    setup.highestLevel = st.largeSignal.linearityHighestLevel;
    setup.sweepCount = st.largeSignal.linearityLevelCount;
    setup.levelStep = st.largeSignal.linearityLevelStep;
    setup.decreasing = st.largeSignal.linearityDecreasing;
    m_dialog.Prepare(setup);
    m_context.ui.OpenDialog(m_dialog);
}

void LinearityTest::Test(const linearity::LinearitySetup& typed) {
    AppState& st = m_context.state;
    // The clamped set-up is written back to the state before the busy checks, so the typed values
    // are kept even when the run is refused.
    m_setup = linearity::ClampLinearitySetup(typed);
    st.largeSignal.linearityHighestLevel = m_setup.highestLevel;
    st.largeSignal.linearityLevelCount = m_setup.sweepCount;
    st.largeSignal.linearityLevelStep = m_setup.levelStep;
    st.largeSignal.linearityDecreasing = m_setup.decreasing;
    if (m_running || st.flags.procedureBusy.load() || st.largeSignal.symmetryInProgress ||
        (m_otherBusy && m_otherBusy())) {
        return;
    }
    CAppDoc& doc = m_context.document;
    const DriverParameters& p = doc.Workbench().Parameters();
    if (!(p.pistonDiameter > 0)) {
        m_context.ui.ShowError(text::PistonDiameterZero);
        return;
    }
    // Exact comparisons: the test needs a sensitivity in either reference or a known M(md).
    if (p.SPL == 0.0 && p.SPL2V83 == 0.0 && p.Mmd == 0.0) {
        m_context.ui.ShowError(text::LinearityNoSplNoMmd);
        return;
    }
    if (!m_context.instrument.RequireHardware()) {
        return;
    }
    // The memories go, as "Clear All Memories" would take them; the Workbench keeps the driver's
    // diameter, M(md) and sensitivity, which every sweep of the run needs.
    if (m_context.ui.Ask(kClearMemoriesQuestion) != DialogAnswer::Ok) {
        // Declining leaves the memories untouched and nothing running.
        return;
    }
    // Memories are numbered from 1 to kMemoryCount inclusive.
    for (int m = 1; m <= CAppDoc::kMemoryCount; ++m) {
        doc.Record(m).Clear();
        doc.Record(m).used = false;
    }
    doc.ClearSnapshots();
    doc.modified = true;
    m_context.ui.RequestBarRefresh(DialogBar::Parameters);
    st.largeSignal.linearitySweepNumber = 1;
    // The settings are taken before any sweep changes them; m_running, set next, is what lets
    // EndOfRun put them back.
    m_before = SweepSetup::Take(st.generator, st.scope, st.stream);
    m_running = true;
    StartSweep();
}

void LinearityTest::StartSweep() {
    AppState& st = m_context.state;
    const int k = st.largeSignal.linearitySweepNumber;
    st.flags.mode = AnalyzerMode::LinearityTest;
    // With sweepCount 5, the increment after the fifth sweep makes k = 6, and the run ends here.
    if (k > m_setup.sweepCount) {
        EndRun();
        return;
    }
    const linearity::SweepLevel level = linearity::LevelOfSweep(m_setup, k);
    // The warning does not stop the sweep; it runs at the raised level.
    if (level.raisedToFloor) {
        m_context.ui.ShowMessage(text::LinearityLevelFloor, MessageButtons::Ok,
                                 MessageIcon::Warning, DialogAnswer::Ok);
    }
    m_level = level.level;
    AudioEngine& engine = m_context.engine;
    // The generator is stopped before the sweep table is rebuilt for the new level.
    if (engine.IsOutputStreamActive() || st.flags.generatorOn.load()) {
        m_context.instrument.StopGenerator();
    }
    m_context.ui.RequestBarRefresh(DialogBar::Generator);
    PrepareLargeSignalSweep(st.generator, st.scope, st.stream, waveform::Sweep, kSampleRate,
                            st.stream.linearitySweepLength);
    GeneratorSettings& gen = st.generator;
    engine.Generator().SetSweepDrive(kSweepDrive);
    st.flags.sweepInProgress = true;
    engine.Generator().BuildSweepTable();
    // The level in dBu is turned into a full-scale amplitude using the output calibration; the
    // sweep amplitude uses the same value.
    gen.generatorAmplitude = DbuToFullScale(m_level, st.calibration.outputCalibration);
    gen.sweepAmplitude = gen.generatorAmplitude;
    m_context.instrument.StartPreparedSweepAcquisition();
}

void LinearityTest::EndRun() {
    AppState& st = m_context.state;
    st.largeSignal.linearitySweepNumber = 1;
    st.largeSignal.linearityDialogOpen = false;
    EndOfRun();
    m_dialog.CloseAfterRun();
    m_context.commands.Execute(cmd::ModeImpedance);
}

// Returns 0 when every memory is used; 0 is never a valid memory number.
int LinearityTest::FirstFreeMemory() const {
    for (int m = 1; m <= CAppDoc::kMemoryCount; ++m) {
        if (!m_context.document.Record(m).used) {
            return m;
        }
    }
    return 0;
}

void LinearityTest::AfterSweep() {
    AppState& st = m_context.state;
    CAppDoc& doc = m_context.document;
    CDocZ& workbench = doc.Workbench();
    const int k = st.largeSignal.linearitySweepNumber;
    // If Finish fails, the counter is not advanced and no next sweep is started from here.
    if (!m_sweep.Finish()) {
        return;
    }
    m_freeAir.Compute();
    workbench.Description() = linearity::LinearityDescription(k, m_level);
    SweepChecks::NoteWarnings(workbench);

    const linearity::LinearitySweepResult result =
        linearity::ComputeLinearitySweep(workbench.Parameters(), st.display.spl2V83Mode,
                                         linearity::BlendWeightsFromSettings(st.largeSignal));
    if (result.computed) {
        workbench.Parameters() = result.parameters;
        const linearity::SplBranch& spl = result.splBranch;
        // The snapshot index is the sweep number, so sweeps numbered kSnapshotCount or higher keep
        // no snapshot. A sensitivity branch that did not run leaves the snapshot untouched.
        if (spl.computed && k < CAppDoc::kSnapshotCount) {
            CDoc_LA_Sym& snapshot = doc.Snapshot(k);
            snapshot.used = true;
            snapshot.visible = true;
            snapshot.Cms = spl.cms;
            snapshot.Kms = spl.kms;
            snapshot.Vas = spl.vasLitres;
            snapshot.VasCubicFeet = spl.vasCubicFeet;
            snapshot.Mms = spl.mmsGrams;
            snapshot.MmsKg = spl.mmsKg;
            snapshot.Mmd = spl.mmdGrams;
            snapshot.BL = spl.bl;
            snapshot.Rms = spl.rms;
            snapshot.n0 = spl.n0;
            snapshot.sweepLevel = m_level;
            snapshot.counters = {0, m_setup.sweepCount, k};
        }
    }
    workbench.content.acquisitionTime = CurrentAcquisitionTime();

    const int memory = FirstFreeMemory();
    if (memory == 0) {
        m_context.ui.ShowError(text::LinearityMemoriesFull);
        // With no free memory, the counter is set to sweepCount; the increment below makes it
        // sweepCount + 1, so StartSweep ends the run.
        st.largeSignal.linearitySweepNumber = m_setup.sweepCount;
    } else {
        CDocZ& target = doc.Record(memory);
        target.CopyFrom(workbench, target.version >= 2.0);
        target.used = true;
        target.visible = true;
    }
    doc.modified = true;
    m_context.ui.RequestBarRefresh(DialogBar::Parameters);
    // The watchdog of the finished sweep is cancelled before the next sweep starts.
    m_context.instrument.KillSweepWatchdog();
    ++st.largeSignal.linearitySweepNumber;
    m_context.ui.RequestRepaint(true);
    StartSweep();
}

void LinearityTest::CloseDialog() {
    AppState& st = m_context.state;
    // The hardware is stopped only when this run owns a procedure still in progress. Otherwise
    // only the flags and settings are reset.
    if (m_running && st.flags.procedureBusy.load()) {
        m_context.instrument.KillSweepWatchdog();
        m_context.instrument.StopGenerator();
        st.flags.procedureBusy = false;
        st.flags.sweepInProgress = false;
        m_context.ui.SetStatusText(text::Ready);
    }
    EndOfRun();
    st.largeSignal.linearitySweepNumber = 1;
    st.largeSignal.linearityDialogOpen = false;
}

// The m_running guard restores the settings only once, even when EndRun and CloseDialog both call
// this.
void LinearityTest::EndOfRun() {
    if (m_running) {
        AppState& st = m_context.state;
        m_before.Restore(st.generator, st.scope, st.stream, st.calibration);
    }
    m_running = false;
}

// linearityDialogOpen is not touched, so the dialog stays open for another Test.
void LinearityTest::OnSweepFailed() {
    EndOfRun();
    m_context.state.largeSignal.linearitySweepNumber = 1;
}

} // namespace kivo
