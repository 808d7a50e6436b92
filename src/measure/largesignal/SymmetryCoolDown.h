#pragma once

#include <string>
#include <vector>

// The cool-down between Symmetry sweeps: a sweep at the full allowed DC earns the whole maximum
// cool time before the next sweep, a 0 V sweep nothing. Pure functions; any thread.
namespace kivo::symmetry {

// Seconds owed after a sweep at vout volts: maxCoolTime x vout^2 / maxAllowedDc^2.
// 0 when maxAllowedDc is 0.
double OwedCoolTime(double maxCoolTime, double vout, double maxAllowedDc);

// The whole seconds actually waited for an owed time; 0 below one second.
int CoolDownSeconds(double owedSeconds);

// What the progress dialog and the status pane show during one second of the wait.
struct CoolDownSecond {
    std::string countdownLine; // the dialog's third line, shown before the second is waited
    std::string statusText;    // the status pane, after the second has passed
};

// The dialog's second line for a wait of the given seconds.
std::string CoolDownHeading(int seconds);
// One entry per second of the wait, in order; the last reads "Ready for the next sweep.".
std::vector<CoolDownSecond> CoolDownSchedule(int seconds);

} // namespace kivo::symmetry
