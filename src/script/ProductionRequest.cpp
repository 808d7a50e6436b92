/*
 * Turns the words after "production" into a ProductionRequest, or into an error message that
 * quotes the usage line. Options come as name–value pairs, --plan and --serial are required, and a
 * missing station takes the machine's host name.
 */
#include "ProductionRequest.h"

#include <unistd.h>

#include <array>

namespace kivo::script {

const char* const kProductionUsage =
    "production --plan PLAN.json --serial SERIAL [--operator NAME] [--station NAME] [--lot LOT] "
    "[--results URL] [--report OUT.pdf]";

namespace {

std::string HostName() {
    std::array<char, 256> name{};
    // At most 255 bytes are written, leaving the last byte zero, so the name ends even when cut
    // short; a failed call or an empty name gives "station".
    if (gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') {
        return "station";
    }
    return name.data();
}

} // namespace

std::variant<ProductionRequest, std::string>
ParseProductionRequest(std::vector<std::string> arguments) {
    ProductionRequest request;
    std::string plan;
    std::string report;
    const std::pair<const char*, std::string*> options[] = {{"--plan", &plan},
                                                            {"--serial", &request.serial},
                                                            {"--operator", &request.operatorName},
                                                            {"--station", &request.station},
                                                            {"--lot", &request.lot},
                                                            {"--results", &request.results},
                                                            {"--report", &report}};
    // Steps in pairs, so every option must be followed by its value, as in "--serial A1 --plan
    // p.json".
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        std::string* value = nullptr;
        // An option given twice keeps its last value.
        for (const auto& [name, target] : options) {
            if (arguments[i] == name) {
                value = target;
            }
        }
        if (value == nullptr) {
            return "unexpected argument " + arguments[i] + " (" + kProductionUsage + ")";
        }
        // An option at the very end with no value after it.
        if (i + 1 >= arguments.size()) {
            return arguments[i] + " needs a value";
        }
        *value = arguments[i + 1];
    }
    if (plan.empty() || request.serial.empty()) {
        return std::string("a production test needs --plan and --serial (") + kProductionUsage +
               ")";
    }
    request.plan = plan;
    request.report = report;
    if (request.station.empty()) {
        request.station = HostName();
    }
    return request;
}

} // namespace kivo::script
