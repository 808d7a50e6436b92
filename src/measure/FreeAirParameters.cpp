#include "FreeAirParameters.h"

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
namespace {

constexpr double kPi = 3.141592654;

// Averages over the bins whose frequency lies strictly inside (low, high).
struct BandAverage {
    double low;
    double high;
    double sum = 0.0;
    double frequencySum = 0.0;
    int count = 0;

    void Add(double f, double value) {
        if (f > low && f < high) {
            sum += value;
            frequencySum += f;
            ++count;
        }
    }
    double Mean() const { return count > 0 ? sum / count : 0.0; }
    double MeanFrequency() const { return count > 0 ? frequencySum / count : 0.0; }
};

} // namespace

void FreeAirParameters::Register(CommandTable& commands) {
    commands.Register(cmd::FreeAirParameters, [this] { Measure(); });
}

void FreeAirParameters::Measure() {
    AppState& st = m_context.state;
    if (st.flags.procedureBusy.load() || st.largeSignal.symmetryInProgress) {
        return;
    }
    const WaitCursor wait(m_context.ui);
    st.pending.freeAir = true;
    st.pending.vas = false;
    m_context.document.Workbench().Description().clear();
    m_context.ui.SetStatusText(text::TestInProgress);
    m_context.document.transformLength = st.stream.impedanceFftLength;
    const bool skipPrompt = st.measurement.skipConnectDialog || st.pending.testLeadsCalibration ||
                            st.pending.impedanceCalibrationInProgress ||
                            st.pending.rubAndBuzzReference || st.pending.rubAndBuzzUnit;
    if (skipPrompt || m_context.ui.Ask(text::ConnectDriver) == DialogAnswer::Ok) {
        m_sweep.Start();
    } else {
        st.pending.freeAir = false;
        m_context.ui.SetStatusText(text::Ready);
    }
}

void FreeAirParameters::Finish() {
    AppState& st = m_context.state;
    if (st.pending.impedanceCalibrationInProgress) {
        const double re = MeasureRe(true);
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
    if (re < 0.000005) {
        re = 0.0;
    }
    m_lastRe = re;
    m_context.document.Workbench().Parameters().Re = re;
    return re;
}

void FreeAirParameters::Compute() {
    AppState& st = m_context.state;
    CDocZ& workbench = m_context.document.Workbench();
    DriverParameters& p = workbench.Parameters();
    const Resonance resonance = m_sweep.FindResonance();

    const double df = workbench.binWidth;
    const std::size_t bins = workbench.BinCount();
    const auto scanEnd = static_cast<std::size_t>(0.98 * static_cast<double>(bins));
    double r7 = 0, x7 = 0, f7 = 0, r14 = 0, x14 = 0, f14 = 0;
    bool found7 = false;
    bool found14 = false;
    BandAverage band1k{995, 1005};
    BandAverage band10k{9995, 10005};
    for (std::size_t i = 0; i < scanEnd; ++i) {
        const double f = static_cast<double>(i) * df;
        if (!found7 && f > 7000) {
            found7 = true;
            r7 = workbench.resistance[i];
            x7 = workbench.reactance[i];
            f7 = f;
        }
        if (!found14 && f > 14000) {
            found14 = true;
            r14 = workbench.resistance[i];
            x14 = workbench.reactance[i];
            f14 = f;
        }
        band1k.Add(f, workbench.reactance[i]);
        band10k.Add(f, workbench.reactance[i]);
    }

    const double re = MeasureRe(false);
    const double r0 = re > 0 ? std::max(p.Zmax / re, 0.0) : 0.0;
    const double z12 = std::sqrt(r0) * re;
    if (re == 0.0) {
        p.Fs = 0.0;
    }
    FitPlotFrequencyRange(st, p.Fs, m_context.ui);

    // The half-power frequencies, where |Z| falls to sqrt(Zmax Re) on either side.
    const double* z = workbench.magnitude.data();
    const std::size_t b = resonance.coarseBin;
    double f1 = 0.0;
    for (std::size_t i = std::max<std::size_t>(b, 1); i >= 1; --i) {
        if (z[i] < z12) {
            f1 = static_cast<double>(i) * df + df * (z12 - z[i]) / (z[i + 1] - z[i]);
            break;
        }
    }
    double f2 = 0.0;
    for (std::size_t g = std::max<std::size_t>(b, 1); g < bins; ++g) {
        if (z[g] < z12) {
            f2 = static_cast<double>(g - 1) * df + df * (z12 - z[g - 1]) / (z[g] - z[g - 1]);
            break;
        }
    }
    double qms = 0.0;
    double qes = 0.0;
    double qts = 0.0;
    if (f2 - f1 > 0) {
        qms = std::sqrt(r0) * p.Fs / (f2 - f1);
        qes = qms / (r0 - 1);
        qts = qes > 0 && qms > 0 ? qes * qms / (qes + qms) : 0.0;
    }
    const auto plausible = [](double q, double limit) {
        return std::isnan(q) || q > limit ? 0.0 : q;
    };
    p.Qms = plausible(qms, 100.0);
    p.Qes = plausible(qes, 50.0);
    p.Qts = plausible(qts, 50.0);

    const double x1k = band1k.Mean();
    const double x10k = band10k.Mean();
    p.Le1k = x1k > re / 100 ? x1k * 1000 / (2 * kPi * band1k.MeanFrequency()) : 0.0;
    p.Le10k = x10k > re / 100 ? x10k * 1000 / (2 * kPi * band10k.MeanFrequency()) : 0.0;

    // The lossy inductance model between 7 and 14 kHz. Where the curve does not allow it (a
    // resistor has no reactance to take the logarithm of) the values are 0, not non-numbers.
    const auto finite = [](double value) { return std::isfinite(value) ? value : 0.0; };
    const double xr = std::log(r14 / r7) / std::log(f14 / f7);
    const double xi = std::log(x14 / x7) / std::log(f14 / f7);
    const double omega7 = 2 * kPi * f7;
    p.Xr = finite(xr);
    p.Xi = finite(xi);
    p.Kr = finite(r7 / std::pow(omega7, xr));
    p.Ki = finite(x7 / std::pow(omega7, xi));

    st.pending.freeAir = false;
}

} // namespace kivo
