/*
 * Builds the impedance plot as a list of drawing primitives over a shared point buffer.
 * BuildImpedancePlotScene resets the output and computes the layout. A SceneWriter then writes, in
 * order, the background, labels, grid, clipped curves, frame, keyboard and finally the overlays,
 * so later primitives paint over earlier ones. The curve columns of all drawn records are computed
 * up front, possibly in parallel on the worker pool, and stored per slot; drawing reads them back
 * in draw order. Polylines and segment lists refer into scene.points by first index and count, so
 * each such primitive is pushed right after its points are appended.
 */
#include "ImpedancePlotScene.h"

#include "CursorReadout.h"
#include "ImpedanceCurves.h"
#include "KeyboardReference.h"
#include "display/common/PlotGrid.h"
#include "display/common/PlotPalette.h"
#include "display/common/PlotText.h"
#include "platform/WorkerPool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kivo {

namespace {

// Label placement in character heights: labels are raised to centre on their line; the label at
// the top edge comes down to stay on the surface, the one at the bottom edge goes up to keep
// clear of the frequency labels.
constexpr double kLabelRaise = 0.56;
constexpr double kTopLabelLowering = 0.33;
constexpr double kBottomLabelRaise = 0.3;
constexpr double kUnitLabelDrop = 0.65;
// Gap between the frame and the labels beside and below it, screen pixels.
constexpr double kLabelGap = 2.0;
// The cursor marker's square around the curve point, screen pixels.
constexpr double kMarkerBefore = 3.0;
// A marker square is 8 units wide, from 3 before to 5 after the point. For example, a point at
// (100, 50) gives the square 97,47 to 105,55.
constexpr double kMarkerAfter = 5.0;

constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kGrey = {128, 128, 128};

// Below this many bins per share, handing one to another thread costs more than it saves.
constexpr std::size_t kBinsWorthAThread = 200000;

// Which frame edge a label sits on, which selects the shift LabelTop applies.
enum class LabelEdge { None, Top, Bottom };

// The drawn columns of one record's magnitude and phase.
struct RecordColumns {
    std::vector<CurvePoint> magnitude;
    std::vector<CurvePoint> phase;
};

// Writes one scene into out. It keeps references to the input and to out, so both must outlive it.
// ComputeColumns fills m_drawn before Curves reads it.
class SceneWriter {
public:
    // The palette follows the surface: screen palettes take the colour scheme and bar mode, print
    // palettes the print colour and bold settings. m_curves binds to out.layout, so the layout
    // must already be set when the writer is constructed.
    SceneWriter(const ImpedancePlotInput& input, ImpedancePlotScene& out)
        : m_input(input)
        , m_out(out)
        , m_scene(out.scene)
        , m_layout(out.layout)
        , m_palette(input.surface == PlotSurface::Screen
                        ? ScreenPalette(input.colorScheme, input.boldLines, input.barMode)
                        : PrintPalette(input.printInColor, input.printBoldLines))
        , m_curves(out.layout) {}

    void Write();

private:
    void Reserve(const ImpedanceDrawOrder& order);
    void Labels();
    void OhmLabels();
    void PhaseLabels();
    void Grid();
    void ComputeColumns(const ImpedanceDrawOrder& order);
    void Curves(const ImpedanceDrawOrder& order);
    void Record(int slot);
    void WorkbenchParts();
    void Marker(int slot, const ImpedanceCurveInput& record, const RecordColumns& columns);
    void Overlays();
    void Keyboard();

    double LabelTop(double y, LabelEdge edge) const;
    void AddRect(const RectF& rect, std::optional<Rgb> fill, std::optional<Pen> outline);
    void AddText(PointF anchor, std::string text, const FontSpec& font, Rgb colour,
                 TextAlign align);
    void AddPolyline(const std::vector<CurvePoint>& points, const Pen& pen);
    void AddBars(const std::vector<CurvePoint>& points, const Pen& pen);
    void AddSegments(std::size_t first, const Pen& pen);

