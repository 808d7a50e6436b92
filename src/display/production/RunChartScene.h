#pragma once

#include "display/common/PlotScene.h"
#include "production/ControlChart.h"

#include <string>
#include <vector>

namespace kivo {

// The geometry of a run chart drawn in area: the plot rectangle, the value range it shows (every
// value, the three-sigma lines and the limits, with a margin), the height of the centre line, of
// the control lines and of the limits, the trace (at most two points per column of a scene unit:
// a column's lowest and highest value in the order they came) and the points that break a run
// rule. Pure.
struct RunChartLayout {
    RectF plot;
    double low = 0.0;
    double high = 1.0;
    double meanY = 0.0;
    std::vector<double> controlY; // lower, upper
    std::vector<double> limitY;   // lower, upper
    std::vector<PointF> trace;
    std::vector<PointF> flagged;
};
RunChartLayout LayOutRunChart(const RectF& area, const production::RunChart& chart);

// Appends the run chart: title, frame, the limits in red, the mean in green, the three-sigma
// lines dotted in orange, the trace, and a red square on each point that breaks a run rule.
void AddRunChart(PlotScene& scene, const RectF& area, const production::RunChart& chart,
                 const std::string& title);

} // namespace kivo
