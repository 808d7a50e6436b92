#include "ImpedanceSweep.h"

#include "AcquisitionTime.h"
#include "MeasureTexts.h"
#include "PlotRanging.h"
#include "app/state/AppState.h"
#include "app/state/AppTexts.h"
#include "app/state/CommandIds.h"
#include "app/state/TestLeadCorrection.h"
#include "app/state/ViewState.h"
#include "audio/AudioEngine.h"
#include "data/CAppDoc.h"
#include "platform/CommandTable.h"
#include "platform/UiHost.h"

#include <cmath>

namespace kivo {
namespace {
constexpr double kSweepDrive = 6.04;
} // namespace

ImpedanceSettings ImpedanceSettingsFrom(const AppState& st) {
    ImpedanceSettings s;
    s.fftLength = static_cast<std::size_t>(st.impedanceFftLength);
    s.sweepLength = static_cast<std::size_t>(st.impedanceSweepLength);
    s.captureGain = st.captureGain;
    s.channelATrim = st.nullTrimFactor.load();
    s.referenceResistance = st.currentSenseResistance;
    s.seriesResistanceA = st.seriesResistanceA;
    s.seriesResistanceB = st.seriesResistanceB;
    s.calibrationFactor = st.primaryCalibrationFactor;
    // A calibration measures the raw impedance.
    s.applyCalibration = !st.pending.impedanceCalibrationSweep;
    s.captureTestLeads = st.pending.testLeadsCalibration;
    s.correctTestLeads = st.testLeadsFileExists;
    s.smoothing = st.smoothingOn;
    s.topBandSmoothing = st.topBandSmoothingOn;
    s.topBandDivisor = st.topBandStartDivisor;
    s.topBandWidth = st.topBandSmoothingWidth;
    s.spikeRemoval = st.spikeRemovalOn;
    s.spikeDistance = static_cast<std::size_t>(std::max(st.spikeNeighbourDistance, 1));
    s.spikeRatio = st.spikeRatio;
    s.smoothingWidth = st.smoothingWidth;
    return s;
}

void ImpedanceSweep::Register(CommandTable& commands) {
    commands.Register(cmd::ImpedanceSweep, [this] { Start(); });
}

void ImpedanceSweep::Start() {
    AppState& st = m_context.state;
    if (st.procedureBusy.load() || st.largeSignal.symmetryInProgress) {
        return;
    }
    const WaitCursor wait(m_context.ui);
    m_context.instrument.ClearAnalysisBuffers();
    m_context.ui.RequestBarRefresh(DialogBar::Parameters);
    if (!st.pending.freeAir) {
        m_context.ui.SetStatusText(text::SweepInProgress);
    }
    CAppDoc& doc = m_context.document;
    doc.transformLength = st.impedanceFftLength;
    doc.binWidth = static_cast<double>(st.inputRate) / st.impedanceFftLength;
    doc.inputRate = st.inputRate;
    if (m_context.engine.IsOutputStreamActive() || st.generatorOn.load()) {
        m_context.instrument.StopGenerator();
        m_context.ui.RequestBarRefresh(DialogBar::Generator);
    }
    m_context.instrument.EnterImpedanceAnalyzerMode();
    double drive = kSweepDrive;
    if (st.pending.rubAndBuzzUnit) {
        drive *= std::pow(10.0, st.rnbTestLevel / 20.0);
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

void ImpedanceSweep::Finish() {
    AppState& st = m_context.state;
    CDocZ& workbench = m_context.document.Workbench();
    {
        const WaitCursor wait(m_context.ui);
        m_context.ui.RequestBarRefresh(DialogBar::Generator);

        workbench.pointCount = st.impedanceFftLength;
        workbench.content.sampleRate = st.inputRate;
        workbench.binWidth = static_cast<double>(st.inputRate) / st.impedanceFftLength;
        const ImpedanceSettings settings = ImpedanceSettingsFrom(st);
        InputCapture& capture = m_context.engine.Capture();
        TestLeadCorrection& leads = m_context.leads;
        m_context.computation.Compute(
            capture.CaptureA(), capture.CaptureB(), settings, workbench.Arrays(),
            ImpedanceArrays{leads.magnitude.data(), leads.phase.data(), leads.resistance.data(),
                            leads.reactance.data()},
            capture.ScopeRing(), InputCapture::kRingCapacity);
        const Resonance resonance =
            m_context.computation.PostProcess(settings, workbench.Arrays(), workbench.binWidth);
        workbench.Parameters().Fs = resonance.fs;
        workbench.Parameters().Zmax = resonance.zmax;

        workbench.content.acquisitionTime = CurrentAcquisitionTime();
        workbench.used = true;
        workbench.visible = true;
        m_context.document.modified = true;
        m_context.view.showsRecordedSweep = true;
        m_context.view.fullRedraw = true;

        st.procedureBusy = false;
        st.sweepInProgress = false;
        m_context.ui.RequestBarRefresh(st.logImpedanceScale ? DialogBar::ZLog : DialogBar::ZLin);
        if (!st.pending.freeAir) {
            m_context.ui.RequestBarRefresh(DialogBar::Parameters);
            m_context.ui.SetStatusText(text::Ready);
        }
        AutoRangeImpedancePlot(st, workbench, m_context.ui);
        m_context.instrument.KillSweepWatchdog();
    }
    m_context.ui.RequestRepaint(true);
}

} // namespace kivo
