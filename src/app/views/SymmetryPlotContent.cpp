/*
 * Turns a SymmetryPlotContent into scene input: the texts and ranges come from the plot index and
 * the scales, then the curve, its optional mirror and the limit markers are built from the
 * analysis and copied into the input's own types.
 */
#include "SymmetryPlotContent.h"

#include <utility>

namespace kivo::symmetry {
namespace {

// Takes the curve by value so that its arrays are moved, not copied, into the input; the rest
// point is always kRestPoint.
SymmetryCurveInput CurveInput(SymmetryPlotCurve curve) {
    SymmetryCurveInput input;
    input.x = std::move(curve.x);
    input.y = std::move(curve.y);
    input.restPoint = kRestPoint;
    input.negativeEnd = curve.negativeEnd;
    input.positiveEnd = curve.positiveEnd;
    return input;
}

} // namespace

void FillSymmetryPlotInput(const SymmetryPlotContent& content, SymmetryPlotInput& input) {
    const int plot = content.plotIndex;
    const SymmetryPlotInfo* info = FindSymmetryPlot(plot);
    input.title = info ? std::string(info->curveTitle) : std::string();
    input.ordinateLabel = info ? std::string(info->axisLabel) : std::string();
    input.abscissaLabel = std::string(AbscissaLabel(plot));

    const SymmetryScales& s = content.scales;
    input.ranges = {s.halfWidth, s.abscissaStep, AbscissaTickDecimals(s.halfWidth), s.lower,
                    s.upper,     s.ordinateStep, OrdinateTickDecimals(s.upper)};

    // Cleared before the null check, so that an input reused from an earlier plot never keeps that
    // plot's curve or markers when no analysis is given.
    input.curve = {};
    input.mirrored = {};
    input.markers.clear();
    input.drawPastLimit = content.plotPastXmaxLimit;
    if (content.curves == nullptr || content.limits == nullptr) {
        return;
    }
    SymmetryPlotCurve curve = BuildPlotCurve(*content.curves, *content.limits, plot);
    if (content.drawOppositePlots && !curve.Empty()) {
        input.mirrored = CurveInput(MirroredCurve(curve, plot));
    }
    input.curve = CurveInput(std::move(curve));
    for (const SymmetryMarker& marker :
         BuildLimitMarkers(*content.curves, *content.limits, plot, content.markers)) {
        input.markers.push_back({marker.kind, marker.shape, marker.x0, marker.y0, marker.x1,
                                 marker.y1, std::string(marker.label)});
    }
}

} // namespace kivo::symmetry
