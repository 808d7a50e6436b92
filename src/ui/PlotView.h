#pragma once

#include "display/plot/FrequencyZoom.h"
#include "display/plot/ImpedancePlotScene.h"
#include "display/scope/ScopeScene.h"
#include "display/symmetry/SymmetryPlotScene.h"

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

    // The impedance plot as last painted: what the status pane and the notes box name (no record
    // in the other modes).
    const ImpedancePlotScene& Scene() const { return m_scenes.impedance; }
    // The oscilloscope as last painted in its mode.
    const ScopeScene& Scope() const { return m_scenes.scope; }
    // The Symmetry plot as last painted in its mode.
    const SymmetryPlotScene& Symmetry() const { return m_scenes.symmetry; }
    // How many scenes the view has built: one more once a requested repaint has rebuilt it.
    int ScenesBuilt() const { return m_scenesBuilt; }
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
    // Which plot the current mode shows.
    enum class Plot { Impedance, Scope, Symmetry, Background };
    // The plots' scenes: each mode builds into its own, and the view paints the one shown.
    struct Scenes {
        Plot shown = Plot::Background;
        ImpedancePlotScene impedance;
        ScopeScene scope;
        SymmetryPlotScene symmetry;
        PlotScene background;
        const PlotScene& Shown() const;
        std::size_t OverlayFirst() const; // primitives from here on are painted over the image
    };

    Plot PlotOfMode() const;
    ImpedancePlotInput Input(double width, double height) const;
    FrequencyLimits SetLimits() const;
    // live: the view's own repaint, which also moves on what the plot keeps between repaints
    // (the scope's DC estimate and trace start); an image saved builds without it.
    void BuildScene(Scenes& scenes, double width, double height, bool live) const;
    void Rebuild();
    void PaintBase();
    void Click(QPointF position, bool ctrlHeld);

    CApp& m_app;
    Scenes m_scenes;
    QImage m_base;            // the scene's primitives before its overlay
    bool m_sceneStale = true; // the state or the document changed
    bool m_baseStale = true;  // the image no longer shows the scene
    int m_scenesBuilt = 0;
    int m_previousDivisions = 10;
    std::optional<FrequencyLimits> m_zoom;
    FrequencyLimits m_zoomBounds; // the set limits the zoom was made within
    QTimer m_liveTimer;
};

} // namespace kivo
