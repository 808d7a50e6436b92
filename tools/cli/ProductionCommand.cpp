/*
 * Runs the production command: it parses the request, checks the report name before any testing,
 * runs the production line on the session and maps the outcome to an exit status.
 */
#include "ProductionCommand.h"

#include "CliSession.h"
#include "OutputNames.h"
#include "script/ProductionLine.h"

#include <iostream>

namespace kivo::cli {

int Production(CliSession& session, std::vector<std::string> args,
               std::optional<sim::Population> line) {
    auto parsed = script::ParseProductionRequest(std::move(args));
    if (const auto* usage = std::get_if<std::string>(&parsed)) {
        std::cerr << "kivo-la-cli: " << *usage << '\n';
        // A usage error returns 2 before anything is measured; an unusable report name, below,
        // does the same.
        return 2;
    }
    const script::ProductionRequest& request = std::get<script::ProductionRequest>(parsed);
    if (!request.report.empty() && !UsableReportName(session, request.report.string())) {
        return 2;
    }
    script::ProductionLine production(session);
    production.SetSimulatedLine(std::move(line));
    const script::ProductionOutcome outcome = production.Run(request);
    // Standard output gets the outcome's JSON even when an error is also reported.
    std::cout << outcome.json;
    if (!outcome.error.empty()) {
        std::cerr << "kivo-la-cli: " << outcome.error << '\n';
    }
    switch (outcome.status) {
    case script::ProductionStatus::Passed:
        return 0;
    case script::ProductionStatus::Failed:
        return kFailedUnitStatus;
    // Any status other than a pass or a fail exits with 1.
    default:
        return 1;
    }
}

} // namespace kivo::cli
