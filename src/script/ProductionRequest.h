#pragma once

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace kivo::script {

// One unit to test: "production --plan PLAN.json --serial SERIAL [--operator NAME]
// [--station NAME] [--lot LOT] [--results URL] [--report OUT.pdf]".
struct ProductionRequest {
    std::filesystem::path plan;
    std::string serial;
    std::string operatorName;
    // The machine's host name when not given.
    std::string station;
    std::string lot;
    // The setting Production/Results when empty, and the default SQLite file when that is empty.
    std::string results;
    std::filesystem::path report;
};

// The request the arguments give, or why they give none (a usage error).
std::variant<ProductionRequest, std::string>
ParseProductionRequest(std::vector<std::string> arguments);

extern const char* const kProductionUsage;

} // namespace kivo::script
