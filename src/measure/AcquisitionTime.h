#pragma once

#include <ctime>
#include <string>

namespace kivo {

// The acquisition time of a measurement as records carry it, for example
// "Sunday, 13Dec2026, 9:05 PM": weekday, day, month, year, hour 1 to 12, minutes.
std::string FormatAcquisitionTime(const std::tm& time);
std::string CurrentAcquisitionTime();

} // namespace kivo
