#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kivo {

// What production mode knows of the station before the next unit.
struct ProductionStatusInput {
    std::string planName; // empty: no plan chosen
    int planVersion = 0;
    int maxRetests = 0;
    std::string stationCheckReference; // empty: the plan names no reference unit
    std::optional<std::string> stationCheckRefusal;
    int waiting = 0;     // records in the spool
    std::string problem; // why the plan or the database could not be read
};

// One row of the status table; warning rows are shown so that they catch the eye.
struct StatusRow {
    std::string label;
    std::string text;
    bool warning = false;
    bool operator==(const StatusRow&) const = default;
};

// The rows: plan, retests allowed, station check, records waiting. Pure.
std::vector<StatusRow> ProductionStatusRows(const ProductionStatusInput& input);

// Whether the station may start a unit that is not its reference unit.
bool StationMayTest(const ProductionStatusInput& input);

} // namespace kivo
