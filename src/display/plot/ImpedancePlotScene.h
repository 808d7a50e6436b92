#pragma once

#include "ImpedancePlotInput.h"
#include "ImpedancePlotLayout.h"
#include "display/common/PlotScene.h"

#include <cstddef>
#include <string>

namespace kivo {

// The impedance plot as a display list, with the layout it was built on and what the rest of
// the window shows about it.
struct ImpedancePlotScene {
    PlotScene scene;
    ImpedancePlotLayout layout;
    int notesSlot = -1; // the last record drawn, whose notes the notes box shows; -1 for none
    int topMemory = 0;  // the last memory drawn, which lies on top; 0 for none
    // The cursor markers and readouts are the primitives from here on; they use no points. A
    // painter may keep an image of the primitives before it while only the markers change.
    std::size_t overlayFirst = 0;
};

// Builds the impedance plot of the AnalyzerMode values 4, 9 and 11 on the input's surface, in
// this order: background; frequency labels below the plot (surfaces wider than 280 units),
// ohm labels right-aligned left of it with "Ohms" and phase labels left-aligned right of it;
// the grid; the curves, clipped to the plot (Memory 1 to 20, the Workbench's real and
// imaginary parts, the Workbench; each magnitude, as bars from the bottom edge in the bar
// display, then its phase); the grid instead, when it is in front; the frame; on screen the
// keyboard reference, then the cursor markers with their readouts. Printed in landscape, the
// ohm labels reach left of x = 0 into the page margin that the page mapping leaves. Dense curves
// give one point per pixel column (see ImpedanceCurves), so the scene grows with the plot's width,
// not with the records' lengths. Reuses out's storage; O(bins) time, shared out on the worker
// pool when many long records are drawn. UI thread, or any thread that owns out while the
// input's arrays stay unchanged, but not from inside a job of the pool.
void BuildImpedancePlotScene(const ImpedancePlotInput& input, ImpedancePlotScene& out);
ImpedancePlotScene BuildImpedancePlotScene(const ImpedancePlotInput& input);

// The display status pane's text in the impedance modes: "Displaying Memory %d" with the memory
// on top, or "Showing Workbench" when no memory is drawn.
std::string ImpedanceDisplayStatusText(int topMemory);

} // namespace kivo
