/*
 * Turns a SymmetryPlotInput into a PlotScene: BuildSymmetryPlotScene clears the output and lays
 * the plot out, then SceneWriter appends primitives in drawing order, each painted over the
 * earlier ones. Line primitives refer to runs of the shared points vector by first index and
 * count, so points are only appended. The writer keeps references into the output, whose layout
 * must be set before it is built.
 */
#include "SymmetryPlotScene.h"

#include <algorithm>
#include <array>
#include <string>

namespace kivo {

namespace {

// Gaps and offsets in screen pixels.
constexpr double kEdge = 4.0;
constexpr double kTickLabelGap = 3.0;
constexpr double kMarkerLabelGap = 3.0;
constexpr double kLegendMargin = 6.0;
constexpr double kLegendPadding = 4.0;
constexpr double kLegendSample = 24.0;
constexpr double kLegendGap = 6.0;
// A label centred on a line starts this many character heights above it.
constexpr double kLabelRaise = 0.56;
// The ordinate label at the bottom edge goes up to keep clear of the abscissa labels.
constexpr double kBottomLabelRaise = 0.3;
// Labels of vertical markers stack below the frame's top by kind, one row each.
constexpr double kMarkerRowHeight = 1.2;

// Heights are in screen pixels scaled by the layout unit, so printed text grows with the print
// surface; weight 700 makes the bold title.
constexpr FontSpec Font(double height, double unit, int weight = 400) {
    return {"Arial", height * unit, weight};
}

// Compliance-limit labels go one row down and force-factor-limit labels two, while every other
// kind stays in the first row, so labels of different kinds near the same x stack.
int MarkerRow(SymmetryMarkerKind kind) {
    switch (kind) {
    case SymmetryMarkerKind::ComplianceLimit:
        return 1;
    case SymmetryMarkerKind::ForceFactorLimit:
        return 2;
    default:
        return 0;
    }
}

// m_palette is declared before m_pens and the constructor builds the pens from it, so that member
// order must stay.
class SceneWriter {
public:
    SceneWriter(const SymmetryPlotInput& input, SymmetryPlotScene& out)
        : m_input(input)
        , m_scene(out.scene)
        , m_layout(out.layout)
        , m_palette(SymmetryPlotPalette(input))
        , m_pens(SymmetryPlotPens(m_palette))
        , m_unit(out.layout.unit) {}

    void Write();

private:
    void Titles();
    void TickLabels();
    void Grid();
    void Curve();
    void Markers();
    void MarkerLabel(const SymmetryMarkerInput& marker);
    void Legend();

    double X(double value) const { return m_layout.abscissa.Position(value); }
    double Y(double value) const { return m_layout.ordinate.Position(value); }
    void AddRange(const SymmetryCurveInput& curve, std::size_t from, std::size_t to,
                  const Pen& pen);
    void AddLine(PointF from, PointF to, const Pen& pen);
    void AddText(PointF anchor, std::string text, const FontSpec& font, TextAlign align,
                 TextDirection direction = TextDirection::Horizontal);

