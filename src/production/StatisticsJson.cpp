/*
 * Turns batch statistics into indented JSON. ordered_json keeps keys in insertion order, so fields
 * appear in the order written here. Figure and TextOrNull map values that cannot be shown, such as
 * non-finite numbers and empty scope texts, to null, so a reader finds no value rather than NaN or
 * an empty string.
 */
#include "StatisticsJson.h"

#include <nlohmann/json.hpp>

namespace kivo::production {
namespace {

using Json = nlohmann::ordered_json;

Json Figure(double value) {
    return std::isfinite(value) ? Json(value) : Json();
}

Json TextOrNull(const std::string& text) {
    return text.empty() ? Json() : Json(text);
}

} // namespace

// Order matters: a parameter without a limit is "no limit" even when too few units were measured,
// and capable is consulted only once both other cases are ruled out.
const char* CapabilityJudgement(const ParameterStatistics& s) {
    if (!s.limit) {
        return "no limit";
    }
    if (s.tooFew) {
        return "too few units";
    }
    return s.capable ? "capable" : "not capable";
}

std::string BatchStatisticsJson(const BatchStatistics& statistics, const StatisticsScope& scope) {
    const YieldStatistics& y = statistics.yield;
    Json root;
    root["plan"] = scope.plan;
    root["since"] = TextOrNull(scope.since);
    root["station"] = TextOrNull(scope.station);
    root["lot"] = TextOrNull(scope.lot);
    root["yield"] = {{"serials", y.serials},
                     {"tests", y.tests},
                     {"retests", y.retests},
                     {"firstPassed", y.firstPassed},
                     {"finalPassed", y.finalPassed},
                     {"marginal", y.marginal},
                     {"firstPassYield", Figure(y.firstPassYield)},
                     {"finalYield", Figure(y.finalYield)},
                     {"retestShare", Figure(y.retestShare)}};
    Json parameters = Json::array();
    for (const ParameterStatistics& s : statistics.parameters) {
        // The limit is written as a two-element array [min, max], or null when the parameter has
        // none; capable is written as stored even without a limit.
        parameters.push_back(
            {{"name", s.name},
             {"count", s.count},
             {"mean", Figure(s.mean)},
             {"sd", Figure(s.standardDeviation)},
             {"min", Figure(s.min)},
             {"max", Figure(s.max)},
             {"limit", s.limit ? Json::array({s.limit->min, s.limit->max}) : Json()},
             {"cp", Figure(s.cp)},
             {"cpk", Figure(s.cpk)},
             {"capable", s.capable},
             {"judgement", CapabilityJudgement(s)}});
    }
    root["parameters"] = parameters;
    // Two-space indent and a final newline, so the text ends as a complete line.
    return root.dump(2) + "\n";
}

} // namespace kivo::production
