#pragma once

#include "BatchStatistics.h"

#include <string>

namespace kivo::production {

// What the statistics cover, as the output names it.
struct StatisticsScope {
    std::string plan;
    std::string since; // empty: from the first record
    std::string station;
    std::string lot;
};

// The figures as one JSON object: "plan", "since", "station", "lot", "yield" {serials, tests,
// retests, firstPassed, finalPassed, marginal, firstPassYield, finalYield, retestShare} and
// "parameters", one object per parameter {name, count, mean, sd, min, max, limit, cp, cpk,
// capable, judgement}. judgement is "capable", "not capable", "too few units" or "no limit".
// Figures that are not numbers are null.
std::string BatchStatisticsJson(const BatchStatistics& statistics, const StatisticsScope& scope);

// The judgement above.
const char* CapabilityJudgement(const ParameterStatistics& statistics);

} // namespace kivo::production
