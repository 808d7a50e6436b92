/*
 * Runs the Symmetry test as a chain of event-loop steps. Start resets the document and state, then
 * calls PrepareNextSweep, which finishes the test, starts a cool-down timer whose last tick calls
 * StartSweep, or calls StartSweep at once. AfterSweep handles a finished acquisition, stores the
 * sweep and prepares the next. m_run holds the state these steps share, and m_before holds the
 * generator, scope and stream settings restored at the end or on Cancel. Finish reads the
 * snapshots back as a series, analyses it, writes excursions and curves into the document and
 * loads the centre sweep into the Workbench.
 */
#include "SymmetryTest.h"

#include "LargeSignalTexts.h"
#include "SymmetryDcBuffer.h"
#include "SymmetrySweepParameters.h"
#include "audio/AudioEngine.h"
#include "data/CAppDoc.h"
#include "measure/AcquisitionTime.h"
#include "measure/FreeAirParameters.h"
#include "measure/ImpedanceSweep.h"
#include "measure/MeasureTexts.h"
#include "platform/CommandTable.h"
#include "platform/EventLoop.h"
#include "platform/Printf.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/AppTexts.h"
#include "state/CommandIds.h"
#include "state/ImpedanceTransform.h"
#include "state/RoundSignificant.h"
#include "state/ViewState.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kivo {
namespace {

constexpr double kSquareMetresPerSquareInch = 6.4516e-4;
// The generator bar turns its volts into full-scale units with this factor (and the output
// calibration), inverted as the jig's amplifier is.
constexpr double kGeneratorDcFactor = 0.707107;
// The air load on one side of the cone that the moving mass keeps when M(md) is set from it.
constexpr double kMmdAirLoad = 3.1506;

} // namespace

// The dialog's cancel callback routes to Cancel. The DC buffer starts as kBufferLength zeros and
// is refilled for each sweep by PrepareBuffer.
SymmetryTest::SymmetryTest(MeasurementContext context, EventLoop& loop, ImpedanceSweep& sweep,
                           FreeAirParameters& freeAir)
    : m_context(context)
    , m_loop(loop)
    , m_sweep(sweep)
    , m_freeAir(freeAir)
    , m_dialog([this] { Cancel(); })
    , m_buffer(symmetry::kBufferLength, 0.0) {}

void SymmetryTest::Register(CommandTable& commands) {
    commands.Register(cmd::SymmetryTest, [this] { Start(); });
}

// The piston diameter is read from the Workbench on each call, so limits found after a diameter
// change use the new value.
symmetry::LimitSearchSettings SymmetryTest::LimitSettings() const {
    return {m_context.document.Workbench().Parameters().pistonDiameter,
            m_context.state.largeSignal.minLimitExcursion};
}

