#pragma once

#include "sim/Population.h"

#include <optional>
#include <string>
#include <vector>

namespace kivo::cli {

class CliSession;

// "production --plan PLAN.json --serial SERIAL ...": tests one unit, prints its JSON and returns
// the exit status: 0 for a pass, 3 for a fail, 1 when no verdict was reached, 2 for a usage
// error.
int Production(CliSession& session, std::vector<std::string> args,
               std::optional<sim::Population> line);

inline constexpr int kFailedUnitStatus = 3;

} // namespace kivo::cli
