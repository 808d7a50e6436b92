/*
 * After the user confirms, resets the state to its defaults, copies the test lead resistance into
 * the Workbench content, zeroes the leads, reapplies the measurement and plot defaults, and shows
 * the impedance analyzer's bars.
 */
#include "CApp.h"
#include "state/AppTexts.h"
#include "state/Defaults.h"

namespace kivo {

void CApp::RestoreDefaultSettings() {
    if (m_ui.Ask(text::RestoreDefaultsQuestion) != DialogAnswer::Ok) {
        return;
    }
    AppState& st = m_state;
    ApplyRestoreDefaults(st);
    CDocZ& workbench = m_document.Workbench();
    // Copied after ApplyRestoreDefaults, so the Workbench takes the restored resistance.
    workbench.content.testLeadResistance = st.calibration.testLeadResistance;
    workbench.content.metricUnits = 0;
    workbench.content.vasMethod = 1;
    m_leads.Zero();
    InitializeMeasurementDefaults(st);
    m_document.RestorePlotDefaults();
    // Taken after the measurement defaults, which set the default factor.
    st.calibration.primaryCalibrationFactor = st.calibration.defaultPrimaryCalibrationFactor;

    m_ui.RequestBarRefresh(DialogBar::ZLin);
    m_ui.RequestBarRefresh(DialogBar::ZLog);
    // The impedance bars are shown whatever mode was current before.
    m_modes.ShowBarsFor(AnalyzerMode::ImpedanceAnalyzer);
    m_ui.RecalcLayout();
    m_ui.RequestRepaint(true);
}

} // namespace kivo