    const ImpedancePlotInput& m_input;
    ImpedancePlotScene& m_out;
    PlotScene& m_scene;
    const ImpedancePlotLayout& m_layout;
    PlotPalette m_palette;
    ImpedanceCurves m_curves;
    std::array<RecordColumns, kImpedanceRecordCount> m_drawn;
    std::vector<CurvePoint> m_columns;
    std::vector<CurvePoint> m_imaginaryColumns;
    std::vector<RectF> m_markers;
    std::vector<CursorReadout> m_readouts;
};

void SceneWriter::Write() {
    m_scene.width = m_layout.surfaceWidth;
    m_scene.height = m_layout.surfaceHeight;
    AddRect({0.0, 0.0, m_layout.surfaceWidth, m_layout.surfaceHeight}, m_palette.background,
            std::nullopt);
    // Set right after the background, so a scene without area reports its overlays as starting at
    // the end. It is set again just before Overlays.
    m_out.overlayFirst = m_scene.primitives.size();
    if (!m_layout.HasArea()) {
        return;
    }
    const ImpedanceDrawOrder order = DrawOrderOf(m_input);
    Reserve(order);
    Labels();
    // With gridInFront, the grid is drawn after the curves instead, so it paints over them.
    if (!m_input.gridInFront) {
        Grid();
    }
    ComputeColumns(order);
    // The curves, and only they, lie between a ClipPrimitive of the frame and a
    // default-constructed one. Their spans reach one column beyond each edge.
    m_scene.primitives.push_back(ClipPrimitive{m_layout.plot});
    Curves(order);
    m_scene.primitives.push_back(ClipPrimitive{});
    if (m_input.gridInFront) {
        Grid();
    }
    AddRect(m_layout.plot, std::nullopt, m_palette.frame);
    if (m_layout.keyboardShown) {
        Keyboard();
    }
    m_out.overlayFirst = m_scene.primitives.size();
    Overlays();
}

// For example, a 724-wide frame gives 728 columns. With two memories plus the Workbench, no bars
// and a phase axis, perRecord is 2, so points = 728 x (3 x 2 + 2) + 1024 = 6848. The buffer is
// only reserved when its capacity is smaller.
void SceneWriter::Reserve(const ImpedanceDrawOrder& order) {
    // One point per pixel column and curve, plus the two beyond the edges; bars take two.
    const auto columns = static_cast<std::size_t>(m_layout.plot.right - m_layout.plot.left) + 4;
    const std::size_t records = static_cast<std::size_t>(order.memoryCount) + 1;
    const std::size_t perRecord = (m_input.barMode ? 2 : 1) + (m_layout.phase ? 1 : 0);
    const std::size_t points = columns * (records * perRecord + 2) + 1024;
    if (m_scene.points.capacity() < points) {
        m_scene.points.reserve(points);
    }
    m_scene.primitives.reserve(256);
    m_columns.reserve(columns);
    m_imaginaryColumns.reserve(columns);
}

// For example, with a 12-unit font, a label at y 100 gets top 93.28. On the top edge it gets
// 97.24, and on the bottom edge 89.68.
double SceneWriter::LabelTop(double y, LabelEdge edge) const {
    const double height = m_palette.labelFont.pixelHeight;
    double top = y - kLabelRaise * height;
    if (edge == LabelEdge::Top) {
        top += kTopLabelLowering * height;
    } else if (edge == LabelEdge::Bottom) {
        top -= kBottomLabelRaise * height;
    }
    return top;
}

void SceneWriter::Labels() {
    const RectF& plot = m_layout.plot;
    for (AxisLabel& label : FrequencyLabels(m_layout.fLow, m_layout.fHigh, m_layout.frequency,
                                            m_layout.surfaceWidth)) {
        AddText({label.position, plot.bottom + kLabelGap * m_palette.unit}, std::move(label.text),
                m_palette.labelFont, m_palette.text, TextAlign::Center);
    }
    OhmLabels();
    if (m_layout.phase) {
        PhaseLabels();
    }
}

void SceneWriter::OhmLabels() {
    const RectF& plot = m_layout.plot;
    const double x = plot.left - kLabelGap * m_palette.unit;
    const double halfUnit = 0.5 * m_palette.unit;
    for (AxisLabel& label : kivo::OhmLabels(m_layout.ohm, m_layout.divisions)) {
        LabelEdge edge = LabelEdge::None;
        // A label within half a screen pixel of an edge counts as lying on it.
        if (std::fabs(label.position - plot.top) < halfUnit) {
            edge = LabelEdge::Top;
        } else if (std::fabs(label.position - plot.bottom) < halfUnit) {
            edge = LabelEdge::Bottom;
        }
        AddText({x, LabelTop(label.position, edge)}, std::move(label.text), m_palette.labelFont,
                m_palette.ohmLabel, TextAlign::Right);
    }
    // The unit caption sits just below the top of the frame, on the same right-aligned x as the
    // numbers.
    AddText({x, plot.top + kUnitLabelDrop * m_palette.labelFont.pixelHeight}, "Ohms",
            m_palette.labelFont, m_palette.ohmLabel, TextAlign::Right);
}

void SceneWriter::PhaseLabels() {
    const PhaseAxis& phase = *m_layout.phase;
    const bool linear = !m_layout.ohm.IsLogarithmic();
    const double x = m_layout.plot.right + kLabelGap * m_palette.unit;
    std::vector<AxisLabel> labels = kivo::PhaseLabels(phase, linear);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        LabelEdge edge = LabelEdge::None;
        // Edges are found by division index, not by position. The first label is on the top edge
        // only when the phase axis starts at division 0, and the last label is on the bottom edge
        // only when it ends at the last ohm division.
        if (i == 0 && phase.FirstDivision() == 0) {
            edge = LabelEdge::Top;
        } else if (i + 1 == labels.size() && phase.LastDivision() == m_layout.divisions) {
            edge = LabelEdge::Bottom;
        }
        const double top = LabelTop(labels[i].position, edge);
        // On the logarithmic ohm scale, the zero-phase label gets a unit line one character height
        // below it.
        if (!linear && labels[i].text == "0") {
            AddText({x, top + m_palette.labelFont.pixelHeight}, kPhaseZeroUnitText,
                    m_palette.labelFont, m_palette.phaseLabel, TextAlign::Left);
        }
        AddText({x, top}, std::move(labels[i].text), m_palette.labelFont, m_palette.phaseLabel,
                TextAlign::Left);
    }
}

