#pragma once

#include "display/plot/CursorMarker.h"
#include "display/plot/ImpedancePlotInput.h"

#include <vector>

namespace kivo {

class CAppDoc;
struct AppState;
struct ViewState;

// The impedance plot's input as the state and the document give it: every setting and flag of
// the state, and the Workbench and Memory 1 to 20 with their bins and cursor markers. The arrays
// are the document's: the input is valid until the document changes. UI thread.
ImpedancePlotInput ImpedancePlotInputFor(const AppState& state, const CAppDoc& document,
                                         PlotSurface surface, double clientWidth,
                                         double clientHeight);

// Applies what a click on the plot did to the markers of the records. The last record that took
// a marker carries the cursor readout; none does once every marker is gone. Markers are not kept
// in files, so the document stays unmodified.
void ApplyMarkerChanges(const std::vector<MarkerChange>& changes, CAppDoc& document,
                        ViewState& view);

} // namespace kivo
