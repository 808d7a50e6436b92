#pragma once

#include "ImpedancePlotInput.h"
#include "display/common/PlotScene.h"

#include <vector>

namespace kivo {

// A click on the impedance plot, in the plot's scene units, and whether Ctrl was held.
struct MarkerClick {
    double x = 0.0;
    double y = 0.0;
    bool ctrlHeld = false;
};

// A record's cursor marker after a click: present with the column's last frequency, the
// column's magnitude (RMS) and mean phase and its drawn position; or removed.
struct MarkerChange {
    int slot = 0;
    bool present = false;
    double frequency = 0.0;
    double magnitude = 0.0;
    double phase = 0.0;
    PointF position;
};

// The markers that change after a click, and whether a curve passed near it.
struct MarkerPlacement {
    bool curveNear = false;
    std::vector<MarkerChange> changes;
};

// What a click does to the cursor markers. The magnitude curves are searched in drawing order,
// each from left to right, for the first drawn column at x with the curve at y such that the
// click lies between x - 50 and x + 1 and less than 10 pixels above y or anywhere below it. That
// record alone changes: it takes a marker there when it has none; one at the same frequency is
// removed, unless Ctrl is held (then it stays); one elsewhere moves there. When no curve passes
// near the click, every drawn record that carries a marker loses it. The caller applies the
// changes to its records and builds the next scene. UI thread.
MarkerPlacement PlaceCursorMarker(const ImpedancePlotInput& input, const MarkerClick& click);

} // namespace kivo
