#pragma once

#include "TestPlan.h"
#include "UtcTime.h"

#include <optional>
#include <string>

namespace kivo::production {

// The station's latest check of its reference unit by a plan, and the units tested since.
struct LastStationCheck {
    bool passed = false;
    UtcTime at;
    int unitsSince = 0;
};

// Why the station may not test units by the plan now, or nothing when it may: it needs a passed
// check of the plan's reference unit, fewer than everyUnits units and less than everyHours hours
// old. Pure.
std::optional<std::string> StationCheckRefusal(const StationCheck& check,
                                               const std::optional<LastStationCheck>& last,
                                               UtcTime now);

} // namespace kivo::production
