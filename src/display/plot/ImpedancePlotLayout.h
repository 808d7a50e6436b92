#pragma once

#include "ImpedancePlotInput.h"
#include "display/common/FrequencyAxis.h"
#include "display/common/OhmAxis.h"
#include "display/common/PhaseAxis.h"
#include "display/common/PlotScene.h"

#include <optional>

namespace kivo {

// Where everything of the impedance plot goes on its surface, in scene units: the frame, the
// three axes and the number of ohm divisions. Computed afresh for every scene; the caller keeps
// the frequency axis for the cursor readout and the divisions for the next Linearity layout.
struct ImpedancePlotLayout {
    double surfaceWidth = 0.0;
    double surfaceHeight = 0.0;
    bool printing = false;
    double unit = 1.0; // scene units per screen pixel
    RectF plot;        // the frame's edges
    double fLow = 5.0; // Hz, the limits in use
    double fHigh = 20000.0;
    FrequencyAxis frequency;
    OhmAxis ohm;
    int divisions = 10;
    std::optional<PhaseAxis> phase; // set when the phase curves and labels are drawn
    bool keyboardShown = false;

    bool HasArea() const { return plot.right > plot.left && plot.bottom > plot.top; }
};

// Printed plots: the print size (landscape, portrait) and the factor of the drawing surface.
inline constexpr double kPrintWidthLandscape = 750.0;
inline constexpr double kPrintHeightLandscape = 465.0;
inline constexpr double kPrintWidthPortrait = 570.0;
inline constexpr double kPrintHeightPortrait = 500.0;
inline constexpr double kPrintSurfaceFactor = 4.0;

// On screen: left 35 and right 36 pixels for the labels, then 3/2 and 4/4 more for each of the
// client diagonals 900, 1000, 1100 and 1075 exceeded, each also taking a pixel from the bottom;
// top 2, bottom 16 above the client's bottom (66 while the keyboard is shown). Printed: left 50
// (landscape) or 164 (portrait), right 120 and bottom 60 inside the surface, top 8. Limits that
// cannot be drawn (not 0 < low < high) fall back to the defaults 5 to 20000 Hz, 1 to 1000 ohms
// logarithmic and 1000 ohms linear. Divisions: from the linear maximum (ImpedanceDivisions),
// except in the Linearity mode, which takes LevelDivisions of the level limits and the plot
// height on the linear scale and keeps previousDivisions on the logarithmic one.
ImpedancePlotLayout LayoutImpedancePlot(const ImpedancePlotInput& input);

} // namespace kivo
