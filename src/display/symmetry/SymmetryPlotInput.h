#pragma once

#include "display/plot/ImpedancePlotInput.h"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct AppState;

// Fixed texts of the Symmetry plots.
namespace text {
inline constexpr std::string_view LegendCurve = "Param(X)";
inline constexpr std::string_view LegendMirrored = "Param(-X)";
inline constexpr std::string_view ConeOut = "Cone-Out \xE2\x86\x92";
} // namespace text

// The scales of a Symmetry plot: the abscissa runs from -halfWidth to +halfWidth and the
// ordinate from lower to upper, both in the plot's units (mm, V, or the parameter's unit), with
// grid lines at the multiples of their steps and tick labels with the given decimals.
struct SymmetryAxisRanges {
    double halfWidth = 10.0;
    double abscissaStep = 1.0;
    int abscissaDecimals = 0;
    double lower = 0.0;
    double upper = 15.0;
    double ordinateStep = 1.0;
    int ordinateDecimals = 0;
};

// A curve on the plot's 1001-point grid, in the plot's units. Drawn from the rest point
// outwards: [negativeEnd, positiveEnd] in the curve's own pen, the parts beyond in the
// past-limit pen, or not at all. Ends outside the curve are taken as its ends.
struct SymmetryCurveInput {
    std::vector<double> x;
    std::vector<double> y; // as many as x
    std::size_t restPoint = 500;
    std::size_t negativeEnd = 0;
    std::size_t positiveEnd = std::numeric_limits<std::size_t>::max();

    bool Empty() const { return x.empty() || y.size() != x.size(); }
};

// What a limit marker stands for; it sets the marker's pen.
enum class SymmetryMarkerKind {
    ExcursionLimit, // X 90 % or X 71 %
    ComplianceLimit,
    ForceFactorLimit,
    ForceFactorLevel, // the horizontal lines at fractions of the rest BL
    HalfExcursion,    // the X 50 % segments of the voltage plot
    RestSlope,        // the voltage plot's rest-slope line
};

enum class SymmetryMarkerShape {
    VerticalLine,   // at x0 across the frame
    HorizontalLine, // at y0 across the frame
    FromLeftEdge,   // at y0 from the frame's left edge to x1
    Segment,        // from (x0, y0) to (x1, y1)
};

// A marker in the plot's units with its label (none when empty).
struct SymmetryMarkerInput {
    SymmetryMarkerKind kind = SymmetryMarkerKind::ExcursionLimit;
    SymmetryMarkerShape shape = SymmetryMarkerShape::VerticalLine;
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    std::string label;
};

// Everything one Symmetry plot is drawn from: the display settings it depends on, its texts and
// scales, the curve, its mirror image and the markers.
struct SymmetryPlotInput {
    PlotSurface surface = PlotSurface::Screen;
    double clientWidth = 0.0; // screen client area, pixels; ignored when printing
    double clientHeight = 0.0;

    int colorScheme = 375;
    bool boldLines = true;
    bool barMode = false; // thin trace pens on screen, as for every plot
    bool printInColor = true;
    bool printBoldLines = true;

    std::string title;
    std::string ordinateLabel;
    std::string abscissaLabel;
    SymmetryAxisRanges ranges;

    SymmetryCurveInput curve;
    bool drawPastLimit = true;   // the parts beyond the curve's ends, in a second pen
    SymmetryCurveInput mirrored; // drawn whole, with the legend, when not empty
    std::vector<SymmetryMarkerInput> markers;
};

// The input with the display settings taken from the state; texts, scales, curves and markers
// are left for the caller to fill.
SymmetryPlotInput SymmetryPlotInputFromState(const AppState& state, PlotSurface surface,
                                             double clientWidth, double clientHeight);

} // namespace kivo
