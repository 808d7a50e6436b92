#pragma once

#include "ReportPageInput.h"

#include <array>
#include <string>
#include <vector>

// The texts of a printed page's notes, parameter and oscilloscope blocks. Pure; any thread.
namespace kivo::report {

// A printed number: RoundForDisplay with the display digits (3 to 5; others are taken as the
// nearest), written "%1.3g", "%1.4g" or "%1.5g" by the digits, with as many more digits as a
// larger value needs to be written without an exponent.
std::string Number(double value, int displayDigits);

// "Workbench Notes:" for slot 0, "Memory 1 Notes:" .. "Memory 20 Notes:".
std::string NotesHeading(int slot);

// The one-line legend of a record when more than two records are shown: the manufacturer with
// ", ", "Model: <model> : ", "f(s) = <v> Hz", ", Q(ts) = <v>", then ", V(as) = <v> liters  (<v>
// ft^3)", or without V(as) ", R(e) = <v> Ohms"; each part only when its value is set.
std::string LegendLine(const ReportRecord& record, int displayDigits);

// The three parameter columns of a record when one or two records are shown, one entry per line:
//   1: Manufacturer, f(s), Q(ts), V(as) in liters and cubic feet, SPL 1W/1m, Nominal Diam.
//   2: Model, R(e), Q(es), Piston Diam., SPL 2.83 Vrms, C(ms) in mm/N
//   3: Z(max), L(e) at 10kHz or 1kHz, Q(ms), BL, n(0) in %, M(ms) in grams
// A line is left out when its printed value is 0 or its text empty; both diameter lines are
// written when either diameter or V(as) is set.
std::array<std::vector<std::string>, 3> ParameterColumns(const ReportRecord& record,
                                                         int displayDigits, bool leAt10k);

// "Oscilliscope Settings: \t\tVolts per division = %5.3f\t\tmSec per division = <ms> \r\n\r\n".
// The time base is written "%5.3g", which is "%5.0f" for whole milliseconds and keeps the time
// bases below 1 ms from printing as 0 or 1.
std::string ScopeSettingsText(double voltsPerDivision, double msPerDivision);

} // namespace kivo::report
