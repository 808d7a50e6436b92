/*
 * Turns a ScopeSceneInput into a display list: the background, the grid, the clipped traces, the
 * border and a column of meter boxes, in that order. BuildScopeScene resets the output and then
 * hands it to a one-use SceneWriter. Write lays out the plot first, and every later step reads
 * that rectangle. Traces finds the trigger and trace start, and each Trace reduces ring samples to
 * pixel columns through ScopeTraceColumns. All geometry is appended to one shared points array
 * that the primitives index by offset and count, and it also records on ScopeScene what it found
 * along the way.
 */
#include "ScopeScene.h"

#include "ScopeScales.h"
#include "ScopeTexts.h"
#include "ScopeTraceColumns.h"
#include "ScopeTrigger.h"
#include "display/common/PlotPalette.h"
#include "display/common/PlotText.h"
#include "display/plot/ImpedancePlotLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

namespace {

// The meter column, in screen pixels: boxes of a fixed width at the right edge, starting below
// the logo at the top right.
constexpr double kMeterBoxWidth = 124.0;
// Meter sizes are in layout units and are multiplied by the palette's unit, so printed boxes grow
// with the print surface.
constexpr double kMeterPadding = 3.0;
constexpr double kMeterGap = 6.0;
constexpr double kMeterRightMargin = 8.0;
constexpr double kMeterTop = 30.0;
constexpr double kMeterValueHeight = 25.0;
constexpr double kMeterLabelHeight = 12.0;
// A dot of the dot display, screen pixels square.
constexpr double kDotSize = 3.0;
// Samples far off the plot are drawn at this distance, which a painter's integer coordinates
// still hold; the clip hides them either way.
constexpr double kFarOff = 1e6;

// SceneWriter builds one scene. It holds references to the input and output, and its three scratch
// vectors are cleared and reused by each trace.
class SceneWriter {
public:
    SceneWriter(const ScopeSceneInput& input, ScopeScene& out)
        : m_input(input)
        , m_out(out)
        , m_scene(out.scene)
        , m_palette(input.surface == PlotSurface::Screen
                        ? ScreenPalette(input.colorScheme, input.boldLines, input.barMode)
                        : PrintPalette(input.printInColor, input.printBoldLines)) {}

    void Write();

private:
    void LayOut();
    bool SettingsDrawable() const;
    void Grid();
    void Traces();
    template <typename Value>
    void Trace(double centre, const Pen& pen, long rightOffset, Value value);
    void Meters();
    void MeterBox(const ScopeMeterBox& box, double right, double top, double height);

    void AddSegments(std::size_t first, const Pen& pen);

