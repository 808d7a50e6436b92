/*
 * Formats a broken-down local time as the acquisition-time text records carry, and reads the
 * current moment through localtime_r for it.
 */
#include "AcquisitionTime.h"

#include <array>
#include <cstdio>

namespace kivo {

std::string FormatAcquisitionTime(const std::tm& time) {
    static constexpr std::array<const char*, 7> kWeekdays = {
        "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static constexpr std::array<const char*, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Hours 0 and 12 both show as 12, so 0:05 reads 12:05 AM and 12:05 reads 12:05 PM.
    const int hour = time.tm_hour % 12 == 0 ? 12 : time.tm_hour % 12;
    // Noon to midnight is PM; from 12:00 on, not only after 13:00.
    const char* half = time.tm_hour >= 12 ? "PM" : "AM";
    char text[96];
    // The minutes' precision of 2 pads them to two digits (5 becomes 05); the modulo keeps
    // non-negative weekday and month fields within the tables.
    std::snprintf(text, sizeof text, "%s, %1.0d%3s%1.0d, %1.0d:%1.2d %2s",
                  kWeekdays[static_cast<std::size_t>(time.tm_wday % 7)], time.tm_mday,
                  kMonths[static_cast<std::size_t>(time.tm_mon % 12)], time.tm_year + 1900, hour,
                  time.tm_min, half);
    return text;
}

std::string CurrentAcquisitionTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FormatAcquisitionTime(local);
}

} // namespace kivo
