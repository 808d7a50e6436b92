#pragma once

#include "display/common/PlotScene.h"

#include <QColor>
#include <QFont>
#include <QPointF>

#include <cstddef>
#include <limits>
#include <vector>

class QImage;
class QPainter;

namespace kivo {

inline QColor ToQColor(Rgb colour) {
    return {colour.red, colour.green, colour.blue};
}

// The font of a scene text: the face with metric-compatible stand-ins where it is not
// installed, at the scene's pixel height.
QFont ToQFont(const FontSpec& wanted);

// What a scene is painted on: pixels at one scene unit per logical pixel (a widget or an image),
// a drawing at one unit per pixel (an SVG file), or a page (a printer, a PDF file).
enum class SceneDevice { Pixels, Drawing, Page };

// Paints display lists with a QPainter whose transform maps scene units onto the device. On
// pixels and drawings, strokes of odd width sit on pixel centres so that grid lines and frames
// stay crisp at any device pixel ratio; on pixels, wide curves are drawn as thin antialiased
// passes around the centre line, which look the same and cost a fraction of a stroked outline.
// Keeps its point buffer between calls, so repaints do not allocate.
class ScenePainter {
public:
    static constexpr std::size_t kEnd = std::numeric_limits<std::size_t>::max();

    explicit ScenePainter(SceneDevice device = SceneDevice::Pixels)
        : m_device(device) {}

    // Moves everything painted by (dx, dy) scene units. Cheaper than the painter's translation,
    // which takes curves off the raster engine's fast path.
    void SetOffset(double dx, double dy) {
        m_dx = dx;
        m_dy = dy;
    }
    // Paints only what reaches the rows [top, bottom) (after the offset) of the device: curves
    // leave out their segments that lie wholly above or below, so that bands painted side by
    // side share the work rather than each doing all of it.
    void SetBand(double top, double bottom) {
        m_bandTop = top;
        m_bandBottom = bottom;
    }

    // Paints primitives [first, end) of the scene as painting the whole scene would paint them,
    // within the clip that the primitives before first leave in effect.
    void Paint(QPainter& painter, const PlotScene& scene, std::size_t first = 0,
               std::size_t end = kEnd);

private:
    void Rect(QPainter& painter, const RectPrimitive& rect);
    void Polyline(QPainter& painter, const PlotScene& scene, const PolylinePrimitive& line);
    void Segments(QPainter& painter, const PlotScene& scene, const SegmentsPrimitive& segments);
    void Text(QPainter& painter, const TextPrimitive& text);
    void Clip(QPainter& painter, const ClipPrimitive& clip) const;
    // Sets the pen and returns the offset that centres it on the pixel grid.
    double UsePen(QPainter& painter, const Pen& pen, double width);
    void CopyPoints(const PlotScene& scene, std::uint32_t first, std::uint32_t count, double dx,
                    double dy);
    // The runs of points [first, end) of the polyline whose segments reach the band.
    void FindRuns(const PlotScene& scene, const PolylinePrimitive& line, double reach);

    SceneDevice m_device;
    double m_dx = 0.0;
    double m_dy = 0.0;
    double m_bandTop = -std::numeric_limits<double>::infinity();
    double m_bandBottom = std::numeric_limits<double>::infinity();
    std::vector<QPointF> m_points;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_runs;
};

// Paints primitives [first, end) of the scene on an image of one scene unit per logical pixel.
// Long runs of curves are painted in horizontal bands on the shared worker pool, by default one
// band per thread of the pool (texts always on the calling thread); the pixels are those of a
// ScenePainter on one thread.
void PaintSceneOnImage(QImage& image, const PlotScene& scene, std::size_t first = 0,
                       std::size_t end = ScenePainter::kEnd, int bands = 0);

} // namespace kivo