void SceneWriter::Grid() {
    const RectF& plot = m_layout.plot;
    const std::vector<GridLine> vertical =
        FrequencyGridLines(m_layout.fLow, m_layout.fHigh, m_layout.frequency);
    const std::vector<GridLine> horizontal = kivo::OhmGridLines(m_layout.ohm, m_layout.divisions);
    // Minor lines go first and major ones after, each kind as a single segments primitive, so
    // major lines paint over minor ones. Each line adds two points, the ends of its segment.
    for (const bool major : {false, true}) {
        const std::size_t first = m_scene.points.size();
        for (const GridLine& line : vertical) {
            if (line.major == major) {
                m_scene.points.push_back({line.position, plot.top});
                m_scene.points.push_back({line.position, plot.bottom});
            }
        }
        for (const GridLine& line : horizontal) {
            if (line.major == major) {
                m_scene.points.push_back({plot.left, line.position});
                m_scene.points.push_back({plot.right, line.position});
            }
        }
        AddSegments(first, major ? m_palette.majorGrid : m_palette.grid);
    }
}

// The columns of every record drawn. Many long records are shared out on the worker pool, each
// share with curves of its own: the sums over their bins are most of a scene's cost.
void SceneWriter::ComputeColumns(const ImpedanceDrawOrder& order) {
    // Only the memories and the visible Workbench get magnitude and phase columns here. The
    // Workbench parts are computed later, while drawing.
    std::vector<int> slots(order.memories.begin(), order.memories.begin() + order.memoryCount);
    if (order.workbench) {
        slots.push_back(0);
    }
    std::size_t bins = 0;
    for (const int slot : slots) {
        bins += m_input.records[static_cast<std::size_t>(slot)].binCount;
    }
    WorkerPool& pool = WorkerPool::Shared();
    // For example, 8 threads and 5 records of 100000 bins give 500000 / 200000 + 1 = 3 shares.
    // Records are then dealt round-robin: share 0 takes indices 0 and 3, share 1 takes 1 and 4,
    // and share 2 takes 2.
    const std::size_t shares = std::min(
        {static_cast<std::size_t>(pool.Threads()), slots.size(), bins / kBinsWorthAThread + 1});
    const auto compute = [&](std::size_t share, ImpedanceCurves& curves) {
        for (std::size_t i = share; i < slots.size(); i += shares) {
            const int slot = slots[i];
            RecordColumns& drawn = m_drawn[static_cast<std::size_t>(slot)];
            curves.Magnitude(m_input.records[static_cast<std::size_t>(slot)], drawn.magnitude);
            curves.Phase(m_input.records[static_cast<std::size_t>(slot)], drawn.phase);
        }
    };
    // Share 0 uses m_curves, whose cached partitions stay available to WorkbenchParts. The other
    // shares each build their own ImpedanceCurves, because one instance must not be shared between
    // threads. Each slot is written by exactly one share.
    pool.Run(static_cast<int>(shares), [&](int share) {
        if (share == 0) {
            compute(0, m_curves);
            return;
        }
        ImpedanceCurves curves(m_layout);
        compute(static_cast<std::size_t>(share), curves);
    });
}

