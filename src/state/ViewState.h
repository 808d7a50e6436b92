#pragma once

namespace kivo {

// The parts of the view's state that commands change; the Qt view reads them when it paints.
struct ViewState {
    static constexpr int kNoCursorSlot = 999;

    int cursorSlot = kNoCursorSlot; // record that carries the cursor readout; 999 for none
    long scopeTraceStart = 2;       // ring position of the oscilloscope trace last drawn
    bool fullRedraw = false;        // recompute every curve at the next paint
    bool recomputeDisplay = false;  // recompute the oscilloscope display at the next paint
    bool showsRecordedSweep = false;
    bool sweepRunning = false; // a procedure's sweep is being acquired
    // Plot chosen in the Symmetry and Linearity modes; 0 or 1 means none chosen yet.
    int symmetryPlot = 0;
    int lastSymmetryPlot = 3;
    // The scales the Symmetry bar's lists show: top and bottom of the ordinate, half-width of
    // the abscissa (mm, or V on the excursion-against-voltage plot).
    double symmetryUpper = 15.0;
    double symmetryLower = 0.0;
    double symmetryHalfWidth = 10.0;
    int linearityPlot = 0;
    int lastLinearityPlot = 2;
};

} // namespace kivo
