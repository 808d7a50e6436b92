#pragma once

#include "display/symmetry/SymmetryPlotInput.h"
#include "measure/largesignal/SymmetryLimits.h"
#include "measure/largesignal/SymmetryResampling.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace kivo {
struct LargeSignalSettings;
}

// What a Symmetry plot draws, apart from its frame: the curve in the plot's unit with the
// points where it passes the X 50% limit, its mirror image, and the limit markers. Pure; any
// thread.
namespace kivo::symmetry {

struct SymmetryPlotCurve {
    std::vector<double> x; // mm, or volts on the voltage plot; kGridPoints values or none
    std::vector<double> y; // in the plot's unit
    // Both halves are drawn from kRestPoint outwards, to the last point and to point 0. The
    // first pen covers [negativeEnd, positiveEnd]; beyond those points the excursion has passed
    // its X 50% limit, and the curve continues in the second pen (or stops, when it is not
    // drawn past the limit).
    std::size_t negativeEnd = 0;
    std::size_t positiveEnd = 0;

    bool Empty() const { return x.empty(); }
};

// The curve of a plot index (1, 3 .. 13); empty for another index or without curves.
SymmetryPlotCurve BuildPlotCurve(const SymmetryCurves& curves, const SymmetryLimits& limits,
                                 int plotIndex);
// The whole curve with the abscissa negated (on the voltage plot both coordinates), for
// comparing each side with the other; one pen, so the ends span the whole curve.
SymmetryPlotCurve MirroredCurve(const SymmetryPlotCurve& curve, int plotIndex);

// The plot's own shapes: vertical and horizontal lines across the frame, a line from its left
// edge, a segment.
using MarkerShape = SymmetryMarkerShape;

struct SymmetryMarker {
    MarkerShape shape = MarkerShape::VerticalLine;
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    std::string_view label;
    SymmetryMarkerKind kind = SymmetryMarkerKind::ExcursionLimit;
};

struct MarkerOptions {
    bool drawXLimits = true;
    bool drawCmsLimits = false;
    bool drawBlLimits = false;
    bool drawHorizontalBlLimits = true;
    // Which member of each pair is shown: 71 % or the other (X 90 %, Cms 90 %, BL 82 %).
    bool x71 = false;
    bool cms71 = false;
    bool bl71 = false;
};

// The draw flags of the settings, with the members of the pairs chosen.
MarkerOptions MarkerOptionsFromSettings(const LargeSignalSettings& settings, bool x71, bool cms71,
                                        bool bl71);

// Plots 1 to 12: a vertical line at each found limit of the enabled types; on the BL plot the
// horizontal lines at 0.707 and 0.82 of the rest BL (when that is above 0.001). The voltage
// plot: the rest-slope line, a segment from it to the curve at each X 50% limit, and for the
// enabled types a line from the left edge at each limit excursion to where the curve reaches
// it. Coordinates in the plot's units.
std::vector<SymmetryMarker> BuildLimitMarkers(const SymmetryCurves& curves,
                                              const SymmetryLimits& limits, int plotIndex,
                                              const MarkerOptions& options);

} // namespace kivo::symmetry
