/*
 * Fills an AppState with the starting values of the instrument: the mode and stream sizes, the
 * sweep levels and their limits, the jig and smoothing parameters, the calibration values, and the
 * symmetry and linearity test settings. sweepAmplitude is derived from two of these values at the
 * end.
 */
#include "MeasurementDefaults.h"

#include "app/state/AppState.h"
#include "app/state/Levels.h"

#include <cmath>

namespace kivo {

void InitializeMeasurementDefaults(AppState& st) {
    // Application state.
    st.mode = AnalyzerMode::ImpedanceAnalyzer;
    st.waveform = 1;
    st.inputRate = 44100;
    st.outputRate = 44100;
    st.impedanceFftLength = 131072;
    st.impedanceFramesPerBuffer = 8192;
    st.sweepBlocksRequired = 18;
    st.impedanceSweepLength = 131072;
    st.symmetrySweepLength = 131072;
    st.linearitySweepLength = 131072;
    st.sweepLevelDbu = -10.0;
    st.generatorLevelMaxDbu = 27.0;
    st.generatorLevelMinDbu = -80.0;
    st.sweepLevelMaxDbu = 27.0;
    st.sweepLevelMinDbu = -80.0;

    // Jig and impedance computation.
    st.captureGain = 100.0;
    st.currentSenseResistance = 2.0;
    st.seriesResistanceA = 2.0;
    st.seriesResistanceB = 0.0;
    st.smoothingOn = true;
    st.topBandSmoothingOn = true;
    st.topBandStartDivisor = 4;
    st.topBandSmoothingWidth = 0.22;
    st.spikeRemovalOn = true;
    st.spikeNeighbourDistance = 1;
    st.spikeRatio = 1.33;
    st.smoothingWidth = 0.22;

    // Calibration values.
    st.outputCalibration = 27.55;
    st.inputCalibrationFactor = 1090.2377;
    st.scopeScaleConstant = 0.002581;
    st.laLineInCalibration = 1090.2377;
    st.laAmpOutCalibration = 27.55;
    st.testLeadResistance = 0.0;
    st.defaultTestLeadResistance = 0.0;
    st.calibrationResistorKOhms = 0.1;
    st.previousPrimaryCalibrationFactor = 0.99999;
    st.defaultPrimaryCalibrationFactor = 0.99999;
    st.calibrationSweepLevelDbu = 0.0;
    st.verifyAfterCalibration = true;

    // Symmetry test.
    LargeSignalSettings& ls = st.largeSignal;
    ls.dcScalePerVolt = 0.01311;
    ls.symmetryInProgress = false;
    ls.sweepsEachWay = 9;
    // sewAndLvl is read here, not set, so these limits follow its value on entry. True gives 3 to
    // 15 sweeps each way and a level floor of -10; false gives 1 to 20 sweeps and -20.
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
    ls.linearityBlendWeightSpl = 4.0;
    ls.linearityBlendWeightMass = 1.0;
    ls.linearityNotes = "LA Linearity Notes";

    // Computed last, once sweepLevelDbu (-10 dBu) and outputCalibration (27.55) hold their
    // defaults; setting it earlier would convert values not yet set.
    st.sweepAmplitude = DbuToFullScale(st.sweepLevelDbu, st.outputCalibration);

    st.scopeChannel = 3;
}

} // namespace kivo
