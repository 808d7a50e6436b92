#pragma once

#include "display/common/PlotScene.h"
#include "production/BatchStatistics.h"

#include <string>

namespace kivo {

// One parameter of a plan as the statistics window shows it.
struct StatisticsViewInput {
    std::string plan;
    production::ParameterSeries series;
    production::ParameterStatistics statistics;
    production::YieldStatistics yield;
};

// Where the parts go on a surface of width x height scene units: two lines of figures on top,
// the histogram at the left, the run chart taking the rest of the width.
struct StatisticsViewLayout {
    RectF figures;
    RectF histogram;
    RectF runChart;
};
StatisticsViewLayout LayOutStatisticsView(double width, double height);

// The figures' two lines: the parameter's count, mean, spread, limits and capability, then the
// plan's yields. Pure.
std::vector<std::string> StatisticsFigureLines(const StatisticsViewInput& input);

// The view in scene units of a printed point (the batch report's charts), width x height of them;
// a painter scales it to the window. Pure.
PlotScene BuildStatisticsView(const StatisticsViewInput& input, double width, double height);

} // namespace kivo
