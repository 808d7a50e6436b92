#pragma once

#include "display/common/PlotScene.h"
#include "production/StatisticsJson.h"
#include "production/UnitRecord.h"

#include <string>
#include <vector>

namespace kivo {

// The printable area of an A4 page with 10 mm margins, in points: the batch report's scene units.
inline constexpr double kBatchPageWidth = 538.6;
inline constexpr double kBatchPageHeight = 785.2;

// The pages of a batch report of records (in the order tested): a first page with the scope, the
// yields and a table of every parameter's figures, then pages of three parameters each, each
// with its histogram (and limits) beside its run chart (mean, three-sigma lines, limits and
// points that break a run rule). Charts cover the parameters the plan limits, or every
// parameter when it limits none. generated names when the report was made. Pure.
std::vector<PlotScene> BuildBatchReportPages(const std::vector<production::UnitRecord>& records,
                                             const production::StatisticsScope& scope,
                                             const std::string& generated);

} // namespace kivo
