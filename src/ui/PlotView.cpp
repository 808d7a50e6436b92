/*
 * Shows the plot for the current mode and handles the mouse on the impedance plot. Refresh only
 * marks the scene stale; paintEvent then rebuilds it on demand. PaintBase keeps the primitives
 * below the overlay as an image in device pixels, and each paint draws that image and then the
 * overlay on top. Two flags drive this: m_sceneStale forces a rebuild and m_baseStale forces the
 * image to be painted again. A zoom is stored with the set limits it was made within and is
 * dropped once those limits change.
 */
#include "PlotView.h"

#include "app/CApp.h"
#include "app/views/ImpedancePlotRecords.h"
#include "app/views/SymmetryPlotView.h"
#include "display/common/PlotPalette.h"
#include "display/qt/PlotImage.h"
#include "display/qt/ScenePainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace kivo {

// The paint covers the widget with the base image, so Qt need not erase first; the single-shot
// timer gathers live repaint requests into one.
PlotView::PlotView(CApp& app, QWidget* parent)
    : QWidget(parent)
    , m_app(app) {
    setObjectName(QStringLiteral("plot"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true); // Ctrl-moves without a button
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(200, 150);
    m_liveTimer.setSingleShot(true);
    connect(&m_liveTimer, &QTimer::timeout, this, [this] { update(); });
}

PlotView::Plot PlotView::PlotOfMode() const {
    const AnalyzerMode mode = m_app.State().Mode();
    if (IsImpedanceView(mode) || mode == AnalyzerMode::LinearityTest) {
        return Plot::Impedance;
    }
    if (mode == AnalyzerMode::SymmetryTest) {
        return Plot::Symmetry;
    }
    return mode == AnalyzerMode::Oscilloscope ? Plot::Scope : Plot::Background;
}

bool PlotView::ShowsImpedancePlot() const {
    return PlotOfMode() == Plot::Impedance;
}

// The Background case falls through to the plain scene that BuildScene fills for modes without a
// plot.
const PlotScene& PlotView::Scenes::Shown() const {
    switch (shown) {
    case Plot::Impedance:
        return impedance.scene;
    case Plot::Scope:
        return scope.scene;
    case Plot::Symmetry:
        return symmetry.scene;
    case Plot::Background:
        break;
    }
    return background;
}

// Outside the impedance plot this equals the primitive count, so the whole scene goes into the
// image and nothing is painted over it.
std::size_t PlotView::Scenes::OverlayFirst() const {
    return shown == Plot::Impedance ? impedance.overlayFirst : Shown().primitives.size();
}

// A non-erasing request while the timer runs only marks the scene stale; requests every 20 ms thus
// give one repaint per 100 ms. Erasing stops the timer because update covers it.
void PlotView::Refresh(bool erase) {
    m_sceneStale = true;
    if (erase) {
        m_liveTimer.stop();
        update();
    } else if (!m_liveTimer.isActive()) {
        m_liveTimer.start(kLiveInterval);
    }
}

FrequencyLimits PlotView::SetLimits() const {
    const DisplaySettings& display = m_app.State().display;
    return {display.zMinFrequency, display.zMaxFrequency};
}

// The zoom applies only while the set limits still match the ones it was made within; otherwise
// the plot uses the set limits.
ImpedancePlotInput PlotView::Input(double width, double height) const {
    ImpedancePlotInput input =
        ImpedancePlotInputFor(m_app.State(), m_app.Document(), PlotSurface::Screen, width, height);
    input.previousDivisions = m_previousDivisions;
    if (m_zoom && m_zoomBounds == SetLimits()) {
        input.minFrequency = m_zoom->low;
        input.maxFrequency = m_zoom->high;
    }
    return input;
}

void PlotView::BuildScene(Scenes& scenes, double width, double height, bool live) const {
    scenes.shown = PlotOfMode();
    if (scenes.shown != Plot::Impedance) {
        // Clearing these gives the impedance record nothing to name while another plot is shown.
        scenes.impedance.notesSlot = -1;
        scenes.impedance.topMemory = 0;
    }
    switch (scenes.shown) {
    case Plot::Impedance:
        BuildImpedancePlotScene(Input(width, height), scenes.impedance);
        return;
    case Plot::Scope:
        // Only the live path advances the scope's kept state, so a saved image leaves the
        // on-screen trace unchanged.
        if (live) {
            m_app.Scope().BuildLiveScene(scenes.scope, width, height);
        } else {
            BuildScopeScene(m_app.Scope().SceneInput(PlotSurface::Screen, width, height),
                            scenes.scope);
        }
        return;
    case Plot::Symmetry:
        BuildSymmetryPlotScene(SymmetryPlotInputFor(m_app, PlotSurface::Screen, width, height),
                               scenes.symmetry);
        return;
    case Plot::Background:
        break;
    }
    // The modes without a plot of their own show an empty plot area.
    PlotScene& scene = scenes.background;
    scene.Clear();
    scene.width = width;
    scene.height = height;
    scene.primitives.emplace_back(RectPrimitive{
        {0, 0, width, height}, ColourScheme(m_app.State().display.colorScheme).background, {}});
}

void PlotView::Rebuild() {
    ++m_scenesBuilt;
    if (m_zoom && m_zoomBounds != SetLimits()) {
        m_zoom.reset(); // the limits were set anew
    }
    const PlotScene& scope = m_scenes.scope.scene;
    // While the scope settles, a scope scene already built at the current size is kept instead of
    // rebuilt.
    const bool held = PlotOfMode() == Plot::Scope && m_scenes.shown == Plot::Scope &&
                      m_app.Scope().Settling() && scope.width == width() &&
                      scope.height == height();
    if (!held) {
        BuildScene(m_scenes, width(), height(), true);
    }
    if (ShowsImpedancePlot()) {
        // Fed back through Input into the next impedance build.
        m_previousDivisions = m_scenes.impedance.layout.divisions;
    }
    m_sceneStale = false;
    m_baseStale = true;
}

// The image is in device pixels: 400×300 at a ratio of 1.5 gives 600×450, and it is reallocated
// only when that size changes.
void PlotView::PaintBase() {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
    if (m_base.size() != pixels) {
        m_base = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    m_base.setDevicePixelRatio(ratio); // every scene starts with its background
    PaintSceneOnImage(m_base, m_scenes.Shown(), 0, m_scenes.OverlayFirst());
    m_baseStale = false;
}

// Both steps run lazily, so several Refresh calls before a paint cost a single rebuild.
void PlotView::paintEvent(QPaintEvent* /*event*/) {
    if (m_sceneStale) {
        Rebuild();
    }
    if (m_baseStale) {
        PaintBase();
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_base);
    ScenePainter().Paint(painter, m_scenes.Shown(), m_scenes.OverlayFirst());
}

void PlotView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_sceneStale = true;
}

// Rebuild always marks the image stale; restoring the earlier flag keeps the image unless
// something else was already pending, so only the overlay is painted again.
void PlotView::Click(QPointF position, bool ctrlHeld) {
    if (!ShowsImpedancePlot()) {
        return;
    }
    const MarkerPlacement placement =
        PlaceCursorMarker(Input(width(), height()), {position.x(), position.y(), ctrlHeld});
    if (placement.changes.empty()) {
        return;
    }
    ApplyMarkerChanges(placement.changes, m_app.Document(), m_app.View());
    // Only the markers and readouts change: the image below them stays.
    const bool baseStale = m_baseStale || m_sceneStale;
    Rebuild();
    m_baseStale = baseStale;
    update();
}

void PlotView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Click(event->position(), event->modifiers().testFlag(Qt::ControlModifier));
    }
    QWidget::mousePressEvent(event);
}

