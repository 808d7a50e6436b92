/*
 * Copies the settings the oscilloscope is drawn from out of the application state into a
 * ScopeSceneInput, and works out how much of the scope ring holds the current pass. Because the
 * input holds copies, a scene can be built later without touching the state. The recorded-sweep
 * flag, the ring, the DC estimate and the meter records are left at their defaults for the caller
 * to fill in.
 */
#include "ScopeSceneInput.h"

#include "state/AppState.h"

namespace kivo {

ScopeSceneInput ScopeSceneInputFromState(const AppState& state, PlotSurface surface,
                                         double clientWidth, double clientHeight) {
    const DisplaySettings& display = state.display;
    const ScopeSettings& scope = state.scope;
    ScopeSceneInput input;
    input.surface = surface;
    input.clientWidth = clientWidth;
    input.clientHeight = clientHeight;
    input.colorScheme = display.colorScheme;
    input.boldLines = display.displayBoldLines;
    input.barMode = display.barMode;
    input.printInColor = display.printInColor;
    input.printBoldLines = display.printBoldLines;
    input.printMeters = display.printMeters;
    // The channel selection and the null trim factor are atomics, read with relaxed loads; each
    // load returns a single value and orders nothing else.
    input.scopeChannel = scope.scopeChannel.load(std::memory_order_relaxed);
    input.timePerDivision = scope.scopeTimePerDivision;
    input.voltsPerDivision = scope.scopeVoltsPerDivision;
    input.triggerLeft = scope.scopeTriggerLeft;
    input.showScales = scope.scopeShowScales;
    input.gridInFront = scope.scopeGridInFront;
    // Any nonzero line mode joins the samples; zero draws dots.
    input.lineMode = scope.scopeLineMode != 0;
    input.removeDc = scope.scopeRemoveDc;
    input.interChannelSampleOffset = scope.interChannelSampleOffset;
    input.triggerLevel = scope.triggerLevel;
    input.autoTrigger = scope.autoTrigger;
    input.panOffset = scope.panOffset;
    input.sampleRate = state.stream.inputRate;
    input.nullTrimFactor = state.calibration.nullTrimFactor.load(std::memory_order_relaxed);
    input.inputCalibrationFactor = state.calibration.inputCalibrationFactor;
    input.meters.inputOffset = scope.meterShowDcLevel;
    input.meters.level = scope.meterShowMv;
    input.meters.levelDb = scope.meterShowDb;
    input.meters.crestFactor = scope.meterShowCrestMv;
    input.meters.crestFactorDb = scope.meterShowCrestDb;
    input.meterDcOffset = state.carryOver.dcLevel;
    input.splMode = scope.splMode;
    input.displayDigits = display.displayDigits;
    return input;
}

std::size_t ScopeRingFill(std::size_t samplesWritten, std::size_t ringLength) {
    // With nothing written, or an empty ring, the whole ring length counts, so a trace placed
    // there whole is drawn in full.
    if (samplesWritten == 0 || ringLength == 0) {
        return ringLength;
    }
    const std::size_t pass = samplesWritten % ringLength;
    // Example with a ring of 1000: 2500 samples written gives 500, and 3000 gives 0, which is read
    // as the whole ring because the pass has just filled it.
    return pass == 0 ? ringLength : pass;
}

} // namespace kivo
