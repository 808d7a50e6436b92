#include "CApp.h"
#include "MeasurementDefaults.h"
#include "app/state/AppTexts.h"

namespace kivo {

void CApp::RestoreDefaultSettings() {
    if (m_ui.Ask(text::RestoreDefaultsQuestion) != DialogAnswer::Ok) {
        return;
    }
    AppState& st = m_state;
    st.inputRate = 44100;
    st.outputRate = 44100;
    st.colorScheme = 375;
    st.printInColor = true;
    st.displayBoldLines = true;
    st.printBoldLines = true;
    st.memoryBarShown = true;
    st.notesBarShown = true;
    st.showLe10k = true;
    st.spl2V83Mode = false;
    st.interChannelSampleOffset = 0;
    // Emptied names make the device selection choose again.
    st.inputDeviceName.clear();
    st.outputDeviceName.clear();
    CDocZ& workbench = m_document.Workbench();
    st.testLeadResistance = st.defaultTestLeadResistance;
    workbench.content.testLeadResistance = st.testLeadResistance;
    m_leads.Zero();
    st.testLeadsFileExists = false;
    st.metricUnits = false;
    st.metricVolumes = false;
    workbench.content.metricUnits = 0;
    st.skipConnectDialog = true;
    st.vasMethod = 1;
    workbench.content.vasMethod = 1;
    st.logImpedanceScale = true;
    st.zMinFrequency = 5.0;
    st.zMaxFrequency = 20000.0;
    st.hardwareRevision = 4;
    st.autoRanging = true;
    st.phaseDisplayMode = 1;
    st.maxZLin = 1000.0;
    st.maxZLog = 1000.0;
    st.minZLog = 1.0;
    st.impedanceGridInFront = false;
    st.generatorLevelDbu = -10.0;
    st.waveform = 1;
    st.rnbTestLevel = -30.0;
    st.rnbFsTolerance = 40.0;
    st.rnbZmaxTolerance = 100.0;
    st.nullTrimFactor = 1.0;
    st.rnbContinuousTesting = true;
    st.rnbSkipConnectDialog = false;
    st.mode = AnalyzerMode::ImpedanceAnalyzer;
    InitializeMeasurementDefaults(st);
    m_document.RestorePlotDefaults();
    // Taken after the measurement defaults, which set the default factor.
    st.primaryCalibrationFactor = st.defaultPrimaryCalibrationFactor;

    m_ui.RequestBarRefresh(DialogBar::ZLin);
    m_ui.RequestBarRefresh(DialogBar::ZLog);
    m_modes.ShowBarsFor(AnalyzerMode::ImpedanceAnalyzer);
    m_ui.RecalcLayout();
    m_ui.RequestRepaint(true);
}

} // namespace kivo