    const SymmetryPlotInput& m_input;
    PlotScene& m_scene;
    const SymmetryPlotLayout& m_layout;
    PlotPalette m_palette;
    SymmetryPens m_pens;
    double m_unit;
};

// Background first, so everything after paints over it; a layout without frame area yields only
// the background.
void SceneWriter::Write() {
    m_scene.width = m_layout.surfaceWidth;
    m_scene.height = m_layout.surfaceHeight;
    m_scene.primitives.push_back(RectPrimitive{
        {0.0, 0.0, m_layout.surfaceWidth, m_layout.surfaceHeight}, m_palette.background, {}});
    if (!m_layout.HasArea()) {
        return;
    }
    // Only spares reallocation: primitives hold indices, not pointers, so appending beyond the
    // reservation stays correct.
    m_scene.points.reserve(2 * (m_input.curve.x.size() + m_input.mirrored.x.size()) + 256);
    Titles();
    TickLabels();
    Grid();
    // Curves and markers are cut at the frame so past-limit parts do not spill into the margins;
    // the empty clip after them ends the clipping before the legend and frame.
    m_scene.primitives.push_back(ClipPrimitive{m_layout.plot});
    Curve();
    Markers();
    m_scene.primitives.push_back(ClipPrimitive{});
    if (!m_input.mirrored.Empty()) {
        Legend();
    }
    m_scene.primitives.push_back(RectPrimitive{m_layout.plot, {}, m_palette.frame});
}

void SceneWriter::Titles() {
    const RectF& plot = m_layout.plot;
    const double centreX = 0.5 * (plot.left + plot.right);
    AddText({centreX, kEdge * m_unit}, m_input.title, Font(kSymmetryTitleHeight, m_unit, 700),
            TextAlign::Center);
    AddText({kEdge * m_unit, 0.5 * (plot.top + plot.bottom)}, m_input.ordinateLabel,
            Font(kSymmetryTitleHeight, m_unit), TextAlign::Center, TextDirection::Upward);
    // On screen 3 + 12 + 4 = 19 pixels under the frame, below the tick labels; the abscissa title
    // and the cone-out note share this row.
    const double below = plot.bottom + (kTickLabelGap + kSymmetryTickLabelHeight + 4.0) * m_unit;
    AddText({centreX, below}, m_input.abscissaLabel, Font(kSymmetryTitleHeight, m_unit),
            TextAlign::Center);
    AddText({plot.right, below}, std::string(text::ConeOut), m_palette.labelFont, TextAlign::Right);
}

void SceneWriter::TickLabels() {
    const RectF& plot = m_layout.plot;
    const double height = m_palette.labelFont.pixelHeight;
    for (const AxisTick& tick : m_layout.abscissaTicks) {
        if (!tick.label.empty()) {
            AddText({tick.position, plot.bottom + kTickLabelGap * m_unit}, tick.label,
                    m_palette.labelFont, TextAlign::Center);
        }
    }
    const double x = plot.left - kTickLabelGap * m_unit;
    for (const AxisTick& tick : m_layout.ordinateTicks) {
        if (tick.label.empty()) {
            continue;
        }
        // Text anchors at its top, so raising by 0.56 heights centres a label on its line: with a
        // 12-pixel font the top lies 6.72 above it.
        double top = tick.position - kLabelRaise * height;
        // Half a pixel of slack catches the tick on the bottom edge despite rounding; it goes up
        // 0.3 heights more (3.6 for 12 pixels) to clear the abscissa labels.
        if (tick.position >= plot.bottom - 0.5 * m_unit) {
            top -= kBottomLabelRaise * height;
        }
        AddText({x, top}, tick.label, m_palette.labelFont, TextAlign::Right);
    }
}

// Ordinary lines first and the zero lines second, so the major pen lies on top; each pass adds one
// primitive of point pairs, or none when it finds no line.
void SceneWriter::Grid() {
    const RectF& plot = m_layout.plot;
    for (const bool major : {false, true}) {
        const auto first = static_cast<std::uint32_t>(m_scene.points.size());
        for (const AxisTick& tick : m_layout.abscissaTicks) {
            if (tick.major == major) {
                m_scene.points.push_back({tick.position, plot.top});
                m_scene.points.push_back({tick.position, plot.bottom});
            }
        }
        for (const AxisTick& tick : m_layout.ordinateTicks) {
            if (tick.major == major) {
                m_scene.points.push_back({plot.left, tick.position});
                m_scene.points.push_back({plot.right, tick.position});
            }
        }
        const auto count = static_cast<std::uint32_t>(m_scene.points.size()) - first;
        if (count > 0) {
            m_scene.primitives.push_back(
                SegmentsPrimitive{first, count, major ? m_palette.majorGrid : m_palette.grid});
        }
    }
}

// Clamping keeps rest ≤ positiveEnd ≤ last and negativeEnd ≤ rest. With 1001 points, rest 500 and
// the default positiveEnd, the end clamps to 1000 and the range 1000..1000 is skipped; a
// negativeEnd of 120 draws 500 down to 120 solid and 120 down to 0 dotted. Adjacent ranges share
// an end point, so the dotted part joins the solid one.
void SceneWriter::Curve() {
    const SymmetryCurveInput& curve = m_input.curve;
    if (!curve.Empty()) {
        const std::size_t last = curve.x.size() - 1;
        const std::size_t rest = std::min(curve.restPoint, last);
        const std::size_t positiveEnd = std::clamp(curve.positiveEnd, rest, last);
        const std::size_t negativeEnd = std::min(curve.negativeEnd, rest);
        AddRange(curve, rest, positiveEnd, m_pens.curve);
        if (m_input.drawPastLimit) {
            AddRange(curve, positiveEnd, last, m_pens.pastLimit);
        }
        AddRange(curve, rest, negativeEnd, m_pens.curve);
        if (m_input.drawPastLimit) {
            AddRange(curve, negativeEnd, 0, m_pens.pastLimit);
        }
    }
    const SymmetryCurveInput& mirrored = m_input.mirrored;
    if (!mirrored.Empty()) {
        // The mirror image ignores its rest point and ends and is drawn as one polyline from first
        // point to last.
        AddRange(mirrored, 0, mirrored.x.size() - 1, m_pens.mirrored);
    }
}

// Vertical and horizontal lines take the frame's edges for their far ends, so they always cross
// the whole frame.
void SceneWriter::Markers() {
    const RectF& plot = m_layout.plot;
    for (const SymmetryMarkerInput& marker : m_input.markers) {
        const Pen& pen = m_pens.Marker(marker.kind);
        switch (marker.shape) {
        case SymmetryMarkerShape::VerticalLine:
            AddLine({X(marker.x0), plot.top}, {X(marker.x0), plot.bottom}, pen);
            break;
        case SymmetryMarkerShape::HorizontalLine:
            AddLine({plot.left, Y(marker.y0)}, {plot.right, Y(marker.y0)}, pen);
            break;
        case SymmetryMarkerShape::FromLeftEdge:
            AddLine({plot.left, Y(marker.y0)}, {X(marker.x1), Y(marker.y0)}, pen);
            break;
        case SymmetryMarkerShape::Segment:
            AddLine({X(marker.x0), Y(marker.y0)}, {X(marker.x1), Y(marker.y1)}, pen);
            break;
        }
        if (!marker.label.empty()) {
            MarkerLabel(marker);
        }
    }
}

void SceneWriter::MarkerLabel(const SymmetryMarkerInput& marker) {
    const RectF& plot = m_layout.plot;
    const FontSpec font = Font(kSymmetryMarkerLabelHeight, m_unit);
    const double gap = kMarkerLabelGap * m_unit;
    // Lines across the plot are labelled just above them, near the left edge.
    const double aboveLine = -1.1 * font.pixelHeight;
    switch (marker.shape) {
    case SymmetryMarkerShape::VerticalLine: {
        // Each side's label lies outside its line, so the two of a pair face away from the rest
        // point; the kinds stack in rows below the frame's top.
        const double top =
            plot.top + gap + kMarkerRowHeight * font.pixelHeight * MarkerRow(marker.kind);
        // A line at zero counts as positive and is labelled on its right.
        const bool positive = marker.x0 >= 0.0;
        AddText({X(marker.x0) + (positive ? gap : -gap), top}, marker.label, font,
                positive ? TextAlign::Left : TextAlign::Right);
        break;
    }
    case SymmetryMarkerShape::HorizontalLine:
    case SymmetryMarkerShape::FromLeftEdge:
        // The anchor is the text's top, so 1.1 heights up leaves a tenth of a height between text
        // and line.
        AddText({plot.left + gap, Y(marker.y0) + aboveLine}, marker.label, font, TextAlign::Left);
        break;
    case SymmetryMarkerShape::Segment:
        // Placed past the segment's rightmost end, centred on the height halfway between its ends.
        AddText({std::max(X(marker.x0), X(marker.x1)) + gap,
                 0.5 * (Y(marker.y0) + Y(marker.y1)) - 0.5 * font.pixelHeight},
                marker.label, font, TextAlign::Left);
        break;
    }
}

// The box sits in the frame's lower-right corner, 6 pixels in from both edges, and is sized for
// the longer text. With a 12-pixel font: text 9 × 0.56 × 12 = 60.48, width 8 + 30 + 60.48 = 98.48,
// row 16.8, height 41.6.
void SceneWriter::Legend() {
    const RectF& plot = m_layout.plot;
    const FontSpec& font = m_palette.labelFont;
    const double lineHeight = 1.4 * font.pixelHeight;
    const double padding = kLegendPadding * m_unit;
    const double textWidth =
        static_cast<double>(text::LegendMirrored.size()) * kCharWidthPerHeight * font.pixelHeight;
    const double width = 2.0 * padding + (kLegendSample + kLegendGap) * m_unit + textWidth;
    const double height = 2.0 * padding + 2.0 * lineHeight;
    const RectF box = {plot.right - kLegendMargin * m_unit - width,
                       plot.bottom - kLegendMargin * m_unit - height,
                       plot.right - kLegendMargin * m_unit, plot.bottom - kLegendMargin * m_unit};
    // Filled with the background so grid and curves beneath do not show through the legend.
    m_scene.primitives.push_back(RectPrimitive{box, m_palette.background, m_palette.outline});
    const std::array<std::pair<std::string_view, const Pen*>, 2> rows = {
        {{text::LegendCurve, &m_pens.curve}, {text::LegendMirrored, &m_pens.mirrored}}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Row i is centred (i + 0.5) rows below the padding, and its text is raised 0.56 heights
        // to centre it on the sample line.
        const double y = box.top + padding + (static_cast<double>(i) + 0.5) * lineHeight;
        const double sampleLeft = box.left + padding;
        const double sampleRight = sampleLeft + kLegendSample * m_unit;
        AddLine({sampleLeft, y}, {sampleRight, y}, *rows[i].second);
        AddText({sampleRight + kLegendGap * m_unit, y - kLabelRaise * font.pixelHeight},
                std::string(rows[i].first), font, TextAlign::Left);
    }
}

// Appends points from index from to index to inclusive, walking down when to is smaller, so a
// curve runs outward from its rest point; both must lie within x and y. Equal indices add nothing,
// so a one-point range makes no primitive.
void SceneWriter::AddRange(const SymmetryCurveInput& curve, std::size_t from, std::size_t to,
                           const Pen& pen) {
    if (from == to) {
        return;
    }
    const auto first = static_cast<std::uint32_t>(m_scene.points.size());
    const bool up = to > from;
    // The loop stops on reaching to instead of testing a bound, because a falling size_t would
    // wrap past 0 before a test i >= 0 could fail.
    for (std::size_t i = from;; up ? ++i : --i) {
        m_scene.points.push_back({X(curve.x[i]), Y(curve.y[i])});
        if (i == to) {
            break;
        }
    }
    m_scene.primitives.push_back(
        PolylinePrimitive{first, static_cast<std::uint32_t>(m_scene.points.size()) - first, pen});
}

// Each line becomes its own two-point primitive, so each can carry its own pen.
void SceneWriter::AddLine(PointF from, PointF to, const Pen& pen) {
    const auto first = static_cast<std::uint32_t>(m_scene.points.size());
    m_scene.points.push_back(from);
    m_scene.points.push_back(to);
    m_scene.primitives.push_back(SegmentsPrimitive{first, 2, pen});
}

void SceneWriter::AddText(PointF anchor, std::string text, const FontSpec& font, TextAlign align,
                          TextDirection direction) {
    m_scene.primitives.push_back(
        TextPrimitive{anchor, std::move(text), font, m_palette.text, align, direction});
}

} // namespace

// ExcursionLimit and any kind not listed fall through to the excursion-limit pen.
const Pen& SymmetryPens::Marker(SymmetryMarkerKind kind) const {
    switch (kind) {
    case SymmetryMarkerKind::ComplianceLimit:
        return complianceLimit;
    case SymmetryMarkerKind::ForceFactorLimit:
        return forceFactorLimit;
    case SymmetryMarkerKind::ForceFactorLevel:
        return forceFactorLevel;
    case SymmetryMarkerKind::HalfExcursion:
        return halfExcursion;
    case SymmetryMarkerKind::RestSlope:
        return restSlope;
    case SymmetryMarkerKind::ExcursionLimit:
        break;
    }
    return excursionLimit;
}

// The curve takes trace 1's pen, and its past-limit parts the same colour and width dotted. The
// mirror takes trace 2, halved in width when it shares the curve's colour. Markers are the
// palette's unit wide in trace colours 3, 4, 6, 7 and 8; the force-factor limit and levels share
// colour 6 and differ only in dash style.
SymmetryPens SymmetryPlotPens(const PlotPalette& palette) {
    const auto thin = [&palette](int trace, PenStyle style = PenStyle::Solid) {
        return Pen{palette.Trace(trace).colour, palette.unit, style};
    };
    SymmetryPens pens;
    pens.curve = palette.Trace(1);
    pens.pastLimit = {pens.curve.colour, pens.curve.width, PenStyle::Dot};
    pens.mirrored = palette.Trace(2);
    if (pens.mirrored.colour == pens.curve.colour) {
        pens.mirrored.width *= 0.5;
    }
    pens.excursionLimit = thin(3);
    pens.complianceLimit = thin(4);
    pens.forceFactorLimit = thin(6);
    pens.forceFactorLevel = thin(6, PenStyle::Dot);
    pens.halfExcursion = thin(7);
    pens.restSlope = thin(8, PenStyle::Dot);
    return pens;
}

// Screen plots follow the colour scheme and the bold-line and bar settings; both print
// orientations use only the print settings.
PlotPalette SymmetryPlotPalette(const SymmetryPlotInput& input) {
    return input.surface == PlotSurface::Screen
               ? ScreenPalette(input.colorScheme, input.boldLines, input.barMode)
               : PrintPalette(input.printInColor, input.printBoldLines);
}

// The layout is assigned before the writer is built because the writer reads its unit and keeps a
// reference to it.
void BuildSymmetryPlotScene(const SymmetryPlotInput& input, SymmetryPlotScene& out) {
    out.scene.Clear();
    out.layout = LayoutSymmetryPlot(input);
    SceneWriter(input, out).Write();
}

SymmetryPlotScene BuildSymmetryPlotScene(const SymmetryPlotInput& input) {
    SymmetryPlotScene out;
    BuildSymmetryPlotScene(input, out);
    return out;
}

} // namespace kivo