// Start does nothing while another procedure is busy, a large-signal test is open, or the
// m_otherBusy hook reports work. A zero diameter and missing hardware are both rejected before any
// state changes.
void SymmetryTest::Start() {
    AppState& st = m_context.state;
    if (st.flags.procedureBusy.load() || st.largeSignal.LargeSignalTestOpen() ||
        (m_otherBusy && m_otherBusy())) {
        return;
    }
    CAppDoc& doc = m_context.document;
    CDocZ& workbench = doc.Workbench();
    DriverParameters& p = workbench.Parameters();
    // Written as !(d > 0) so a NaN diameter is rejected as well.
    if (!(p.pistonDiameter > 0)) {
        m_context.ui.ShowError(text::PistonDiameterZero);
        return;
    }
    if (!m_context.instrument.RequireHardware()) {
        return;
    }
    // Saved before anything below changes the settings; Finish and Cancel restore from this copy.
    m_before = SweepSetup::Take(st.generator, st.scope, st.stream);
    // Every memory record, the snapshots and the V(as) and Symmetry reference records are cleared,
    // so results of an earlier test cannot mix with this one.
    for (int m = 1; m <= CAppDoc::kMemoryCount; ++m) {
        doc.Record(m).Clear();
        doc.Record(m).used = false;
    }
    doc.ClearSnapshots();
    for (const int reference : {CAppDoc::kVasReference, CAppDoc::kSymmetryReference}) {
        doc.Record(reference).Clear();
        doc.Record(reference).used = false;
    }
    for (int plot = 0; plot < CAppDoc::kPlotSettingCount; ++plot) {
        doc.PlotSetting(plot).autoScale = true;
    }
    m_context.commands.Execute(cmd::ModeSymmetry);
    st.flags.mode = AnalyzerMode::SymmetryTest;
    st.largeSignal.symmetryInProgress = true;
    workbench.content.acquisitionTime = CurrentAcquisitionTime();
    doc.modified = true;

    // m_run is reset as a whole and then filled from the settings; the plan's total is written
    // back to the settings, where Reanalyse later reads it.
    m_run = SymmetryRunState{};
    m_run.inProgress = true;
    m_run.setup = symmetry::SetupFromSettings(st.largeSignal);
    m_run.plan = symmetry::BuildSymmetryPlan(m_run.setup);
    st.largeSignal.sweepsEachWay = m_run.setup.sweepsEachWay;
    st.largeSignal.maxCoolTime = m_run.setup.maxCoolTime;
    st.largeSignal.totalSweeps = m_run.plan.totalSweeps;
    m_run.sweepNumber = 1;

    GeneratorSettings& gen = st.generator;
    gen.waveform = waveform::SweepOnce;
    gen.generatorAmplitude = 1.0;
    st.stream.symmetrySweepLength = static_cast<int>(symmetry::kDcSegmentLength);

    // A piston diameter in mm becomes a radius in metres, so Sd is in square metres; e.g. 100 mm
    // gives a radius of 0.05 m and an Sd of about 0.00785 m^2.
    const double radius = p.pistonDiameter / 2000.0;
    p.Sd = std::numbers::pi * radius * radius;
    p.SdSquareInches = RoundForDisplay(p.Sd / kSquareMetresPerSquareInch, st.display.displayDigits);

    m_context.instrument.ClearAnalysisBuffers();
    m_context.engine.Generator().FillSweepTables(kEmptyBin);
    m_dialog.Reset();
    // The report opens beside the window once the test is under way; a script that started
    // the test goes on when it appears, and reads or cancels it.
    m_loop.Post([this] {
        // Checked when the posted task runs, so a test cancelled or finished before then opens no
        // dialog.
        if (m_run.inProgress && !m_dialog.IsOpen()) {
            m_context.ui.OpenDialog(m_dialog);
        }
    });
    m_context.ui.RequestBarRefresh(DialogBar::Symmetry);
    PrepareNextSweep();
}

double SymmetryTest::GeneratorDcOffsetVolts() const {
    // The generator bar's offset is held in full-scale units; the test adds it as the volts the
    // bar showed.
    const double fullScale = m_context.state.generator.dcOffset.load();
    // E.g. a full-scale offset of 0.1 with an output calibration of 1.0 gives about -0.1414 V.
    return -fullScale * m_context.state.calibration.outputCalibration / kGeneratorDcFactor;
}