    const ScopeSceneInput& m_input;
    ScopeScene& m_out;
    PlotScene& m_scene;
    PlotPalette m_palette;
    std::vector<PointF> m_line;
    std::vector<PointF> m_segments;
    std::vector<PointF> m_dots;
};

void SceneWriter::Write() {
    LayOut();
    m_scene.primitives.push_back(RectPrimitive{
        {0.0, 0.0, m_scene.width, m_scene.height}, m_palette.background, std::nullopt});
    const RectF& plot = m_out.plot;
    // A client area of 3 pixels or less on screen gives an empty plot, and then only the
    // background is drawn.
    if (!(plot.right > plot.left && plot.bottom > plot.top)) {
        return;
    }
    m_scene.primitives.reserve(64);
    // The grid, and two traces of at most two points per column.
    const auto points = static_cast<std::size_t>(4.0 * (plot.right - plot.left)) + 512;
    if (m_scene.points.capacity() < points) {
        m_scene.points.reserve(points);
    }
    // The grid is drawn exactly once, either before the traces or after them when gridInFront is
    // set.
    if (!m_input.gridInFront) {
        Grid();
    }
    if (SettingsDrawable()) {
        // The traces sit between a clip to the plot and a ClipPrimitive with no rectangle, so the
        // border and meters that follow are not clipped.
        m_scene.primitives.push_back(ClipPrimitive{plot});
        Traces();
        m_scene.primitives.push_back(ClipPrimitive{});
    }
    if (m_input.gridInFront) {
        Grid();
    }
    // The border comes after the traces and grid so that it lies on top; it has no fill.
    m_scene.primitives.push_back(RectPrimitive{plot, std::nullopt, m_palette.frame});
    Meters();
}

void SceneWriter::LayOut() {
    if (m_input.surface == PlotSurface::Screen) {
        m_scene.width = std::max(m_input.clientWidth, 0.0);
        m_scene.height = std::max(m_input.clientHeight, 0.0);
        m_out.plot = {1.0, 1.0, m_scene.width - 2.0, m_scene.height - 2.0};
        return;
    }
    const bool landscape = m_input.surface == PlotSurface::PrintLandscape;
    m_scene.width =
        kPrintSurfaceFactor * (landscape ? kScopePrintWidthLandscape : kScopePrintWidthPortrait);
    m_scene.height =
        kPrintSurfaceFactor * (landscape ? kScopePrintHeightLandscape : kScopePrintHeightPortrait);
    // The border's stroke stays on the page.
    const double inset = m_palette.frame.width / 2.0;
    m_out.plot = {inset, inset, m_scene.width - inset, m_scene.height - inset};
}

bool SceneWriter::SettingsDrawable() const {
    // This rejects NaN, infinities, zero and negative values. The calibration factor only has to
    // be finite.
    const auto positive = [](double value) { return std::isfinite(value) && value > 0.0; };
    return positive(m_input.timePerDivision) && positive(m_input.voltsPerDivision) &&
           positive(m_input.sampleRate) && std::isfinite(m_input.inputCalibrationFactor);
}

void SceneWriter::Grid() {
    const RectF& plot = m_out.plot;
    const double width = plot.right - plot.left;
    const double height = plot.bottom - plot.top;
    const double centreX = plot.left + width / 2.0;
    const double centreY = plot.top + height / 2.0;
    // Whole units keep one-pixel lines sharp on screen.
    const auto at = [](double position) { return std::floor(position + 0.5); };
    std::vector<PointF>& points = m_scene.points;

    std::size_t first = points.size();
    // Nine vertical lines. With left = 1 and width = 500 they fall at 51, 101, …, 451.
    for (int k = 1; k < kScopeTimeDivisionCount; ++k) {
        const double x = at(plot.left + k * width / kScopeTimeDivisionCount);
        points.push_back({x, plot.top});
        points.push_back({x, plot.bottom});
    }
    // Six horizontal lines. k = 4 is skipped because the centre line is drawn at the end in the
    // frame pen.
    for (int k = 1; k < kScopeVoltDivisionCount; ++k) {
        if (2 * k == kScopeVoltDivisionCount) {
            continue; // the centre line is the frame's
        }
        const double y = at(plot.top + k * height / kScopeVoltDivisionCount);
        points.push_back({plot.left, y});
        points.push_back({plot.right, y});
    }
    AddSegments(first, m_palette.grid);

    // Five ticks per time division and five per voltage division on the centre lines.
    first = points.size();
    const double tickHeight = height / 100.0;
    // 49 ticks a fifth of a division apart, each reaching 1% of the plot height above and below
    // the centre line.
    for (int k = 1; k < 50; ++k) {
        const double x = at(plot.left + k * width / 50.0);
        points.push_back({x, centreY - tickHeight});
        points.push_back({x, centreY + tickHeight});
    }
    const double tickWidth = width / 140.0;
    // 39 ticks on the vertical centre line, each reaching width/140 to either side.
    for (int k = 1; k < 40; ++k) {
        const double y = at(plot.top + k * height / 40.0);
        points.push_back({centreX - tickWidth, y});
        points.push_back({centreX + tickWidth, y});
    }
    AddSegments(first, m_palette.majorGrid);

    // The centre lines come last so that they cover the ticks.
    first = points.size();
    points.push_back({plot.left, at(centreY)});
    points.push_back({plot.right, at(centreY)});
    points.push_back({at(centreX), plot.top});
    points.push_back({at(centreX), plot.bottom});
    AddSegments(first, m_palette.frame);
}

void SceneWriter::Traces() {
    const ScopeSceneInput& in = m_input;
    const double timeBase = in.timePerDivision;
    const long screen = ScopeSamplesPerScreen(timeBase, in.sampleRate);
    // This is recorded even when no ring is given, so callers can still use the screen width.
    m_out.samplesPerScreen = screen;
    // A missing or very short ring leaves the trigger at 0 and the trace start at 2, as
    // BuildScopeScene set them.
    if (in.ring == nullptr || in.ringLength < 4) {
        return;
    }
    const ScopeTriggerSearch search = {timeBase, in.voltsPerDivision, in.triggerLevel,
                                       in.triggerLeft, ScopeTriggerSpan(screen, timeBase)};
    m_out.trigger = in.showsRecordedSweep ? 2 : FindScopeTrigger(in.ring, in.ringLength, search);
    m_out.traceStart = ScopeTraceStart(in.panOffset, m_out.trigger);
    // When this returns, the grid, border and meters are still drawn; only the trace is left out
    // and traceDrawn stays false.
    if (m_out.trigger == 0 && m_out.traceStart == 2 && !in.autoTrigger) {
        return;
    }
    m_out.traceDrawn = true;

    const RectF& plot = m_out.plot;
    const double height = plot.bottom - plot.top;
    const double dcLeft = in.removeDc ? in.dcLeft : 0.0;
    const double dcRight = in.removeDc ? in.dcRight : 0.0;
    const double* x = in.ring;
    const double gain = in.nullTrimFactor;
    // In the interleaved ring, the right sample of the frame at j is at j + 1, and each frame of
    // delay adds 2. An offset of 3 frames gives 7.
    const long offset = 1 + 2L * in.interChannelSampleOffset;
    const Pen& pen1 = m_palette.Trace(1);
    const Pen& pen2 = m_palette.Trace(2);
    const double middle = plot.top + height / 2.0;
    switch (in.scopeChannel) {
    case 1:
        Trace(middle, pen1, 0, [&](long j, long) { return x[j] - dcLeft; });
        break;
    case 2:
        // The right channel alone is read at r = j + 1, its own frame's right sample.
        Trace(middle, pen2, 1, [&](long, long r) { return x[r] - dcRight; });
        break;
    case 4:
        Trace(middle, pen1, offset,
              [&](long j, long r) { return gain * x[j] - dcLeft - (x[r] - dcRight); });
        break;
    case 5:
        Trace(middle, pen1, offset, [&](long j, long r) { return x[j] - dcLeft + x[r] - dcRight; });
        break;
    // Both channels are drawn, each centred in its own half of the plot.
    default: // 3, and any selection the scope does not know, shows both channels
        Trace(plot.top + height / 4.0, pen1, 0, [&](long j, long) { return x[j] - dcLeft; });
        Trace(plot.top + 3.0 * height / 4.0, pen2, 1, [&](long, long r) { return x[r] - dcRight; });
        break;
    }
}

// One trace of the frames from the start on: value(j, r) reads the left sample at ring position
// j and the right one it pairs with at r = j + rightOffset.
template <typename Value>
void SceneWriter::Trace(double centre, const Pen& pen, long rightOffset, Value value) {
    const ScopeSceneInput& in = m_input;
    const RectF& plot = m_out.plot;
    const double width = plot.right - plot.left;
    // Converts raw capture units to pixels; values above the centre move upward because y grows
    // downward.
    const double scale =
        ScopePixelsPerUnit(plot.bottom - plot.top, in.inputCalibrationFactor, in.voltsPerDivision);
    auto limit = static_cast<long>(in.ringLength);
    // Slow time bases show a pass as it builds up: the trace ends at the newest sample.
    if (in.timePerDivision > 2.0) {
        // Cutting the limit at ringFill stops the trace from showing the older pass beyond the
        // newest sample.
        limit = std::min(limit, static_cast<long>(in.ringFill));
    }
    const long screen = m_out.samplesPerScreen;
    const long start = m_out.traceStart;
    // Each frame takes two ring positions, so S/2 frames span the width. With a 500-pixel plot and
    // S = 1764, frames are 0.567 pixels apart.
    const double step = 2.0 * width / static_cast<double>(screen);

    m_line.clear();
    m_segments.clear();
    m_dots.clear();
    ScopeTraceColumns columns(in.lineMode, m_line, m_segments, m_dots);
    // Frames m whose samples j = start + 2m and r = j + rightOffset lie in [0, limit); one frame
    // more than the screen holds reaches the right edge.
    const long ahead = std::max(rightOffset, 0L);
    const long room = limit - start - ahead;
    // Example: start 2, rightOffset 7, limit 1000 gives room 991 and end = min(883, 496) = 496.
    // The last frame reads j = 992 and r = 999.
    const long end = room > 0 ? std::min(screen / 2 + 1, (room + 1) / 2) : 0;
    const long behind = start + rightOffset;
    // This skips frames whose right sample would fall before position 0. With behind = -3, begin
    // is 2, and r = -3 + 4 = 1.
    const long begin = behind < 0 ? (1 - behind) / 2 : 0;
    const double low = plot.top - kFarOff;
    const double high = plot.bottom + kFarOff;
    for (long m = begin; m < end; ++m) {
        const long j = start + 2 * m;
        // Clamping keeps a sample that is far off-scale at a finite coordinate just beyond the
        // plot.
        const double y = std::clamp(centre - value(j, j + rightOffset) * scale, low, high);
        columns.Add(plot.left + static_cast<double>(m) * step, y);
    }
    columns.Finish();

    std::vector<PointF>& points = m_scene.points;
    // A polyline needs two points; a single point is drawn as a dot instead.
    if (m_line.size() >= 2) {
        const auto first = static_cast<std::uint32_t>(points.size());
        points.insert(points.end(), m_line.begin(), m_line.end());
        m_scene.primitives.push_back(
            PolylinePrimitive{first, static_cast<std::uint32_t>(m_line.size()), pen});
    } else {
        m_dots.insert(m_dots.end(), m_line.begin(), m_line.end());
    }
    const std::size_t first = points.size();
    points.insert(points.end(), m_segments.begin(), m_segments.end());
    AddSegments(first, pen);
    // The dot size scales with the palette unit, so printed dots keep their proportion.
    const double half = kDotSize * m_palette.unit / 2.0;
    for (const PointF& dot : m_dots) {
        m_scene.primitives.push_back(RectPrimitive{
            {dot.x - half, dot.y - half, dot.x + half, dot.y + half}, pen.colour, std::nullopt});
    }
}

void SceneWriter::Meters() {
    m_out.meterSlot = ShownScopeMeterSlot(m_input.meterRecords);
    const ScopeMeterRecord* record =
        m_out.meterSlot < 0 ? nullptr
                            : &m_input.meterRecords[static_cast<std::size_t>(m_out.meterSlot)];
    m_out.meters = ReadScopeMeters(record, m_input.meterDcOffset, m_input.inputCalibrationFactor,
                                   m_input.splMode, m_input.displayDigits);
    std::vector<ScopeMeterBox> boxes;
    // Level meter boxes show on screen always, but on paper only with printMeters. The scale
    // readout boxes are added on either surface.
    if (m_input.surface == PlotSurface::Screen || m_input.printMeters) {
        boxes = ScopeMeterBoxes(m_out.meters, m_input.meters);
    }
    if (m_input.showScales) {
        for (ScopeMeterBox& box :
             ScopeScaleBoxes(m_input.timePerDivision, m_input.voltsPerDivision)) {
            boxes.push_back(std::move(box));
        }
    }
    // Boxes that do not fit below each other go on in a column to the left.
    const double unit = m_palette.unit;
    const RectF& plot = m_out.plot;
    const double firstTop = plot.top + kMeterTop * unit;
    double right = plot.right - kMeterRightMargin * unit;
    double top = firstTop;
    for (const ScopeMeterBox& box : boxes) {
        // A box with a unit line is taller by one label line: (6 + 25 + 24) x unit = 55 units,
        // against 43 without.
        const double lines = box.unit.empty() ? 1.0 : 2.0;
        const double height =
            (2.0 * kMeterPadding + kMeterValueHeight + lines * kMeterLabelHeight) * unit;
        // A column only wraps once it already holds a box, so a box taller than the plot still
        // gets drawn rather than looping.
        if (top > firstTop && top + height > plot.bottom - kMeterGap * unit) {
            right -= (kMeterBoxWidth + kMeterGap) * unit;
            top = firstTop;
        }
        MeterBox(box, right, top, height);
        top += height + kMeterGap * unit;
    }
}

void SceneWriter::MeterBox(const ScopeMeterBox& box, double right, double top, double height) {
    const double unit = m_palette.unit;
    const double left = right - kMeterBoxWidth * unit;
    m_scene.primitives.push_back(
        RectPrimitive{{left, top, right, top + height}, m_palette.background, m_palette.outline});
    // The value is drawn bold (weight 700) and the labels in normal weight. Each line moves y down
    // by its font's pixel height.
    const FontSpec valueFont = {"Arial", kMeterValueHeight * unit, 700};
    const FontSpec labelFont = {"Arial", kMeterLabelHeight * unit, 400};
    const double centre = (left + right) / 2.0;
    double y = top + kMeterPadding * unit;
    m_scene.primitives.push_back(
        TextPrimitive{{centre, y}, box.value, valueFont, m_palette.text, TextAlign::Center});
    y += valueFont.pixelHeight;
    for (const std::string* line : {&box.label, &box.unit}) {
        if (line->empty()) {
            continue;
        }
        m_scene.primitives.push_back(
            TextPrimitive{{centre, y}, *line, labelFont, m_palette.text, TextAlign::Center});
        y += labelFont.pixelHeight;
    }
}

// Adds one segments primitive over the points from first to the end, taken in pairs; nothing is
// added when no points were appended.
void SceneWriter::AddSegments(std::size_t first, const Pen& pen) {
    const std::size_t count = m_scene.points.size() - first;
    if (count == 0) {
        return;
    }
    m_scene.primitives.push_back(SegmentsPrimitive{static_cast<std::uint32_t>(first),
                                                   static_cast<std::uint32_t>(count), pen});
}

} // namespace

