/*
 * Builds its scene from the stored builder at the widget size divided by zoom, and paints it over
 * the whole widget rectangle.
 */
#include "SceneWidget.h"

#include "display/qt/BatchReportPdf.h"

#include <QPainter>

namespace kivo {

SceneWidget::SceneWidget(Builder builder, double zoom, QWidget* parent)
    : QWidget(parent)
    , m_builder(std::move(builder))
    , m_zoom(zoom) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PlotScene SceneWidget::Scene() const {
    // For example, a 1600 by 800 widget with zoom 1.6 builds a 1000 by 500 scene.
    return m_builder(width() / m_zoom, height() / m_zoom);
}

void SceneWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintChartScene(painter, Scene(), QRectF(rect()));
}

} // namespace kivo