void SymmetryTest::PrepareNextSweep() {
    AppState& st = m_context.state;
    const int k = m_run.sweepNumber;
    // A test cancelled between steps stops here.
    if (!m_run.inProgress) {
        return;
    }
    // Sweep numbers start at 1; once past the plan's total, the test finishes instead of sweeping.
    if (k > m_run.plan.totalSweeps) {
        Finish();
        return;
    }
    AudioEngine& engine = m_context.engine;
    // A running generator or output stream is stopped before the next sweep is set up.
    if (engine.IsOutputStreamActive() || st.flags.generatorOn.load()) {
        m_context.instrument.StopGenerator();
        m_context.ui.RequestBarRefresh(DialogBar::Generator);
    }
    PrepareLargeSignalSweep(st.generator, st.scope, st.stream, waveform::SweepOnce,
                            symmetry::kSampleRate, static_cast<int>(symmetry::kSweepLength));

    // The level is part of the table, so the drive is set before the sweep is designed: every
    // test then plays the same signal, whatever ran before it.
    const double drive = symmetry::SymmetrySweepDrive(
        m_run.setup.sweepLevel, AppState::dbuReference, st.calibration.outputCalibration);
    engine.Generator().SetSweepDrive(drive);
    // Only the first sweep builds the sweep table, with sweepInProgress set just around the build;
    // later sweeps report the previous sweep instead.
    if (k == 1) {
        st.flags.sweepInProgress = true;
        engine.Generator().BuildSweepTable();
        st.flags.sweepInProgress = false;
        m_context.ui.SetStatusText(text::SymmetryInProgress);
        m_dialog.SetFirstLine(Printf(text::SymmetryFirstSweepFormat, m_run.plan.totalSweeps));
    } else {
        ReportPreviousSweep();
        m_dialog.SetSecondLine(std::string(text::SymmetryNextSweepPrepared));
    }
    m_dialog.SetSweep(k, m_run.plan.totalSweeps);

    // Sweep order and memory order differ: the plan maps sweep k to its memory, and that memory's
    // planned offset plus the generator bar's own offset gives the commanded Vout.
    const int memory = m_run.plan.MemoryOfSweep(k);
    symmetry::SweepConditions& sweep = m_run.sweep;
    sweep = symmetry::SweepConditions{};
    sweep.vout = m_run.plan.OffsetOfMemory(memory) + GeneratorDcOffsetVolts();
    sweep.sweepLevel = m_run.setup.sweepLevel;
    sweep.maxDcOffset = m_run.setup.maxDcOffset;
    sweep.sweepsEachWay = m_run.setup.sweepsEachWay;
    sweep.totalSweeps = m_run.plan.totalSweeps;
    sweep.sweepNumber = k;
    // The DC buffer is built here, before any cool-down, so it is loaded when StartSweep runs.
    PrepareBuffer();

    // The first sweep never waits. A later sweep waits for the whole seconds owed by the previous
    // one, and a wait under one second starts it at once.
    const int wait = k == 1 ? 0 : symmetry::CoolDownSeconds(m_run.owedCoolTime);
    if (wait >= 1) {
        BeginCoolDown(wait);
        return;
    }
    StartSweep();
}

// The generator's sweep reference, kBufferLength values, is combined with this sweep's Vout into
// m_buffer, which the generator then loads as its table.
void SymmetryTest::PrepareBuffer() {
    const double* reference = m_context.engine.Generator().SweepReference();
    symmetry::DcBufferLayout layout;
    layout.dcScalePerVolt = m_context.state.largeSignal.dcScalePerVolt;
    symmetry::BuildDcOffsetBuffer(std::span<const double>(reference, symmetry::kBufferLength),
                                  m_run.sweep.vout, layout, m_buffer);
    m_context.engine.Generator().LoadSweepTable(m_buffer);
}

// The previous sweep's snapshot supplies its Re and Vvc. The resulting text goes to the dialog's
// first line, and the energy and temperature rise go to its fields.
void SymmetryTest::ReportPreviousSweep() {
    const AppState& st = m_context.state;
    const int previousMemory = m_run.plan.MemoryOfSweep(m_run.sweepNumber - 1);
    const CDoc_LA_Sym& snapshot = m_context.document.Snapshot(previousMemory);
    symmetry::SweepCircuit circuit;
    circuit.re = snapshot.Re;
    circuit.vvc = snapshot.Vvc;
    circuit.offset = m_run.plan.OffsetOfMemory(previousMemory);
    circuit.senseResistance = st.measurement.currentSenseResistance;
    circuit.leadResistance = st.calibration.testLeadResistance;
    m_run.lastReport =
        symmetry::ReportPreviousSweep(m_run.sweepNumber, m_run.plan.totalSweeps, circuit,
                                      m_run.thermal.thermalResistance, st.display.displayDigits);
    m_dialog.SetFirstLine(m_run.lastReport.text);
    m_dialog.SetEnergy(m_run.lastReport.energy, m_run.lastReport.temperatureRise);
}

