/*
 * Drives the free-air measurement. Measure sets the pending flags and starts a sweep. Finish runs
 * after the sweep and does one of two things: during a calibration it hands the measured
 * resistance to the calibration callback, otherwise it computes the driver's parameters. After
 * either, it runs rub and buzz when that is armed. Compute turns the Workbench curve into rounded,
 * bounded half-power parameters through ExtractClassicParameters. FitModel can then fit the driver
 * model, and its result replaces those parameters when the settings choose the fitted set.
 */
#include "FreeAirParameters.h"

#include "ClassicParameters.h"
#include "ImpedanceModelFit.h"
#include "ImpedanceSweep.h"
#include "MeasureTexts.h"
#include "PlotRanging.h"
#include "data/CAppDoc.h"
#include "platform/CommandTable.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/AppTexts.h"
#include "state/CommandIds.h"
#include "state/RoundSignificant.h"

#include <algorithm>
#include <cmath>

namespace kivo {

void FreeAirParameters::Register(CommandTable& commands) {
    commands.Register(cmd::FreeAirParameters, [this] { Measure(); });
}

void FreeAirParameters::Measure() {
    AppState& st = m_context.state;
    // Nothing is set or changed while a procedure is busy or the large-signal test is open.
    if (st.flags.procedureBusy.load() || st.largeSignal.LargeSignalTestOpen()) {
        return;
    }
    const WaitCursor wait(m_context.ui);
    st.pending.freeAir = true;
    st.pending.vas = false;
    m_context.document.Workbench().Description().clear();
    m_context.ui.SetStatusText(text::TestInProgress);
    m_context.document.transformLength = st.stream.impedanceFftLength;
    // The connect prompt is skipped when a calibration, test-lead calibration or rub-and-buzz run
    // drives this sweep, or when the setting says so.
    const bool skipPrompt = st.measurement.skipConnectDialog || st.pending.testLeadsCalibration ||
                            st.pending.impedanceCalibrationInProgress ||
                            st.pending.rubAndBuzzReference || st.pending.rubAndBuzzUnit;
    if (skipPrompt || m_context.ui.Ask(text::ConnectDriver) == DialogAnswer::Ok) {
        m_sweep.Start();
    } else {
        // A cancelled prompt undoes the pending flag, so ProcedureRunning no longer reports the
        // instrument as taken.
        st.pending.freeAir = false;
        m_context.ui.SetStatusText(text::Ready);
    }
}

void FreeAirParameters::Finish() {
    AppState& st = m_context.state;
    if (st.pending.impedanceCalibrationInProgress) {
        const double re = MeasureRe(true);
        // A zero or non-number Re returns at once. That skips the callback, rub and buzz, and the
        // Ready status.
        if (!(re > 0)) {
            return;
        }
        if (m_calibration) {
            m_calibration(re);
        }
    } else {
        Compute();
    }
    if ((st.pending.rubAndBuzzReference || st.pending.rubAndBuzzUnit) && m_rubAndBuzz) {
        m_rubAndBuzz();
    }
    // A procedure that went on with another sweep keeps its progress text.
    if (!st.flags.procedureBusy.load()) {
        m_context.ui.SetStatusText(text::Ready);
    }
}

// Example: bins 8 to 11 at 6.1, 6.2, 6.2 and 6.3 ohms give 24.8 / 4 = 6.2. The calibration rule
// averages the 2700 bins from 300 to 2999 instead.
double FreeAirParameters::MeasureRe(bool calibrationResistorRule) {
    const CDocZ& workbench = m_context.document.Workbench();
    const std::size_t first = calibrationResistorRule ? 300 : 8;
    const std::size_t last = calibrationResistorRule ? 2999 : 11;
    double sum = 0.0;
    for (std::size_t k = first; k <= last; ++k) {
        sum += workbench.magnitude[k];
    }
    double re = sum / static_cast<double>(last - first + 1);
    if (std::isnan(re)) {
        re = 0.0;
    }
    re = RoundSignificant(std::clamp(re, 0.0, 100000.0), 5);
    // Anything rounding below 0.000005 becomes exactly 0, which the re > 0 check in Finish then
    // rejects.
    if (re < 0.000005) {
        re = 0.0;
    }
    m_context.document.Workbench().Parameters().Re = re;
    return re;
}

void FreeAirParameters::Compute(bool withFit) {
    AppState& st = m_context.state;
    CDocZ& workbench = m_context.document.Workbench();
    DriverParameters& p = workbench.Parameters();
    const Resonance resonance = m_sweep.FindResonance();

    const double measuredRe = st.measurement.measuredRe;
    const ClassicCurve curve{workbench.magnitude.data(), workbench.resistance.data(),
                             workbench.reactance.data(), workbench.BinCount(),
                             workbench.binWidth,         LowestValidFrequency(workbench)};
    // A positive measuredRe is the user's ohmmeter reading and replaces the fitted Re. reMeasured
    // records whether it was used.
    const ClassicParameters classic =
        ExtractClassicParameters(curve, resonance.coarseBin, measuredRe);
    p.Re = RoundSignificant(std::clamp(classic.re, 0.0, 100000.0), 5);
    workbench.content.reMeasured = measuredRe > 0;
    // Fs is 0 when Re rounds to 0 or no resonance was found. FitModel's guard then skips the fit.
    p.Fs = p.Re > 0 && classic.fs > 0 ? RoundSignificant(classic.fs, 5) : 0.0;
    FitPlotFrequencyRange(st, p.Fs, m_context.ui);
    // An implausible Q becomes 0. For example, Qms 150 exceeds the limit of 100, and a non-number
    // is always dropped.
    const auto plausible = [](double q, double limit) {
        return std::isnan(q) || q > limit ? 0.0 : q;
    };
    p.Qms = plausible(classic.qms, 100.0);
    p.Qes = plausible(classic.qes, 50.0);
    p.Qts = plausible(classic.qts, 50.0);
    p.Le1k = classic.le1k;
    p.Le10k = classic.le10k;
    p.Kr = classic.kr;
    p.Xr = classic.xr;
    p.Ki = classic.ki;
    p.Xi = classic.xi;

    // Without a fit, the stored fit is reset, so a stale result from an earlier curve is not kept.
    if (withFit || st.measurement.useFittedParameters) {
        FitModel(workbench);
    } else {
        workbench.content.fit = ModelFitResult{};
    }
    st.pending.freeAir = false;
}

// For example, a sweep with validFromHz 0 starts at 3 Hz, and an import starting at 20 Hz starts
// at 20 Hz.
double FreeAirParameters::LowestValidFrequency(const CDocZ& record) {
    // Below about 3 Hz a sweep carries little energy and the analysis window's fade-in reaches
    // it; an imported curve is only extended flat below its first frequency.
    return std::max(record.content.validFromHz, 3.0);
}

void FreeAirParameters::FitModel(CDocZ& record, bool apply) {
    DriverParameters& p = record.Parameters();
    // The fit is cleared first, so an early return leaves an empty result rather than an old one.
    record.content.fit = ModelFitResult{};
    if (!(p.Fs > 0 && p.Qms > 0 && p.Qes > 0)) {
        return;
    }
    // Above about 16 kHz the converters' filters shape what the jig returns.
    const double top = std::min(15000.0, 0.34 * record.binWidth * record.pointCount);
    const FitCurve curve{record.resistance.data(), record.reactance.data(),      record.BinCount(),
                         record.binWidth,          LowestValidFrequency(record), top};
    // The user's ohmmeter reading is of the driver on the bench, not of a curve read from a
    // project.
    const double measuredRe = apply ? m_context.state.measurement.measuredRe : 0.0;
    const ModelFitResult fit =
        FitImpedanceModel(curve, FitStart{p.Re, p.Fs, p.Qms, p.Qes, p.Le1k}, measuredRe);
    record.content.fit = fit;
    // The fit is always stored, but it replaces the parameters only when it is valid, apply is set
    // and the fitted set is chosen.
    if (!fit.valid || !apply || !m_context.state.measurement.useFittedParameters) {
        return;
    }
    // The fitted set stands for the record's parameters, and so for everything derived from
    // them (V(as), BL, Mms and the rest).
    p.Re = fit.Re.value;
    p.Fs = fit.Fs.value;
    p.Qms = fit.Qms.value;
    p.Qes = fit.Qes.value;
    p.Qts = fit.Qts.value;
    p.Le1k = fit.Le1k.value;
    // Without a semi-inductance result, the classic Kr, Xr, Ki and Xi stay.
    if (fit.semiInductance) {
        p.Kr = fit.Kr.value;
        p.Xr = fit.Xr.value;
        p.Ki = fit.Ki.value;
        p.Xi = fit.Xi.value;
    }
}

} // namespace kivo