void SceneWriter::Curves(const ImpedanceDrawOrder& order) {
    for (int i = 0; i < order.memoryCount; ++i) {
        Record(order.memories[static_cast<std::size_t>(i)]);
    }
    if (order.workbenchParts) {
        WorkbenchParts();
        // notesSlot ends as the last slot drawn. The parts alone already make it 0.
        m_out.notesSlot = 0;
    }
    if (order.workbench) {
        Record(0);
    }
}

void SceneWriter::Record(int slot) {
    const ImpedanceCurveInput& record = m_input.records[static_cast<std::size_t>(slot)];
    const RecordColumns& columns = m_drawn[static_cast<std::size_t>(slot)];
    // Each slot has its own trace pen, used for both its magnitude and its phase.
    const Pen& pen = m_palette.Trace(RecordTracePen(slot));
    if (m_input.barMode) {
        AddBars(columns.magnitude, pen);
    } else {
        AddPolyline(columns.magnitude, pen);
    }
    AddPolyline(columns.phase, pen);
    // Markers are left out of printed plots.
    if (record.markerPresent && !m_layout.printing) {
        Marker(slot, record, columns);
    }
    m_out.notesSlot = slot;
    // topMemory ends as the last memory drawn, which is the highest slot because memories are
    // drawn in ascending order. The Workbench never changes it.
    if (slot > 0) {
        m_out.topMemory = slot;
    }
}

void SceneWriter::WorkbenchParts() {
    m_curves.RealImaginary(m_input.records[0], m_columns, m_imaginaryColumns);
    AddPolyline(m_columns, m_palette.Trace(kRealPartPen));
    AddPolyline(m_imaginaryColumns, m_palette.Trace(kImaginaryPartPen));
}

// The drawn column, within the plot, whose bins span a frequency.
const CurvePoint* ColumnAt(const std::vector<CurvePoint>& columns, double frequency,
                           const RectF& plot) {
    // A linear search returns the first column inside the frame whose bin frequencies cover the
    // given frequency. Columns beyond the edges are skipped, and a frequency falling in the gap
    // between two columns' ranges finds none.
    for (const CurvePoint& column : columns) {
        if (column.x >= plot.left && column.x <= plot.right && column.firstFrequency <= frequency &&
            frequency <= column.lastFrequency) {
            return &column;
        }
    }
    return nullptr;
}

void SceneWriter::Marker(int slot, const ImpedanceCurveInput& record,
                         const RecordColumns& columns) {
    const auto square = [this](const CurvePoint& column) {
        m_markers.push_back({column.x - kMarkerBefore, column.y - kMarkerBefore,
                             column.x + kMarkerAfter, column.y + kMarkerAfter});
    };
    // A marker that misses the drawn magnitude curve is not shown at all: no square, no phase
    // square and no readout.
    const CurvePoint* column = ColumnAt(columns.magnitude, record.markerFrequency, m_layout.plot);
    if (column == nullptr) {
        return;
    }
    square(*column);
    if (const CurvePoint* phase = ColumnAt(columns.phase, record.markerFrequency, m_layout.plot)) {
        square(*phase);
    }
    // The readout is anchored at the magnitude column's point, while its text comes from the
    // marker's stored values.
    m_readouts.push_back(MakeCursorReadout(slot, record.markerFrequency, record.markerMagnitude,
                                           record.markerPhase, {column->x, column->y},
                                           m_layout.plot, m_layout.phase.has_value()));
}