// The schedule has one entry per second. The third line shows the first countdown at once, and the
// timer advances it each second.
void SymmetryTest::BeginCoolDown(int seconds) {
    m_coolDown = symmetry::CoolDownSchedule(seconds);
    m_run.coolSecondsLeft = seconds;
    m_dialog.SetSecondLine(symmetry::CoolDownHeading(seconds));
    m_dialog.SetThirdLine(m_coolDown.front().countdownLine);
    m_context.ui.SetStatusText(text::CoolingStatus);
    m_context.ui.RequestRepaint(false);
    m_loop.StartTimer(kCoolDownTimer, std::chrono::seconds(1));
}

void SymmetryTest::OnCoolDownTick() {
    // Stops the timer without starting a sweep when Working() is false or no seconds remain.
    if (!Working() || m_run.coolSecondsLeft <= 0) {
        m_loop.KillTimer(kCoolDownTimer);
        return;
    }
    // second counts from 0 at the first tick: a 5-second schedule with 5 seconds left gives 0, and
    // with 1 left gives 4. The next countdown line is read only while time remains, so second + 1
    // stays inside the schedule.
    const std::size_t second = m_coolDown.size() - static_cast<std::size_t>(m_run.coolSecondsLeft);
    m_context.ui.SetStatusText(m_coolDown[second].statusText);
    --m_run.coolSecondsLeft;
    if (m_run.coolSecondsLeft > 0) {
        m_dialog.SetThirdLine(m_coolDown[second + 1].countdownLine);
        return;
    }
    m_loop.KillTimer(kCoolDownTimer);
    StartSweep();
}

void SymmetryTest::StartSweep() {
    AppState& st = m_context.state;
    // The owed time of the following sweep: the whole maximum cool time after a sweep at the
    // full allowed DC, nothing after 0 V.
    m_run.owedCoolTime =
        symmetry::OwedCoolTime(m_run.setup.maxCoolTime, m_run.sweep.vout, m_run.setup.maxAllowedDc);
    // The user may have changed the mode during a cool-down; the sweep plays as the test's.
    st.flags.mode = AnalyzerMode::SymmetryTest;
    m_context.ui.RequestBarRefresh(DialogBar::Generator);
    m_context.instrument.StartPreparedSweepAcquisition();
}

bool SymmetryTest::EvaluateSweep(symmetry::SweepConditions& sweep) {
    AppState& st = m_context.state;
    // When the impedance sweep fails to finish, AfterSweep stores nothing and the sweep number
    // does not advance.
    if (!m_sweep.Finish()) {
        return false;
    }
    // The sweeps keep their parameters only; the model fit is made where it replaces them.
    m_freeAir.Compute(false);
    DriverParameters& p = m_context.document.Workbench().Parameters();
    // The derived parameters replace the Workbench's only when Fs is non-zero and
    // ComputeSweepParameters reports them computed.
    if (p.Fs != 0.0) {
        symmetry::SweepParameterInput input;
        input.parameters = p;
        input.sweepNumber = sweep.sweepNumber;
        input.vout = sweep.vout;
        input.senseResistance = st.measurement.currentSenseResistance;
        input.leadResistance = st.calibration.testLeadResistance;
        input.spl2V83Mode = st.display.spl2V83Mode;
        const symmetry::SweepParameterResult result = symmetry::ComputeSweepParameters(input);
        if (result.computed) {
            p = result.parameters;
        }
    }
    // The DC through the coil follows from Re alone, so it is known even for a sweep whose
    // resonance could not be fitted: its snapshot must not carry another sweep's current.
    sweep.vvc = symmetry::DividerVoiceCoilVoltage(p.Re, st.measurement.currentSenseResistance,
                                                  st.calibration.testLeadResistance, sweep.vout);
    // An Re of 0 or less gives no current instead of dividing by zero.
    sweep.ivc = p.Re > 0 ? sweep.vvc / p.Re : 0.0;
    return true;
}

