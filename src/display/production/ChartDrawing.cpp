/*
 * Appends primitives to a PlotScene and picks axis ticks. Line and Polyline copy their points to
 * the end of the scene's shared point array. They record the start index and count, so each
 * primitive refers to its run of points by position.
 */
#include "ChartDrawing.h"

#include <cmath>
#include <cstdio>

namespace kivo::chart {

void Line(PlotScene& scene, PointF from, PointF to, const Pen& pen) {
    const auto first = static_cast<std::uint32_t>(scene.points.size());
    scene.points.push_back(from);
    scene.points.push_back(to);
    scene.primitives.emplace_back(SegmentsPrimitive{first, 2, pen});
}

void Polyline(PlotScene& scene, const std::vector<PointF>& points, const Pen& pen) {
    if (points.size() < 2) {
        // Fewer than two points draw nothing.
        return;
    }
    const auto first = static_cast<std::uint32_t>(scene.points.size());
    scene.points.insert(scene.points.end(), points.begin(), points.end());
    scene.primitives.emplace_back(
        PolylinePrimitive{first, static_cast<std::uint32_t>(points.size()), pen});
}

void Box(PlotScene& scene, const RectF& rect, std::optional<Rgb> fill, std::optional<Pen> outline) {
    scene.primitives.emplace_back(RectPrimitive{rect, fill, outline});
}

void Text(PlotScene& scene, PointF anchor, std::string text, const FontSpec& font, Rgb colour,
          TextAlign align) {
    scene.primitives.emplace_back(
        TextPrimitive{anchor, std::move(text), font, colour, align, TextDirection::Horizontal});
}

std::vector<double> NiceTicks(double low, double high, int maxCount) {
    std::vector<double> ticks;
    // An empty, reversed or non-finite span, or a maxCount below two, gives no ticks.
    if (!(high > low) || maxCount < 2 || !std::isfinite(low) || !std::isfinite(high)) {
        return ticks;
    }
    const double rough = (high - low) / (maxCount - 1);
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    double step = decade * 10;
    // For 0 to 7 with maxCount 5, rough is 1.75 and decade is 1. Factor 2 is the first to reach
    // rough, so the step is 2 and the ticks are 0, 2, 4 and 6.
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (decade * factor >= rough * (1 - 1e-9)) { // rough may sit a rounding above a step
            step = decade * factor;
            break;
        }
    }
    for (double k = std::ceil(low / step); k * step <= high + step * 1e-9; k += 1) {
        // Multiplying the count keeps the ticks exact multiples of the step.
        ticks.push_back(std::abs(k * step) < step * 1e-9 ? 0.0 : k * step);
    }
    return ticks;
}

std::string TickLabel(double value) {
    char text[32];
    // 25000 prints as "2.5e+04", since %g switches to exponent form once the exponent reaches
    // four.
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

} // namespace kivo::chart
