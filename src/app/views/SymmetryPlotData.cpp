/*
 * Derives a Symmetry plot's drawable data from the analysis curves and limits. BuildPlotCurve
 * picks the abscissa grid and the plotted parameter, converts it to the plot's unit and finds
 * where each half passes the X 50% limit; MirroredCurve reflects that curve; BuildLimitMarkers
 * turns the enabled limit pairs into lines whose shape depends on whether the plot is the voltage
 * plot. The analysis is only read through const references.
 */
#include "SymmetryPlotData.h"

#include "SymmetryPlots.h"
#include "measure/largesignal/LargeSignalTexts.h"
#include "state/LargeSignalSettings.h"

#include <initializer_list>

namespace kivo::symmetry {
namespace {

// Maps a plot's quantity to the analysis array it draws; the pointer refers into the curves passed
// in.
const std::vector<double>* ParameterCurve(const SymmetryCurves& c, SymmetryQuantity quantity) {
    switch (quantity) {
    case SymmetryQuantity::Re:
        return &c.Re;
    case SymmetryQuantity::BL:
        return &c.BL;
    case SymmetryQuantity::Kms:
        return &c.Kms;
    case SymmetryQuantity::Le1k:
        return &c.Le1k;
    case SymmetryQuantity::Fs:
        return &c.Fs;
    case SymmetryQuantity::Cms:
        return &c.Cms;
    case SymmetryQuantity::Qts:
        return &c.Qts;
    case SymmetryQuantity::Qes:
        return &c.Qes;
    case SymmetryQuantity::Qms:
        return &c.Qms;
    case SymmetryQuantity::Vas:
        return &c.Vas;
    case SymmetryQuantity::SPL:
        return &c.SPL;
    case SymmetryQuantity::Excursion:
        return &c.excursionOfVvc;
    }
    return nullptr;
}

// One limit pair to draw with its legend text; the pointer refers into the SymmetryLimits given to
// ShownLimits, which must outlive it.
struct ShownLimit {
    const SymmetryLimitPair* pair;
    std::string_view label;
    SymmetryMarkerKind kind;
};

// The enabled limit types with the chosen member of each pair.
std::vector<ShownLimit> ShownLimits(const SymmetryLimits& limits, const MarkerOptions& options,
                                    bool voltagePlot) {
    // X, then Cms, then BL, which is also the order of their markers; on the voltage plot the BL
    // 82% entry takes its own label.
    std::vector<ShownLimit> shown;
    if (options.drawXLimits) {
        constexpr auto kind = SymmetryMarkerKind::ExcursionLimit;
        shown.push_back(options.x71 ? ShownLimit{&limits.x71, text::MarkerX71, kind}
                                    : ShownLimit{&limits.x90, text::MarkerX90, kind});
    }
    if (options.drawCmsLimits) {
        constexpr auto kind = SymmetryMarkerKind::ComplianceLimit;
        shown.push_back(options.cms71 ? ShownLimit{&limits.cms71, text::MarkerCms71, kind}
                                      : ShownLimit{&limits.cms90, text::MarkerCms90, kind});
    }
    if (options.drawBlLimits) {
        constexpr auto kind = SymmetryMarkerKind::ForceFactorLimit;
        shown.push_back(
            options.bl71
                ? ShownLimit{&limits.bl71, text::MarkerBl71, kind}
                : ShownLimit{&limits.bl82,
                             voltagePlot ? text::MarkerBl82OnVoltagePlot : text::MarkerBl82, kind});
    }
    return shown;
}

// The voltage at which X(Vvc), walked from rest outwards, first reaches an excursion, by linear
// interpolation between grid points; the end of the grid when it never does.
double VoltageAtExcursion(const SymmetryCurves& c, double excursion) {
    // Walks one index at a time from the rest point towards the end on the excursion's side.
    // Example: x[previous] = 1.0, x[i] = 1.5 and an excursion of 1.2 give t = 0.4; with
    // v[previous] = 2.0 and v[i] = 3.0 the result is 2.4. Equal neighbours (dx 0) take v[i]
    // instead of dividing by zero.
    const std::vector<double>& x = c.excursionOfVvc;
    const std::vector<double>& v = c.vvcGrid;
    const bool positive = excursion >= 0;
    const std::size_t last = positive ? kGridIntervals : 0;
    std::size_t previous = kRestPoint;
    for (std::size_t i = kRestPoint; i != last;) {
        i = positive ? i + 1 : i - 1;
        const bool reached = positive ? x[i] >= excursion : x[i] <= excursion;
        if (reached) {
            const double dx = x[i] - x[previous];
            const double t = dx != 0.0 ? (excursion - x[previous]) / dx : 1.0;
            return v[previous] + t * (v[i] - v[previous]);
        }
        previous = i;
    }
    return v[last];
}

// Where the excursion of a half passes its X 50% limit; the half's end when it never does.
std::size_t HalfEnd(const std::vector<double>& excursion, const SymmetryLimit& limit,
                    bool positive) {
    // An excursion of 0 marks a limit that was not found, so the whole half stays in the first
    // pen.
    const std::size_t last = positive ? kGridIntervals : 0;
    if (limit.excursion == 0.0) {
        return last;
    }
    // The rest point itself is tested first, and the index returned is the first one strictly
    // beyond the limit.
    for (std::size_t i = kRestPoint; i != last; positive ? ++i : --i) {
        if (positive ? excursion[i] > limit.excursion : excursion[i] < limit.excursion) {
            return i;
        }
    }
    return last;
}

} // namespace

SymmetryPlotCurve BuildPlotCurve(const SymmetryCurves& curves, const SymmetryLimits& limits,
                                 int plotIndex) {
    SymmetryPlotCurve curve;
    const SymmetryPlotInfo* plot = FindSymmetryPlot(plotIndex);
    if (!plot || curves.Empty()) {
        return curve;
    }
    // On the voltage plot the abscissa is the voltage grid and the half ends are found on X(Vvc);
    // elsewhere the abscissa is the excursion grid, and the ends are found on it directly.
    const bool voltagePlot = plotIndex == kVoltagePlot;
    curve.x = voltagePlot ? curves.vvcGrid : curves.excursionGrid;
    curve.y = *ParameterCurve(curves, plot->quantity);
    // The parameter array is a copy, converted in place by the plot's factor.
    for (double& value : curve.y) {
        value *= plot->scale;
    }
    const std::vector<double>& excursion =
        voltagePlot ? curves.excursionOfVvc : curves.excursionGrid;
    curve.positiveEnd = HalfEnd(excursion, limits.x50.positive, true);
    curve.negativeEnd = HalfEnd(excursion, limits.x50.negative, false);
    return curve;
}

SymmetryPlotCurve MirroredCurve(const SymmetryPlotCurve& curve, int plotIndex) {
    SymmetryPlotCurve mirrored = curve;
    // Only the abscissa flips, except on the voltage plot where the ordinate flips too, reflecting
    // the curve through the origin.
    for (double& value : mirrored.x) {
        value = -value;
    }
    if (plotIndex == kVoltagePlot) {
        for (double& value : mirrored.y) {
            value = -value;
        }
    }
    // The mirror is drawn in one pen from point 0 to the last point; an empty curve keeps both
    // ends at 0.
    mirrored.negativeEnd = 0;
    mirrored.positiveEnd = mirrored.Empty() ? 0 : kGridIntervals;
    return mirrored;
}

// The four draw flags come from the settings; the three pair choices come in as arguments.
MarkerOptions MarkerOptionsFromSettings(const LargeSignalSettings& settings, bool x71, bool cms71,
                                        bool bl71) {
    MarkerOptions options;
    options.drawXLimits = settings.drawXLimits;
    options.drawCmsLimits = settings.drawCmsLimits;
    options.drawBlLimits = settings.drawBlLimits;
    options.drawHorizontalBlLimits = settings.drawHorizontalBlLimits;
    options.x71 = x71;
    options.cms71 = cms71;
    options.bl71 = bl71;
    return options;
}

std::vector<SymmetryMarker> BuildLimitMarkers(const SymmetryCurves& curves,
                                              const SymmetryLimits& limits, int plotIndex,
                                              const MarkerOptions& options) {
    std::vector<SymmetryMarker> markers;
    if (!FindSymmetryPlot(plotIndex) || curves.Empty()) {
        return markers;
    }
    const bool voltagePlot = plotIndex == kVoltagePlot;
    // The rest-slope segment spans the whole voltage grid, from its first to its last voltage, at
    // the linear excursions stored for those two ends.
    if (voltagePlot) {
        markers.push_back({MarkerShape::Segment,
                           curves.vvcGrid.front(),
                           limits.linearExcursionFirst,
                           curves.vvcGrid.back(),
                           limits.linearExcursionLast,
                           {},
                           SymmetryMarkerKind::RestSlope});
        for (const SymmetryLimit* limit : {&limits.x50.negative, &limits.x50.positive}) {
            if (limit->Found()) {
                // The segment stands at the voltage of the limit's grid index and runs from the
                // rest-slope line there (restSlope x v) to the limit's excursion.
                const double v = curves.vvcGrid[static_cast<std::size_t>(limit->gridIndex)];
                markers.push_back({MarkerShape::Segment, v, limits.restSlope * v, v,
                                   limit->excursion, text::MarkerX50,
                                   SymmetryMarkerKind::HalfExcursion});
            }
        }
    }
    for (const ShownLimit& shown : ShownLimits(limits, options, voltagePlot)) {
        for (const SymmetryLimit* limit : {&shown.pair->negative, &shown.pair->positive}) {
            // A side whose limit was not found has an excursion of 0 and gets no marker.
            if (limit->excursion == 0.0) {
                continue;
            }
            if (voltagePlot) {
                // Here the ordinate is excursion, so a limit is a run from the left edge at that
                // excursion to the voltage where X(Vvc) reaches it; on the other plots the
                // abscissa is excursion, so it is a vertical line.
                markers.push_back({MarkerShape::FromLeftEdge, 0.0, limit->excursion,
                                   VoltageAtExcursion(curves, limit->excursion), 0.0, shown.label,
                                   shown.kind});
            } else {
                markers.push_back({MarkerShape::VerticalLine, limit->excursion, 0.0, 0.0, 0.0,
                                   shown.label, shown.kind});
            }
        }
    }
    const double restBl = curves.BL[kRestPoint];
    // Example: a rest BL of 5 gives levels at 3.535 and 4.1; a rest BL of 0.001 or less gives
    // none.
    if (plotIndex == kBlPlot && options.drawHorizontalBlLimits && restBl > 0.001) {
        constexpr auto kind = SymmetryMarkerKind::ForceFactorLevel;
        markers.push_back({MarkerShape::HorizontalLine, 0.0, 0.707 * restBl, 0.0, 0.0,
                           text::HorizontalBl71, kind});
        markers.push_back({MarkerShape::HorizontalLine, 0.0, 0.82 * restBl, 0.0, 0.0,
                           text::HorizontalBl82, kind});
    }
    return markers;
}

} // namespace kivo::symmetry
