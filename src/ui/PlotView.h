#pragma once

#include "display/pure/FrequencyZoom.h"
#include "display/pure/ImpedancePlotScene.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <string>

namespace kivo {

class CApp;

// The view: every plot of the instrument, painted from the display lists of the pure layer.
// The part of the plot below the cursor markers is kept as an image, so a click that only moves
// a marker repaints the markers alone. Mouse: a click places or removes the cursor marker (with
// Ctrl held in the impedance modes the marker follows the pointer), the wheel zooms the
// frequency axis around the pointer within the set limits, and a double-click away from the
// curves goes back to the set limits.
class PlotView final : public QWidget {
public:
    PlotView(CApp& app, QWidget* parent);

    // The core asked for a repaint. Erasing requests repaint at once; the others, which come
    // with every block while the input runs, at most every kLiveInterval.
    void Refresh(bool erase);

    // The plot as last painted: what the status pane and the notes box name.
    const ImpedancePlotScene& Scene() const { return m_scene; }
    std::optional<FrequencyLimits> Zoom() const { return m_zoom; }
    // Whether the view shows the impedance plot in the current mode.
    bool ShowsImpedancePlot() const;

    // Writes the plot as shown, built at size (logical pixels), as a PNG or SVG file.
    std::optional<std::string> SaveImage(const std::filesystem::path& path, QSize size);

    static constexpr int kLiveInterval = 100; // ms

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    ImpedancePlotInput Input(double width, double height) const;
    FrequencyLimits SetLimits() const;
    void BuildScene(ImpedancePlotScene& scene, double width, double height) const;
    void Rebuild();
    void PaintBase();
    void Click(QPointF position, bool ctrlHeld);

    CApp& m_app;
    ImpedancePlotScene m_scene;
    QImage m_base;            // the scene's primitives before its overlay
    bool m_sceneStale = true; // the state or the document changed
    bool m_baseStale = true;  // the image no longer shows the scene
    int m_previousDivisions = 10;
    std::optional<FrequencyLimits> m_zoom;
    FrequencyLimits m_zoomBounds; // the set limits the zoom was made within
    QTimer m_liveTimer;
};

} // namespace kivo
