#include "CApp.h"
#include "MeasurementDefaults.h"
#include "state/AppTexts.h"

namespace kivo {

void CApp::RestoreDefaultSettings() {
    if (m_ui.Ask(text::RestoreDefaultsQuestion) != DialogAnswer::Ok) {
        return;
    }
    AppState& st = m_state;
    st.stream.inputRate = 44100;
    st.stream.outputRate = 44100;
    st.display.colorScheme = 375;
    st.display.printInColor = true;
    st.display.displayBoldLines = true;
    st.display.printBoldLines = true;
    st.display.memoryBarShown = true;
    st.display.notesBarShown = true;
    st.measurement.showLe10k = true;
    st.display.spl2V83Mode = false;
    st.scope.interChannelSampleOffset = 0;
    // Emptied names make the device selection choose again.
    st.hardware.inputDeviceName.clear();
    st.hardware.outputDeviceName.clear();
    CDocZ& workbench = m_document.Workbench();
    st.calibration.testLeadResistance = st.calibration.defaultTestLeadResistance;
    workbench.content.testLeadResistance = st.calibration.testLeadResistance;
    m_leads.Zero();
    st.calibration.testLeadsFileExists = false;
    st.display.metricUnits = false;
    st.display.metricVolumes = false;
    workbench.content.metricUnits = 0;
    st.measurement.skipConnectDialog = true;
    st.measurement.vasMethod = 1;
    workbench.content.vasMethod = 1;
    st.display.logImpedanceScale = true;
    st.display.zMinFrequency = 5.0;
    st.display.zMaxFrequency = 20000.0;
    st.hardware.hardwareRevision = 4;
    st.display.autoRanging = true;
    st.display.phaseDisplayMode = 1;
    st.display.maxZLin = 1000.0;
    st.display.maxZLog = 1000.0;
    st.display.minZLog = 1.0;
    st.display.impedanceGridInFront = false;
    st.generator.generatorLevelDbu = -10.0;
    st.generator.waveform = 1;
    st.measurement.rnbTestLevel = -30.0;
    st.measurement.rnbFsTolerance = 40.0;
    st.measurement.rnbZmaxTolerance = 100.0;
    st.calibration.nullTrimFactor = 1.0;
    st.measurement.rnbContinuousTesting = true;
    st.measurement.rnbSkipConnectDialog = false;
    st.flags.mode = AnalyzerMode::ImpedanceAnalyzer;
    InitializeMeasurementDefaults(st);
    m_document.RestorePlotDefaults();
    // Taken after the measurement defaults, which set the default factor.
    st.calibration.primaryCalibrationFactor = st.calibration.defaultPrimaryCalibrationFactor;

    m_ui.RequestBarRefresh(DialogBar::ZLin);
    m_ui.RequestBarRefresh(DialogBar::ZLog);
    m_modes.ShowBarsFor(AnalyzerMode::ImpedanceAnalyzer);
    m_ui.RecalcLayout();
    m_ui.RequestRepaint(true);
}

} // namespace kivo
