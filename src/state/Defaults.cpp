/*
 * Puts AppState into known values in three ways. FirstStartState returns a shared,
 * default-constructed AppState holding first-start values. ApplyRestoreDefaults resets the
 * display, device, generator, rub-and-buzz and mode settings listed in it, leaving every other
 * field as it was. InitializeMeasurementDefaults sets stream sizes, generator limits, jig and
 * smoothing parameters, calibration constants and the symmetry and linearity test settings.
 * Several of its values differ from the struct defaults; laLineInCalibration, for example, becomes
 * 1090.2377 instead of 1.0.
 */
#include "Defaults.h"

#include "AppState.h"
#include "ImpedanceTransform.h"
#include "Levels.h"

#include <cmath>

namespace kivo {

const AppState& FirstStartState() {
    // A function-local static is built once on the first call and lives until exit, so every
    // caller sees the same object.
    static const AppState defaults;
    return defaults;
}

void ApplyRestoreDefaults(AppState& st) {
    st.stream.inputRate = 44100;
    st.stream.outputRate = 44100;
    DisplaySettings& display = st.display;
    // 375 is the same number as cmd::SchemeLight.
    display.colorScheme = 375;
    display.printInColor = true;
    display.displayBoldLines = true;
    display.printBoldLines = true;
    display.memoryBarShown = true;
    display.notesBarShown = true;
    st.measurement.showLe10k = true;
    display.spl2V83Mode = false;
    st.scope.interChannelSampleOffset = 0;
    // Emptied names make the device selection choose again.
    st.hardware.inputDeviceName.clear();
    st.hardware.outputDeviceName.clear();
    // Restores the stored default rather than a constant, so a default set earlier survives the
    // reset.
    st.calibration.testLeadResistance = st.calibration.defaultTestLeadResistance;
    st.calibration.testLeadsFileExists = false;
    display.metricUnits = false;
    display.metricVolumes = false;
    st.measurement.skipConnectDialog = true;
    st.measurement.vasMethod = 1;
    display.logImpedanceScale = true;
    display.zMinFrequency = 5.0;
    display.zMaxFrequency = 20000.0;
    st.hardware.hardwareRevision = 4;
    display.autoRanging = true;
    display.phaseDisplayMode = 1;
    display.maxZLin = 1000.0;
    display.maxZLog = 1000.0;
    display.minZLog = 1.0;
    display.impedanceGridInFront = false;
    st.generator.generatorLevelDbu = -10.0;
    st.generator.waveform = 1;
    MeasurementSettings& m = st.measurement;
    m.rnbTestLevel = -30.0;
    m.rnbFsTolerance = 40.0;
    m.rnbZmaxTolerance = 100.0;
    m.rnbContinuousTesting = true;
    m.rnbSkipConnectDialog = false;
    // nullTrimFactor is atomic because the capture reads it, so this is an atomic store.
    st.calibration.nullTrimFactor = 1.0;
    st.flags.mode = AnalyzerMode::ImpedanceAnalyzer;
}

void InitializeMeasurementDefaults(AppState& st) {
    // Application state.
    st.flags.mode = AnalyzerMode::ImpedanceAnalyzer;
    st.generator.waveform = 1;
    st.stream.inputRate = 44100;
    st.stream.outputRate = 44100;
    st.stream.impedanceFftLength = kFftLength;
    st.stream.impedanceFramesPerBuffer = 8192;
    st.stream.sweepBlocksRequired = 18;
    st.stream.impedanceSweepLength = kFftLength;
    st.stream.symmetrySweepLength = kFftLength;
    st.stream.linearitySweepLength = kFftLength;
    st.generator.sweepLevelDbu = -10.0;
    st.generator.generatorLevelMaxDbu = 27.0;
    st.generator.generatorLevelMinDbu = -80.0;
    st.generator.sweepLevelMaxDbu = 27.0;
    st.generator.sweepLevelMinDbu = -80.0;

    // Jig and impedance computation.
    st.measurement.captureGain = 100.0;
    st.measurement.currentSenseResistance = 2.0;
    st.measurement.seriesResistanceA = 2.0;
    st.measurement.seriesResistanceB = 0.0;
    st.measurement.smoothingOn = true;
    st.measurement.topBandSmoothingOn = true;
    st.measurement.topBandStartDivisor = 4;
    st.measurement.topBandSmoothingWidth = 0.22;
    st.measurement.spikeRemovalOn = true;
    st.measurement.spikeNeighbourDistance = 1;
    st.measurement.spikeRatio = 1.33;
    st.measurement.smoothingWidth = 0.22;

    // Calibration values.
    st.calibration.outputCalibration = 27.55;
    st.calibration.inputCalibrationFactor = 1090.2377;
    st.calibration.scopeScaleConstant = 0.002581;
    st.calibration.laLineInCalibration = 1090.2377;
    st.calibration.laAmpOutCalibration = 27.55;
    st.calibration.testLeadResistance = 0.0;
    st.calibration.defaultTestLeadResistance = 0.0;
    // 0.1 kΩ, where the struct default is 1.0.
    st.calibration.calibrationResistorKOhms = 0.1;
    st.calibration.previousPrimaryCalibrationFactor = 0.99999;
    st.calibration.defaultPrimaryCalibrationFactor = 0.99999;
    st.generator.calibrationSweepLevelDbu = 0.0;
    st.calibration.verifyAfterCalibration = true;

    // Symmetry test.
    LargeSignalSettings& ls = st.largeSignal;
    ls.dcScalePerVolt = 0.01311;
    ls.symmetryInProgress = false;
    ls.sweepsEachWay = 9;
    // sewAndLvl is read from the current state, not set here. With it, the limits are 3 to 15
    // sweeps and a minimum level of -10; without it, 1 to 20 and -20. The 9 above lies in both
    // ranges.
    ls.sweepsEachWayMin = ls.sewAndLvl ? 3 : 1;
    ls.sweepsEachWayMax = ls.sewAndLvl ? 15 : 20;
    ls.maxDcOffset = 15.0;
    ls.maxAllowedDc = 22.0;
    ls.symmetrySweepLevel = -10.0;
    ls.symmetrySweepLevelMin = ls.sewAndLvl ? -10.0 : -20.0;
    ls.symmetrySweepLevelMax = -10.0;
    ls.maxCoolTime = 0.0;
    ls.maxCoolTimeMin = 0.0;
    ls.maxCoolTimeMax = 600.0;
    ls.rampLength = 1024;
    ls.energyDuration = 3.16;
    ls.minLimitExcursion = 0.625;
    ls.centreIndex = 500;
    ls.symmetryNotes = "LA Symmetry Notes";

    // Linearity test.
    ls.linearityHighestLevel = 27.0;
    ls.linearityLevelStep = 10.0;
    ls.linearityLevelCount = 3;
    ls.linearityBlendWeightMass = 4.0;
    ls.linearityBlendWeightSpl = 1.0;
    ls.linearityNotes = "LA Linearity Notes";

    // Must follow the assignments of sweepLevelDbu and outputCalibration above; moved earlier, it
    // would use their previous values.
    st.generator.sweepAmplitude =
        DbuToFullScale(st.generator.sweepLevelDbu, st.calibration.outputCalibration);

    st.scope.scopeChannel = 3;
}

} // namespace kivo
