/*
 * Turns a sweep's DC voltage into a wait before the next sweep. The owed time grows with the
 * square of the voltage, is truncated to whole seconds, and is spelled out as a heading plus one
 * countdown and status text per second.
 */
#include "SymmetryCoolDown.h"

#include "LargeSignalTexts.h"
#include "platform/Printf.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kivo::symmetry {

double OwedCoolTime(double maxCoolTime, double vout, double maxAllowedDc) {
    if (maxAllowedDc == 0.0) {
        return 0.0;
    }
    // maxCoolTime 60, vout 5 and maxAllowedDc 10 give 60 x 25 / 100 = 15 s. A negative vout owes
    // the same as a positive one.
    return maxCoolTime * vout * vout / (maxAllowedDc * maxAllowedDc);
}

int CoolDownSeconds(double owedSeconds) {
    // Also keeps a non-number or an absurd value from reaching the integer conversion.
    if (!(owedSeconds >= 1.0)) {
        return 0;
    }
    // 2.9 owed seconds become 2. The cap keeps the value within int range.
    return static_cast<int>(std::trunc(std::min(owedSeconds, 1e9)));
}

std::string CoolDownHeading(int seconds) {
    return Printf(text::CoolWaitFormat, seconds);
}

std::vector<CoolDownSecond> CoolDownSchedule(int seconds) {
    std::vector<CoolDownSecond> schedule;
    // A wait of 0 or fewer seconds gives an empty schedule. For 3 seconds the countdown lines read
    // 3, 2, then the ready text, while the status texts count 2, 1, 0.
    for (int remaining = seconds; remaining >= 1; --remaining) {
        CoolDownSecond second;
        second.countdownLine = remaining == 1 ? std::string(text::ReadyForNextSweep)
                                              : Printf(text::CoolCountdownFormat, remaining);
        second.statusText = Printf(text::CoolStatusFormat, remaining - 1);
        schedule.push_back(std::move(second));
    }
    return schedule;
}

} // namespace kivo::symmetry
