/*
 * Starts the impedance sweep and turns its recording into the Workbench curve. Start sets the
 * document's transform length and bin width and silences any running generator. It then switches
 * the instrument to impedance analysis and starts acquisition at the sweep drive. Finish
 * transforms both captured channels with settings read fresh from the state and lets the sweep
 * checks accept or reject the capture. Only after acceptance does it write impedance, quality,
 * resonance and the time stamp into the Workbench and clear the busy flags.
 */
#include "ImpedanceSweep.h"

#include "AcquisitionTime.h"
#include "MeasureTexts.h"
#include "PlotRanging.h"
#include "audio/AudioEngine.h"
#include "data/CAppDoc.h"
#include "platform/CommandTable.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/AppTexts.h"
#include "state/CommandIds.h"
#include "state/TestLeadCorrection.h"
#include "state/ViewState.h"

#include <cmath>

namespace kivo {
namespace {
constexpr double kSweepDrive = 6.04;
} // namespace

ImpedanceSettings ImpedanceSettingsFrom(const AppState& st) {
    ImpedanceSettings s;
    s.fftLength = static_cast<std::size_t>(st.stream.impedanceFftLength);
    s.sweepLength = static_cast<std::size_t>(st.stream.impedanceSweepLength);
    s.captureGain = st.measurement.captureGain;
    s.channelATrim = st.calibration.nullTrimFactor.load();
    s.referenceResistance = st.measurement.currentSenseResistance;
    s.seriesResistanceA = st.measurement.seriesResistanceA;
    s.seriesResistanceB = st.measurement.seriesResistanceB;
    s.calibrationFactor = st.calibration.primaryCalibrationFactor;
    // A calibration measures the raw impedance.
    s.applyCalibration = !st.pending.impedanceCalibrationSweep;
    s.captureTestLeads = st.pending.testLeadsCalibration;
    s.correctTestLeads = st.calibration.testLeadsFileExists;
    s.smoothing = st.measurement.smoothingOn;
    s.topBandSmoothing = st.measurement.topBandSmoothingOn;
    s.topBandDivisor = st.measurement.topBandStartDivisor;
    s.topBandWidth = st.measurement.topBandSmoothingWidth;
    s.spikeRemoval = st.measurement.spikeRemovalOn;
    // A neighbour distance of zero or less is raised to 1.
    s.spikeDistance = static_cast<std::size_t>(std::max(st.measurement.spikeNeighbourDistance, 1));
    s.spikeRatio = st.measurement.spikeRatio;
    s.smoothingWidth = st.measurement.smoothingWidth;
    return s;
}

ImpedanceSweep::ImpedanceSweep(MeasurementContext context)
    : m_context(context)
    , m_checks(context.state, context.engine) {}

void ImpedanceSweep::Register(CommandTable& commands) {
    commands.Register(cmd::ImpedanceSweep, [this] { Start(); });
}

void ImpedanceSweep::Start() {
    AppState& st = m_context.state;
    // Silently ignored while another procedure runs or the large-signal test is open.
    if (st.flags.procedureBusy.load() || st.largeSignal.LargeSignalTestOpen()) {
        return;
    }
    const WaitCursor wait(m_context.ui);
    m_context.instrument.ClearAnalysisBuffers();
    m_context.ui.RequestBarRefresh(DialogBar::Parameters);
    // A free-air run keeps its own status text.
    if (!st.pending.freeAir) {
        m_context.ui.SetStatusText(text::SweepInProgress);
    }
    CAppDoc& doc = m_context.document;
    doc.transformLength = st.stream.impedanceFftLength;
    // For example, 48000 Hz over a 65536-point transform gives 0.732 Hz per bin.
    doc.binWidth = static_cast<double>(st.stream.inputRate) / st.stream.impedanceFftLength;
    doc.inputRate = st.stream.inputRate;
    // Any playing generator is stopped before the switch to the analyzer mode.
    if (m_context.engine.IsOutputStreamActive() || st.flags.generatorOn.load()) {
        m_context.instrument.StopGenerator();
        m_context.ui.RequestBarRefresh(DialogBar::Generator);
    }
    m_context.instrument.EnterImpedanceAnalyzerMode();
    double drive = kSweepDrive;
    if (st.pending.rubAndBuzzUnit) {
        // The rub-and-buzz level in dB scales the drive by 10^(dB/20); for example, -6 dB
        // multiplies it by 0.501.
        drive *= std::pow(10.0, st.measurement.rnbTestLevel / 20.0);
    }
    m_context.engine.Generator().SetSweepDrive(drive);
    m_context.instrument.StartSweepAcquisition();
}

Resonance ImpedanceSweep::FindResonance() {
    CDocZ& workbench = m_context.document.Workbench();
    const Resonance resonance = m_context.computation.Resonances().Find(
        workbench.magnitude.data(), workbench.BinCount(), workbench.binWidth);
    workbench.Parameters().Fs = resonance.fs;
    workbench.Parameters().Zmax = resonance.zmax;
    return resonance;
}

bool ImpedanceSweep::Finish() {
    AppState& st = m_context.state;
    CDocZ& workbench = m_context.document.Workbench();
    {
        const WaitCursor wait(m_context.ui);
        m_context.ui.RequestBarRefresh(DialogBar::Generator);
        const ImpedanceSettings settings = ImpedanceSettingsFrom(st);
        InputCapture& capture = m_context.engine.Capture();
        m_context.computation.Transform(capture.CaptureA(), capture.CaptureB(), settings);
        SweepChecks::Verdict verdict = m_checks.Check(m_context.computation);
        // A rejected sweep returns before anything in the Workbench is changed.
        if (!verdict.rejection.empty()) {
            m_context.instrument.FailSweep(verdict.rejection);
            return false;
        }

        workbench.pointCount = st.stream.impedanceFftLength;
        workbench.content.sampleRate = st.stream.inputRate;
        workbench.binWidth =
            static_cast<double>(st.stream.inputRate) / st.stream.impedanceFftLength;
        TestLeadCorrection& leads = m_context.leads;
        m_context.computation.Impedance(settings, workbench.Arrays(),
                                        ImpedanceArrays{leads.magnitude.data(), leads.phase.data(),
                                                        leads.resistance.data(),
                                                        leads.reactance.data()},
                                        capture.ScopeRing(), InputCapture::kRingCapacity);
        // verdict is not read again after this move.
        workbench.content.quality = std::move(verdict.quality);
        const Resonance resonance =
            m_context.computation.PostProcess(settings, workbench.Arrays(), workbench.binWidth);
        workbench.Parameters().Fs = resonance.fs;
        workbench.Parameters().Zmax = resonance.zmax;

        workbench.content.acquisitionTime = CurrentAcquisitionTime();
        workbench.content.validFromHz = 0.0;
        m_context.document.workbenchFailure.clear();
        workbench.used = true;
        workbench.visible = true;
        m_context.document.modified = true;
        m_context.view.showsRecordedSweep = true;
        m_context.view.fullRedraw = true;

        // The busy flags are cleared only once the curve is complete.
        st.flags.procedureBusy = false;
        st.flags.sweepInProgress = false;
        m_context.ui.RequestBarRefresh(st.display.logImpedanceScale ? DialogBar::ZLog
                                                                    : DialogBar::ZLin);
        if (!st.pending.freeAir) {
            m_context.ui.RequestBarRefresh(DialogBar::Parameters);
            m_context.ui.SetStatusText(text::Ready);
        }
        AutoRangeImpedancePlot(st, workbench, m_context.ui);
        m_context.instrument.KillSweepWatchdog();
    }
    m_context.ui.RequestRepaint(true);
    return true;
}

} // namespace kivo