void SymmetryTest::AfterSweep() {
    AppState& st = m_context.state;
    CAppDoc& doc = m_context.document;
    CDocZ& workbench = doc.Workbench();
    const int k = m_run.sweepNumber;
    symmetry::SweepConditions& sweep = m_run.sweep;
    if (!EvaluateSweep(sweep)) {
        return;
    }
    const DriverParameters& p = workbench.Parameters();

    SweepChecks::NoteWarnings(workbench);
    const int memory = m_run.plan.MemoryOfSweep(k);
    // Memories beyond kMemoryCount get a snapshot only, with no record copy.
    if (memory <= CAppDoc::kMemoryCount) {
        CDocZ& target = doc.Record(memory);
        target.CopyFrom(workbench, target.version >= 2.0);
        target.used = true;
        target.visible = true;
    }
    symmetry::TakeSnapshot(workbench, sweep, doc.Snapshot(memory));
    // The centre memory, the 0 V sweep, is also copied into the Symmetry reference record.
    if (memory == m_run.plan.centreMemory) {
        CDocZ& reference = doc.Record(CAppDoc::kSymmetryReference);
        reference.CopyFrom(workbench, true);
        reference.used = true;
    }

    symmetry::SweepCircuit circuit;
    circuit.re = p.Re;
    circuit.vvc = sweep.vvc;
    circuit.offset = m_run.plan.OffsetOfMemory(memory);
    circuit.senseResistance = st.measurement.currentSenseResistance;
    circuit.leadResistance = st.calibration.testLeadResistance;
    // The updated thermal estimate stays in m_run; its thermal resistance feeds the next
    // ReportPreviousSweep.
    m_run.thermal = symmetry::UpdateThermalEstimate(m_run.thermal, k, circuit);

    m_dialog.SetSweep(k, m_run.plan.totalSweeps);
    m_context.ui.SetStatusText(text::Ready);
    m_context.ui.RequestBarRefresh(DialogBar::SymmetryParameters);
    m_context.ui.RequestRepaint(true);
    m_context.instrument.KillSweepWatchdog();
    // Busy flags are cleared before PrepareNextSweep, which then starts the next acquisition or
    // finishes the test.
    st.flags.procedureBusy = false;
    st.flags.sweepInProgress = false;
    workbench.content.acquisitionTime = CurrentAcquisitionTime();
    doc.modified = true;
    // The sweep number advances only here, after a successful evaluation.
    ++m_run.sweepNumber;
    PrepareNextSweep();
}

void SymmetryTest::Finish() {
    AppState& st = m_context.state;
    CAppDoc& doc = m_context.document;
    const int total = m_run.plan.totalSweeps;
    // The series is read back from the snapshots, so the analysis sees exactly what the document
    // stores.
    m_series = symmetry::ReadSymmetrySeries(doc, total);
    m_analysis = symmetry::AnalyseFinishedSeries(m_series, LimitSettings());
    // The analysed excursions go into both the snapshots and the series, so later RefreshLimits
    // calls and exports see the same X-DC; memory m takes index m - 1.
    for (int m = 1; m <= m_series.Count(); ++m) {
        const double x = m_analysis.excursion[static_cast<std::size_t>(m - 1)];
        doc.Snapshot(m).excursion = x;
        m_series.Memory(m).excursion = x;
    }
    StoreAnalysis();
    // Runs after StoreAnalysis, so the Workbench ends the test holding the 0 V sweep's parameters.
    symmetry::LoadSnapshotParameters(doc.Snapshot(m_run.plan.centreMemory),
                                     doc.Workbench().Parameters());

    m_dialog.Dismiss();
    m_run.inProgress = false;
    m_run.sweepNumber = 0;
    st.largeSignal.symmetryInProgress = false;
    st.flags.procedureBusy = false;
    st.flags.sweepInProgress = false;
    m_before.Restore(st.generator, st.scope, st.stream, st.calibration);
    m_context.view.sweepRunning = false;
    // Runs after the centre parameters are loaded, so M(md) is derived from the 0 V sweep's Mms.
    SetSpecifiedMmdFromMms();
    m_context.ui.RequestBarRefresh(DialogBar::Symmetry);
    m_context.ui.RequestBarRefresh(DialogBar::SymmetryParameters);
    m_context.ui.RequestRepaint(true);
    m_context.ui.SetStatusText(text::Ready);
}

