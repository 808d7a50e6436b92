#pragma once

#include "display/common/PlotScene.h"
#include "production/ControlChart.h"

#include <string>

namespace kivo {

// The geometry of a histogram drawn in area: the plot rectangle inside the labels, the bar of
// each bin and where each limit's line stands. Pure.
struct HistogramLayout {
    RectF plot;
    std::vector<RectF> bars;
    std::vector<double> limitX; // the lower limit's, then the upper's
    int highestCount = 0;
};
HistogramLayout LayOutHistogram(const RectF& area, const production::Histogram& histogram);

// Appends the histogram to scene: title above, bars, the limits as red lines marked LSL and USL,
// value ticks below and the highest count at the left.
void AddHistogram(PlotScene& scene, const RectF& area, const production::Histogram& histogram,
                  const std::string& title);

} // namespace kivo
