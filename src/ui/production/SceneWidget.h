#pragma once

#include "display/common/PlotScene.h"

#include <QWidget>

#include <functional>

namespace kivo {

// Paints a scene that the pure layer builds for the widget's size. The scene is built zoom times
// smaller than the widget and painted zoom times larger, so that charts laid out in printed
// points read well on a screen.
class SceneWidget final : public QWidget {
public:
    using Builder = std::function<PlotScene(double width, double height)>;

    SceneWidget(Builder builder, double zoom, QWidget* parent);

    // The scene as the widget paints it now.
    PlotScene Scene() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Builder m_builder;
    double m_zoom;
};

} // namespace kivo