// Ctrl moves place markers only in the modes IsImpedanceView accepts; Click still requires the
// impedance plot to be shown.
void PlotView::mouseMoveEvent(QMouseEvent* event) {
    if (event->modifiers().testFlag(Qt::ControlModifier) && IsImpedanceView(m_app.State().Mode())) {
        Click(event->position(), true);
    }
    QWidget::mouseMoveEvent(event);
}

// Only a zoomed plot reacts; a double-click near a curve is left for the marker.
void PlotView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_zoom || !ShowsImpedancePlot()) {
        return;
    }
    const QPointF at = event->position();
    if (!PlaceCursorMarker(Input(width(), height()), {at.x(), at.y(), false}).curveNear) {
        m_zoom.reset();
        Refresh(true);
    }
}

void PlotView::wheelEvent(QWheelEvent* event) {
    const ImpedancePlotLayout& layout = m_scenes.impedance.layout;
    if (!ShowsImpedancePlot() || layout.fHigh <= layout.fLow) {
        return;
    }
    // One notch is 120 units of angle delta, so -240 is two notches the other way.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) {
        return;
    }
    const FrequencyLimits shown{layout.fLow, layout.fHigh};
    const double pointer = layout.frequency.Frequency(event->position().x());
    const FrequencyLimits bounds = SetLimits();
    if (!(bounds.low > 0 && bounds.low < bounds.high)) {
        return; // the plot shows its fallback limits: nothing to zoom within
    }
    const FrequencyLimits zoomed = ZoomFrequencyLimits(shown, pointer, notches, bounds);
    m_zoomBounds = bounds;
    // A zoom that reaches the full set limits is stored as no zoom, which also turns off the
    // double-click reset.
    m_zoom = zoomed == bounds ? std::nullopt : std::optional<FrequencyLimits>(zoomed);
    Refresh(true);
    event->accept();
}

// Builds into local scenes at the requested size, so the view's own scenes and the scope's kept
// state stay as they are.
std::optional<std::string> PlotView::SaveImage(const std::filesystem::path& path, QSize size) {
    Scenes scenes;
    BuildScene(scenes, size.width(), size.height(), false);
    return SavePlotImage(scenes.Shown(), path, m_app.Ui());
}

} // namespace kivo