double ScopePixelsPerUnit(double plotHeight, double inputCalibrationFactor,
                          double voltsPerDivision) {
    // The calibration factor gives millivolts.
    return plotHeight / kScopeVoltDivisionCount * (inputCalibrationFactor / 1000.0) /
           voltsPerDivision;
}

void BuildScopeScene(const ScopeSceneInput& input, ScopeScene& out) {
    // Resetting first means every early return in Write leaves these defaults: trigger 0, start 2,
    // no trace, and no meter slot.
    out.scene.Clear();
    out.plot = {};
    out.samplesPerScreen = 0;
    out.trigger = 0;
    out.traceStart = 2;
    out.traceDrawn = false;
    out.meters = {};
    out.meterSlot = -1;
    SceneWriter(input, out).Write();
}

ScopeScene BuildScopeScene(const ScopeSceneInput& input) {
    ScopeScene out;
    BuildScopeScene(input, out);
    return out;
}

std::string ScopeDisplayStatusText(int memory) {
    // Memory 0 and any negative value both show the Workbench text.
    return memory > 0 ? PlotPrintf("Oscilloscope: Memory %d", memory)
                      : std::string(scopetext::StatusWorkbench);
}

std::string ScopeSettingsText(double voltsPerDivision, double msPerDivision) {
    // Below 1 ms the value prints with two decimals, so 0.05 becomes " 0.05".
    const std::string time = msPerDivision < 1.0 ? PlotPrintf("%5.2f", msPerDivision)
                                                 : PlotPrintf("%5.0f", msPerDivision);
    return PlotPrintf("Oscilliscope Settings: \t\tVolts per division = %5.3f", voltsPerDivision) +
           "\t\tmSec per division = " + time + " \r\n\r\n";
}

} // namespace kivo
