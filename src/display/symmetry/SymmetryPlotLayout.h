#pragma once

#include "SymmetryPlotInput.h"
#include "display/common/LinearAxis.h"
#include "display/common/PlotScene.h"

#include <string>
#include <vector>

namespace kivo {

// A grid line of a linear axis and, when it is labelled, its tick label.
struct AxisTick {
    double value = 0.0;
    double position = 0.0; // scene units along the axis
    bool major = false;    // the zero line
    std::string label;     // empty when the line carries no label
};

// Where everything of a Symmetry plot goes on its surface, in scene units: the frame, the two
// axes with their grid lines and tick labels, and the ranges drawn.
struct SymmetryPlotLayout {
    double surfaceWidth = 0.0;
    double surfaceHeight = 0.0;
    bool printing = false;
    double unit = 1.0; // scene units per screen pixel
    RectF plot;        // the frame's edges
    SymmetryAxisRanges ranges;
    LinearAxis abscissa; // -halfWidth at the left edge, +halfWidth at the right
    LinearAxis ordinate; // lower at the bottom edge, upper at the top
    std::vector<AxisTick> abscissaTicks;
    std::vector<AxisTick> ordinateTicks;

    bool HasArea() const { return plot.right > plot.left && plot.bottom > plot.top; }
};

// Text sizes of the Symmetry plots in screen pixels; printed plots scale them by the palette's
// unit. Label widths are estimated from the character count, as the layout has no font metrics.
inline constexpr double kSymmetryTitleHeight = 14.0;
inline constexpr double kSymmetryTickLabelHeight = 12.0;
inline constexpr double kSymmetryMarkerLabelHeight = 10.0;
inline constexpr double kCharWidthPerHeight = 0.56;
// Ordinate labels stop above this value.
inline constexpr double kSymmetryLastLabelledTick = 5000.0;

// The frame leaves room for the title above it, the upward ordinate title and six-character
// tick labels left of it, and the tick labels and abscissa title below it. On screen the
// surface is the client area; printed plots are drawn on a surface four times the print size
// of the impedance plot (landscape or portrait). Ranges that cannot be drawn fall back: a
// half-width that is not positive to 10, an ordinate without upper > lower to 0 .. 15 (as do
// non-numbers and values beyond 1e9).
SymmetryPlotLayout LayoutSymmetryPlot(const SymmetryPlotInput& input);

// Grid lines of a linear axis from low to high (low < high): at every multiple of step within
// the range (zero major), or, when step is not positive or would give more than 50 divisions,
// at 30 equal divisions from low. Lines are labelled "%.*f" with decimals at every k-th
// multiple, k the first of 1, 2, 5, 10, 20, 50 whose labels lie at least labelSpacing scene
// units apart, show their values exactly and fall on the range's ends where those are grid lines
// (failing that, the first that shows its values exactly); labels stop above lastLabelled.
std::vector<AxisTick> LinearAxisTicks(const LinearAxis& axis, double low, double high, double step,
                                      int decimals, double labelSpacing, double lastLabelled);

} // namespace kivo