void SymmetryTest::StoreAnalysis() {
    CAppDoc& doc = m_context.document;
    const auto stored = symmetry::StoredCurves(m_analysis.curves);
    // Each document curve is zeroed before the copy, so slots past the curve's length, or every
    // slot when the analysis gave empty curves, read 0; the copy stops at the shorter of the two
    // lengths.
    for (int i = 0; i < CAppDoc::kSymmetryCurveCount; ++i) {
        std::vector<double>& target = doc.SymmetryCurve(i);
        std::fill(target.begin(), target.end(), 0.0);
        const std::vector<double>& curve = *stored[static_cast<std::size_t>(i)];
        std::copy_n(curve.begin(), std::min(curve.size(), target.size()), target.begin());
    }
}

void SymmetryTest::SetSpecifiedMmdFromMms() {
    AppState& st = m_context.state;
    CDocZ& workbench = m_context.document.Workbench();
    DriverParameters& p = workbench.Parameters();
    // Skipped when the V(as) method is already 4 or there is no Mms. Otherwise, e.g., a 100 mm
    // piston gives a = 0.05 m and an air-load term of about 0.394 g, so an Mms of 20 g gives an
    // M(md) of about 19.61 g, and the method becomes 4.
    if (workbench.content.vasMethod == 4 || p.Mms == 0.0) {
        return;
    }
    const double a = p.pistonDiameter / 2000.0;
    const double mmd = p.Mms - kMmdAirLoad * a * a * a * 1000.0;
    p.Mmd = mmd;
    workbench.content.specifiedMmd = mmd;
    // Snapshot 0 gets the same M(md) as the Workbench.
    m_context.document.Snapshot(0).Mmd = mmd;
    workbench.content.vasMethod = 4;
    st.measurement.vasMethod = 4;
    m_context.ui.RequestBarRefresh(DialogBar::Parameters);
}

// Undoes Start. The timer, watchdog and generator stop first, then the run state and flags are
// cleared and the saved settings restored; snapshots already taken stay in the document.
void SymmetryTest::Cancel() {
    if (!m_run.inProgress) {
        return;
    }
    AppState& st = m_context.state;
    m_loop.KillTimer(kCoolDownTimer);
    m_context.instrument.KillSweepWatchdog();
    m_context.instrument.StopGenerator();
    m_dialog.Dismiss();
    m_run.inProgress = false;
    m_run.stalled = false;
    m_run.sweepNumber = 0;
    m_run.coolSecondsLeft = 0;
    st.largeSignal.symmetryInProgress = false;
    st.flags.procedureBusy = false;
    st.flags.sweepInProgress = false;
    m_before.Restore(st.generator, st.scope, st.stream, st.calibration);
    m_context.engine.Generator().ClearSweepPlayed();
    m_context.view.sweepRunning = false;
    m_context.ui.RequestBarRefresh(DialogBar::Generator);
    m_context.ui.RequestBarRefresh(DialogBar::Symmetry);
    m_context.ui.SetStatusText(text::Ready);
    m_context.ui.RequestRepaint(true);
}

// A failed sweep leaves the test in progress but stalled, with any cool-down stopped; nothing here
// restarts it.
void SymmetryTest::OnSweepFailed() {
    if (!m_run.inProgress) {
        return;
    }
    m_loop.KillTimer(kCoolDownTimer);
    m_run.stalled = true;
    m_run.coolSecondsLeft = 0;
    m_context.ui.RequestBarRefresh(DialogBar::Symmetry);
}

// Reads the stored series back using the total sweep count that Start wrote to the settings.
void SymmetryTest::Reanalyse() {
    const AppState& st = m_context.state;
    m_series = symmetry::ReadSymmetrySeries(m_context.document, st.largeSignal.totalSweeps);
    m_analysis = symmetry::ReanalyseStoredSeries(m_series, LimitSettings());
}

// Recomputes the limits from the current curves, with the rest slope taken from the series' stored
// excursions, so a changed piston diameter or minimum excursion takes effect without resampling.
const symmetry::SymmetryLimits& SymmetryTest::RefreshLimits() {
    const std::optional<double> slope =
        symmetry::RestSlope(m_series, symmetry::StoredExcursions(m_series));
    m_analysis.limits = symmetry::FindSymmetryLimits(m_analysis.curves, slope, LimitSettings());
    return m_analysis.limits;
}

} // namespace kivo
