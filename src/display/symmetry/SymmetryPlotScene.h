#pragma once

#include "SymmetryPlotInput.h"
#include "SymmetryPlotLayout.h"
#include "display/common/PlotPalette.h"
#include "display/common/PlotScene.h"

namespace kivo {

// A Symmetry plot as a display list, with the layout it was built on.
struct SymmetryPlotScene {
    PlotScene scene;
    SymmetryPlotLayout layout;
};

// The pens of a Symmetry plot: the curve in trace pen 1, its part past the excursion limit
// dotted in the same colour, the mirror image in trace pen 2 (at half width when the palette
// prints both alike, in black), and thin marker lines by kind.
struct SymmetryPens {
    Pen curve;
    Pen pastLimit;
    Pen mirrored;
    Pen excursionLimit;
    Pen complianceLimit;
    Pen forceFactorLimit;
    Pen forceFactorLevel;
    Pen halfExcursion;
    Pen restSlope;

    const Pen& Marker(SymmetryMarkerKind kind) const;
};

SymmetryPens SymmetryPlotPens(const PlotPalette& palette);

// The palette a Symmetry plot is drawn with on the input's surface.
PlotPalette SymmetryPlotPalette(const SymmetryPlotInput& input);

// Builds a Symmetry plot on the input's surface, in this order: background; the title centred
// above the frame, the ordinate title upward at the left edge, the abscissa title centred and
// "Cone-Out →" right-aligned below it, the tick labels; the grid (zero lines major); clipped to
// the frame, the curve from the rest point outwards (up, then down; past its ends in the dotted
// pen when drawPastLimit is set), the mirrored curve, then the markers with their labels; the
// legend at the lower right when a mirrored curve is drawn; the frame. Without curve or markers
// only the frame, grid and texts are drawn; without room for a frame only the background.
// Reuses out's storage; O(curve points + markers) time. Any thread that owns out.
void BuildSymmetryPlotScene(const SymmetryPlotInput& input, SymmetryPlotScene& out);
SymmetryPlotScene BuildSymmetryPlotScene(const SymmetryPlotInput& input);

} // namespace kivo
