#include "SymmetryPlotLayout.h"

#include "display/common/PlotPalette.h"
#include "display/common/PlotText.h"
#include "display/plot/ImpedancePlotLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace kivo {

namespace {

// Margins in screen pixels: a 4-pixel edge, the 14-pixel titles with their gaps, and room for
// six-character tick labels (a minus sign, digits and a point) left of the frame and half a label
// right of it.
constexpr double kEdge = 4.0;
constexpr double kTickLabelGap = 4.0;
constexpr double kTickLabelChars = 6.0;
constexpr double kTopMargin = kEdge + kSymmetryTitleHeight + 8.0;
constexpr double kLeftMargin = kEdge + kSymmetryTitleHeight + kTickLabelGap +
                               kTickLabelChars * kCharWidthPerHeight * kSymmetryTickLabelHeight +
                               kTickLabelGap;
constexpr double kRightMargin = 20.0;
constexpr double kBottomMargin =
    3.0 + kSymmetryTickLabelHeight + kTickLabelGap + kSymmetryTitleHeight + kEdge;

constexpr int kMaxDivisions = 50;
constexpr int kFallbackDivisions = 30;
constexpr std::array<long, 6> kLabelStrides = {1, 2, 5, 10, 20, 50};

// Whether "%.*f" with decimals shows a value exactly.
bool ShowsExactly(double value, int decimals) {
    const double scaled = value * std::pow(10.0, decimals);
    return std::fabs(scaled - std::round(scaled)) <= 1e-6 * std::max(1.0, std::fabs(scaled));
}

// The label stride: the first candidate whose labels lie far enough apart, preferring one that
// shows its values exactly and labels the range's ends (when they are grid lines), then one that
// shows its values exactly.
long LabelStride(double step, int decimals, double labelSpacing, double unitsPerValue,
                 const std::vector<long>& ends) {
    const auto labelsEnds = [&ends](long k) {
        return std::all_of(ends.begin(), ends.end(), [k](long n) { return n % k == 0; });
    };
    for (int pass = 0; pass < 3; ++pass) {
        for (const long k : kLabelStrides) {
            const double spacing = static_cast<double>(k) * step;
            if ((pass == 2 || ShowsExactly(spacing, decimals)) && (pass != 0 || labelsEnds(k)) &&
                spacing * unitsPerValue >= labelSpacing) {
                return k;
            }
        }
    }
    return kLabelStrides.back();
}

double TextWidth(const std::string& text, double height) {
    return static_cast<double>(text.size()) * kCharWidthPerHeight * height;
}

// Far beyond any scale the lists offer, and small enough that spans and steps stay finite.
constexpr double kLargestValue = 1e9;

bool Moderate(double value) {
    return std::fabs(value) <= kLargestValue; // false for non-numbers
}

SymmetryAxisRanges Drawable(SymmetryAxisRanges ranges) {
    if (!(Moderate(ranges.halfWidth) && ranges.halfWidth > 0.0)) {
        ranges.halfWidth = 10.0;
    }
    if (!(Moderate(ranges.lower) && Moderate(ranges.upper) && ranges.upper > ranges.lower)) {
        ranges.lower = 0.0;
        ranges.upper = 15.0;
    }
    ranges.abscissaDecimals = std::clamp(ranges.abscissaDecimals, 0, 6);
    ranges.ordinateDecimals = std::clamp(ranges.ordinateDecimals, 0, 6);
    return ranges;
}

} // namespace

SymmetryPlotLayout LayoutSymmetryPlot(const SymmetryPlotInput& input) {
    SymmetryPlotLayout layout;
    if (input.surface == PlotSurface::Screen) {
        layout.surfaceWidth = std::max(input.clientWidth, 0.0);
        layout.surfaceHeight = std::max(input.clientHeight, 0.0);
    } else {
        const bool landscape = input.surface == PlotSurface::PrintLandscape;
        layout.printing = true;
        layout.unit = kPrintUnit;
        layout.surfaceWidth =
            kPrintSurfaceFactor * (landscape ? kPrintWidthLandscape : kPrintWidthPortrait);
        layout.surfaceHeight =
            kPrintSurfaceFactor * (landscape ? kPrintHeightLandscape : kPrintHeightPortrait);
    }
    const double u = layout.unit;
    layout.plot = {kLeftMargin * u, kTopMargin * u, layout.surfaceWidth - kRightMargin * u,
                   layout.surfaceHeight - kBottomMargin * u};
    layout.ranges = Drawable(input.ranges);
    if (!layout.HasArea()) {
        return layout;
    }
    const RectF& plot = layout.plot;
    const SymmetryAxisRanges& r = layout.ranges;
    layout.abscissa = LinearAxis::Fit(plot.left, plot.right, -r.halfWidth, r.halfWidth);
    layout.ordinate = LinearAxis::Fit(plot.bottom, plot.top, r.lower, r.upper);

    // The widest abscissa labels are those at the ends; half a character height keeps them apart.
    const double labelHeight = kSymmetryTickLabelHeight * u;
    const double endLabelWidth =
        TextWidth(PlotPrintf("%.*f", r.abscissaDecimals, -r.halfWidth), labelHeight);
    layout.abscissaTicks =
        LinearAxisTicks(layout.abscissa, -r.halfWidth, r.halfWidth, r.abscissaStep,
                        r.abscissaDecimals, endLabelWidth + 0.5 * labelHeight, HUGE_VAL);
    layout.ordinateTicks =
        LinearAxisTicks(layout.ordinate, r.lower, r.upper, r.ordinateStep, r.ordinateDecimals,
                        1.2 * labelHeight, kSymmetryLastLabelledTick);
    return layout;
}

std::vector<AxisTick> LinearAxisTicks(const LinearAxis& axis, double low, double high, double step,
                                      int decimals, double labelSpacing, double lastLabelled) {
    const double span = high - low;
    const double tolerance = 1e-9 * span;
    // Grid lines sit on the multiples of the step, so that a range starting between them still
    // gets round values; an unusable step divides the range evenly instead.
    const bool onMultiples =
        std::isfinite(step) && step > 0.0 && span / step <= static_cast<double>(kMaxDivisions);
    long first = 0;
    long last = kFallbackDivisions;
    std::vector<long> ends = {first, last};
    if (onMultiples) {
        first = static_cast<long>(std::ceil((low - tolerance) / step));
        last = static_cast<long>(std::floor((high + tolerance) / step));
        ends.clear();
        for (const auto& [n, end] : {std::pair{first, low}, std::pair{last, high}}) {
            if (std::fabs(static_cast<double>(n) * step - end) <= tolerance) {
                ends.push_back(n);
            }
        }
    } else {
        step = span / kFallbackDivisions;
    }
    const long stride = LabelStride(step, decimals, labelSpacing, axis.UnitsPerValue(), ends);

    std::vector<AxisTick> ticks;
    bool labelling = true;
    for (long n = first; n <= last; ++n) {
        double value =
            onMultiples ? static_cast<double>(n) * step : low + static_cast<double>(n) * step;
        if (std::fabs(value) < tolerance) {
            value = 0.0; // never "-0.0"
        }
        AxisTick tick;
        tick.value = value;
        tick.position = axis.Position(value);
        tick.major = onMultiples && n == 0;
        labelling = labelling && value <= lastLabelled;
        if (labelling && n % stride == 0) {
            tick.label = PlotPrintf("%.*f", decimals, value);
        }
        ticks.push_back(std::move(tick));
    }
    return ticks;
}

} // namespace kivo
