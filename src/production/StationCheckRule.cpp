/*
 * Decides from a station's latest reference check whether it may test by a plan, checking in order
 * for no check, a failed check, too many units and too old a check; the first that applies gives
 * the message.
 */
#include "StationCheckRule.h"

#include <cstdio>

namespace kivo::production {

std::optional<std::string> StationCheckRefusal(const StationCheck& check,
                                               const std::optional<LastStationCheck>& last,
                                               UtcTime now) {
    const std::string test = "Test the reference unit " + check.reference + " first: ";
    if (!last) {
        return test + "this station has not checked it yet.";
    }
    if (!last->passed) {
        return test + "its last check on this station failed.";
    }
    // A zero limit turns this test off; with everyUnits 500, the next unit is refused once 500
    // have been tested.
    if (check.everyUnits > 0 && last->unitsSince >= check.everyUnits) {
        return test + std::to_string(last->unitsSince) + " units have been tested since its check.";
    }
    // Age in fractional hours: 9.5 hours against everyHours 8 gives "its check is 9.5 hours old."
    const double hours = std::chrono::duration<double, std::ratio<3600>>(now - last->at).count();
    if (check.everyHours > 0 && hours >= check.everyHours) {
        char text[96];
        std::snprintf(text, sizeof text, "its check is %.1f hours old.", hours);
        return test + text;
    }
    return std::nullopt;
}

} // namespace kivo::production
