/*
 * Copies the mode, the running flag, the display settings and the level limits the impedance plot
 * depends on out of the application state into a plain value, so a scene can be built without
 * reading the state again. The records stay empty and previousDivisions keeps its default; the
 * caller supplies both.
 */
#include "ImpedancePlotInput.h"

#include "state/AppState.h"

namespace kivo {

ImpedancePlotInput ImpedancePlotInputFromState(const AppState& state, PlotSurface surface,
                                               double clientWidth, double clientHeight) {
    const DisplaySettings& display = state.display;
    ImpedancePlotInput input;
    input.surface = surface;
    input.clientWidth = clientWidth;
    input.clientHeight = clientHeight;
    input.mode = state.Mode();
    // The running flag is atomic. It is loaded once here, so the whole scene is built against a
    // single value of it.
    input.inputRunning = state.flags.inputRunning.load(std::memory_order_acquire);
    input.colorScheme = display.colorScheme;
    input.minFrequency = display.zMinFrequency;
    input.maxFrequency = display.zMaxFrequency;
    input.logImpedanceScale = display.logImpedanceScale;
    input.maxZLin = display.maxZLin;
    input.minZLog = display.minZLog;
    input.maxZLog = display.maxZLog;
    input.phaseDisplayMode = display.phaseDisplayMode;
    input.gridInFront = display.impedanceGridInFront;
    input.boldLines = display.displayBoldLines;
    input.barMode = display.barMode;
    input.keyboardShown = display.keyboardOverlayShown;
    input.realImaginaryShown = display.realImaginaryShown;
    input.printInColor = display.printInColor;
    input.printBoldLines = display.printBoldLines;
    input.levelLowLimit = state.carryOver.levelLowLimit;
    input.levelHighLimit = state.carryOver.levelHighLimit;
    return input;
}

} // namespace kivo
