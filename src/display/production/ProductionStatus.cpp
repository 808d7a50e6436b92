/*
 * Builds the station's status table and the go/no-go test from one ProductionStatusInput. Both
 * follow the same precedence: a read problem first, then a missing plan, then a refused station
 * check.
 */
#include "ProductionStatus.h"

namespace kivo {

std::vector<StatusRow> ProductionStatusRows(const ProductionStatusInput& in) {
    std::vector<StatusRow> rows;
    // A problem or a missing plan gives a single warning row and ends the table there.
    if (!in.problem.empty()) {
        rows.push_back({"Plan", in.problem, true});
        return rows;
    }
    if (in.planName.empty()) {
        rows.push_back({"Plan", "none chosen: open a plan to test units", true});
        return rows;
    }
    rows.push_back({"Plan", in.planName + " version " + std::to_string(in.planVersion), false});
    rows.push_back({"Retests allowed", std::to_string(in.maxRetests), false});
    if (in.stationCheckReference.empty()) {
        rows.push_back({"Station check", "not required by the plan", false});
    } else if (in.stationCheckRefusal) {
        rows.push_back({"Station check",
                        "needed: test the reference unit " + in.stationCheckReference + " first",
                        true});
    } else {
        rows.push_back(
            {"Station check", "passed (reference unit " + in.stationCheckReference + ")", false});
    }
    // Zero waiting shows "none". Any positive count is a warning, so 3 reads "3 for the server".
    rows.push_back(
        {"Records waiting",
         in.waiting == 0 ? std::string("none") : std::to_string(in.waiting) + " for the server",
         in.waiting > 0});
    return rows;
}

bool StationMayTest(const ProductionStatusInput& in) {
    // A plan without a reference unit does not block testing; only a recorded refusal does.
    return in.problem.empty() && !in.planName.empty() && !in.stationCheckRefusal;
}

} // namespace kivo
