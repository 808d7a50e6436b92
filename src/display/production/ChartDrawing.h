#pragma once

#include "display/common/PlotScene.h"

#include <string>
#include <vector>

namespace kivo::chart {

// Small helpers that append primitives to a scene, for the production charts and pages.
void Line(PlotScene& scene, PointF from, PointF to, const Pen& pen);
void Polyline(PlotScene& scene, const std::vector<PointF>& points, const Pen& pen);
void Box(PlotScene& scene, const RectF& rect, std::optional<Rgb> fill, std::optional<Pen> outline);
void Text(PlotScene& scene, PointF anchor, std::string text, const FontSpec& font, Rgb colour,
          TextAlign align = TextAlign::Left);

// Round values from low to high at steps of 1, 2 or 5 times a power of ten, at most maxCount of
// them (at least two for a span above zero). Pure.
std::vector<double> NiceTicks(double low, double high, int maxCount);

// A value as an axis label: at most four significant digits, no trailing zeros.
std::string TickLabel(double value);

} // namespace kivo::chart