void SceneWriter::Overlays() {
    // Marker squares are white with a black outline, whatever the palette.
    const Pen black = {kBlack, 1.0, PenStyle::Solid};
    for (const RectF& marker : m_markers) {
        AddRect(marker, kWhite, black);
    }
    const Pen outline = {m_palette.text, 1.0, PenStyle::Solid};
    for (CursorReadout& readout : m_readouts) {
        AddRect(readout.box, m_palette.background, outline);
        for (std::size_t i = 0; i < readout.lines.size(); ++i) {
            AddText(readout.anchors[i], std::move(readout.lines[i]), m_palette.readoutFont,
                    m_palette.text, TextAlign::Left);
        }
    }
}

void SceneWriter::Keyboard() {
    // Out-of-range keys are grey with the palette outline; black keys are filled, with no outline.
    for (const KeyboardKey& key :
         KeyboardKeys(m_layout.frequency, m_layout.fLow, m_layout.fHigh, m_layout.surfaceHeight)) {
        switch (key.kind) {
        case KeyKind::White:
            AddRect(key.rect, m_palette.whiteKey, m_palette.outline);
            break;
        case KeyKind::OutOfRange:
            AddRect(key.rect, kGrey, m_palette.outline);
            break;
        case KeyKind::Black:
            AddRect(key.rect, kBlack, std::nullopt);
            break;
        }
    }
}

void SceneWriter::AddRect(const RectF& rect, std::optional<Rgb> fill, std::optional<Pen> outline) {
    m_scene.primitives.push_back(RectPrimitive{rect, fill, outline});
}

void SceneWriter::AddText(PointF anchor, std::string text, const FontSpec& font, Rgb colour,
                          TextAlign align) {
    m_scene.primitives.push_back(TextPrimitive{anchor, std::move(text), font, colour, align});
}

// Fewer than two points make no line, so nothing is appended.
void SceneWriter::AddPolyline(const std::vector<CurvePoint>& points, const Pen& pen) {
    if (points.size() < 2) {
        return;
    }
    const auto first = static_cast<std::uint32_t>(m_scene.points.size());
    for (const CurvePoint& point : points) {
        m_scene.points.push_back({point.x, point.y});
    }
    m_scene.primitives.push_back(
        PolylinePrimitive{first, static_cast<std::uint32_t>(points.size()), pen});
}

// Each bar is a vertical segment from the frame's bottom up to the value, so each column adds two
// points.
void SceneWriter::AddBars(const std::vector<CurvePoint>& points, const Pen& pen) {
    const std::size_t first = m_scene.points.size();
    for (const CurvePoint& point : points) {
        m_scene.points.push_back({point.x, m_layout.plot.bottom});
        m_scene.points.push_back({point.x, point.y});
    }
    AddSegments(first, pen);
}

void SceneWriter::AddSegments(std::size_t first, const Pen& pen) {
    // Callers append their points in pairs, one pair per segment. An empty run adds no primitive.
    const std::size_t count = m_scene.points.size() - first;
    if (count == 0) {
        return;
    }
    m_scene.primitives.push_back(SegmentsPrimitive{static_cast<std::uint32_t>(first),
                                                   static_cast<std::uint32_t>(count), pen});
}

} // namespace

void BuildImpedancePlotScene(const ImpedancePlotInput& input, ImpedancePlotScene& out) {
    out.scene.Clear();
    out.layout = LayoutImpedancePlot(input);
    // A notesSlot of -1 and a topMemory of 0 mean nothing has been drawn yet. With topMemory 0,
    // the status text reports the Workbench.
    out.notesSlot = -1;
    out.topMemory = 0;
    out.overlayFirst = 0;
    // The layout must already be in out, because the writer and its ImpedanceCurves keep
    // references to out.layout.
    SceneWriter(input, out).Write();
}

ImpedancePlotScene BuildImpedancePlotScene(const ImpedancePlotInput& input) {
    ImpedancePlotScene out;
    BuildImpedancePlotScene(input, out);
    return out;
}

// Any topMemory of 0 or less reports the Workbench.
std::string ImpedanceDisplayStatusText(int topMemory) {
    return topMemory > 0 ? PlotPrintf("Displaying Memory %d", topMemory)
                         : std::string("Showing Workbench");
}

} // namespace kivo
