/*
 * Runs the shorted-lead calibration as Start followed by either Complete or Abandon. Start saves
 * the correction, sweep level and lead resistance in force, zeroes the correction, sets the sweep
 * level to 0 and the resistance to its default, then starts the sweep. Complete averages the
 * Workbench's magnitude over the resistance bins and keeps or refuses the result. Abandon puts the
 * saved values back, and does nothing once m_running has been cleared by Complete.
 */
#include "TestLeadsCalibration.h"

#include "ImpedanceSweep.h"
#include "MeasureTexts.h"
#include "audio/AudioEngine.h"
#include "data/CAppDoc.h"
#include "platform/CommandTable.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/AppTexts.h"
#include "state/CommandIds.h"
#include "state/Levels.h"

namespace kivo {

void TestLeadsCalibration::Register(CommandTable& commands) {
    commands.Register(cmd::TestLeadsCalibration, [this] { Start(); });
}

void TestLeadsCalibration::Start() {
    AppState& st = m_context.state;
    // Nothing starts while another procedure is busy, or when the user does not confirm that the
    // leads are shorted.
    if (st.flags.procedureBusy.load()) {
        return;
    }
    if (m_context.ui.Ask(text::ShortTheLeads) != DialogAnswer::Ok) {
        return;
    }
    m_running = true;
    // Saved before Zero, so a refused or abandoned run can put the old correction back.
    m_previous = m_context.leads;
    m_context.leads.Zero();
    m_savedSweepLevel = st.generator.sweepLevelDbu;
    SetSweepLevel(st, 0.0);
    m_context.ui.RequestBarRefresh(DialogBar::Generator);
    st.pending.testLeadsCalibration = true;
    CDocZ& workbench = m_context.document.Workbench();
    // The Workbench's previous resistance is kept for Abandon and for a refused Complete.
    st.calibration.previousTestLeadResistance = workbench.content.testLeadResistance;
    st.calibration.testLeadResistance = st.calibration.defaultTestLeadResistance;
    workbench.content.testLeadResistance = st.calibration.defaultTestLeadResistance;
    m_sweep.Start();
}

void TestLeadsCalibration::Abandon() {
    if (!m_running) {
        return;
    }
    m_running = false;
    AppState& st = m_context.state;
    m_context.leads = m_previous;
    st.calibration.testLeadResistance = st.calibration.previousTestLeadResistance;
    m_context.document.Workbench().content.testLeadResistance = st.calibration.testLeadResistance;
    SetSweepLevel(st, m_savedSweepLevel);
    st.pending.testLeadsCalibration = false;
}

void TestLeadsCalibration::Complete() {
    m_running = false;
    AppState& st = m_context.state;
    CDocZ& workbench = m_context.document.Workbench();
    double sum = 0.0;
    // Mean over the 61 bins from 461 to 521 inclusive.
    for (std::size_t k = kFirstResistanceBin; k <= kLastResistanceBin; ++k) {
        sum += workbench.magnitude[k];
    }
    const double resistance =
        sum / static_cast<double>(kLastResistanceBin - kFirstResistanceBin + 1);
    // Written as !(<=) so that a NaN mean is refused as well as one above the limit.
    if (!(resistance <= st.calibration.maxTestLeadResistance)) {
        m_context.ui.ShowError(text::LeadResistanceTooHigh);
        // A previous resistance of 0 falls back to the default.
        st.calibration.testLeadResistance = st.calibration.previousTestLeadResistance != 0.0
                                                ? st.calibration.previousTestLeadResistance
                                                : st.calibration.defaultTestLeadResistance;
        // The spectra of the refused run must not correct later measurements.
        m_context.leads = m_previous;
    } else {
        st.calibration.testLeadResistance = resistance;
        // Polarity is taken from the same shorted-lead capture.
        st.calibration.inputPolarity = InputPolarity(m_context.engine.Capture().CaptureA());
        m_saveCorrection();
    }
    // The Workbench mirrors whichever resistance was kept, whether the run was accepted or
    // refused.
    workbench.content.testLeadResistance = st.calibration.testLeadResistance;

    // The Parameters bar and status text are refreshed only when no free-air measurement is
    // pending.
    if (!st.pending.freeAir) {
        m_context.ui.RequestBarRefresh(DialogBar::Parameters);
        m_context.ui.SetStatusText(text::Ready);
    }
    SetSweepLevel(st, m_savedSweepLevel);
    m_context.ui.RequestBarRefresh(DialogBar::Generator);
    st.pending.testLeadsCalibration = false;
    // The shorted-lead curve is cleared from the Workbench once its figure has been taken.
    workbench.Clear();
    workbench.visible = true;
    m_context.ui.RequestRepaint(true);
}

int TestLeadsCalibration::InputPolarity(const double* captureA) {
    int rising = 0;
    int falling = 0;
    // Reads captureA from index 8900 to 12900, so the capture must hold at least 12901 samples; a
    // tie counts as rising and gives +1.
    for (std::size_t i = 9000; i <= 12900; i += 100) {
        (captureA[i] > captureA[i - 100] ? rising : falling) += 1;
    }
    return rising >= falling ? 1 : -1;
}

} // namespace kivo
