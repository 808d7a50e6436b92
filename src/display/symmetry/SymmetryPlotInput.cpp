/*
 * Copies the surface, client size and the five display settings the Symmetry palette reads;
 * boldLines takes the screen's bold-line setting, while texts, ranges, curves and markers keep
 * their defaults.
 */
#include "SymmetryPlotInput.h"

#include "state/AppState.h"

namespace kivo {

SymmetryPlotInput SymmetryPlotInputFromState(const AppState& state, PlotSurface surface,
                                             double clientWidth, double clientHeight) {
    const DisplaySettings& display = state.display;
    SymmetryPlotInput input;
    input.surface = surface;
    input.clientWidth = clientWidth;
    input.clientHeight = clientHeight;
    input.colorScheme = display.colorScheme;
    input.boldLines = display.displayBoldLines;
    input.barMode = display.barMode;
    input.printInColor = display.printInColor;
    input.printBoldLines = display.printBoldLines;
    return input;
}

} // namespace kivo
