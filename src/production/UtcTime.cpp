/*
 * Formats and parses UTC timestamps at millisecond precision as text ending in Z. FormatUtc splits
 * the time into whole seconds and a millisecond remainder. ParseUtc tries three text forms in
 * turn, then checks the date and clock fields before building the time point.
 */
#include "UtcTime.h"

#include <cstdio>
#include <ctime>

namespace kivo::production {

std::string FormatUtc(UtcTime time) {
    // floor, unlike truncation, keeps the remainder between 0 and 999 ms even before 1970. For
    // example, 17:05:09.123 gives 17:05:09 and a remainder of 123.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    const auto millis = (time - seconds).count();
    const std::time_t t = std::chrono::system_clock::to_time_t(seconds);
    std::tm tm{};
    // gmtime_r is the POSIX reentrant form; it writes into the local tm instead of a shared
    // buffer.
    gmtime_r(&t, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(millis));
    return text;
}

std::optional<UtcTime> ParseUtc(std::string_view text) {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millis = 0;
    char tail = 0;
    const std::string s(text);
    int consumed = 0;
    // %n stores how many characters were consumed, and requiring that count to equal the text
    // length rejects trailing text. The size check keeps a longer timestamp out of the date-only
    // branch.
    if (s.size() == 10 &&
        std::sscanf(s.c_str(), "%4d-%2u-%2u%n", &year, &month, &day, &consumed) == 3 &&
        consumed == 10) {
        // a date alone
    } else if (std::sscanf(s.c_str(), "%4d-%2u-%2uT%2d:%2d:%2d.%3d%c%n", &year, &month, &day, &hour,
                           &minute, &second, &millis, &tail, &consumed) == 8 &&
               tail == 'Z' && consumed == static_cast<int>(s.size())) {
    } else if (std::sscanf(s.c_str(), "%4d-%2u-%2uT%2d:%2d:%2d%c%n", &year, &month, &day, &hour,
                           &minute, &second, &tail, &consumed) == 7 &&
               tail == 'Z' && consumed == static_cast<int>(s.size())) {
        // The form without a fraction lands on the whole second.
        millis = 0;
    } else {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                           std::chrono::day(day)};
    // ok() rejects impossible dates such as February 30. A second of 60 is accepted to allow for a
    // leap second.
    if (!date.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 60 || millis < 0) {
        return std::nullopt;
    }
    // A date-only text leaves hour, minute and second at zero, so it gives midnight UTC.
    return UtcTime(std::chrono::sys_days(date)) + std::chrono::hours(hour) +
           std::chrono::minutes(minute) + std::chrono::seconds(second) +
           std::chrono::milliseconds(millis);
}

} // namespace kivo::production
