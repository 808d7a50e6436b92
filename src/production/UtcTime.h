#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kivo::production {

using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;

// "2026-12-13T17:05:09.123Z": the form records keep, which sorts as text in time order.
std::string FormatUtc(UtcTime time);
// Reads that form, or a date alone ("2026-12-13", midnight UTC) or a time without its
// milliseconds; nothing for anything else.
std::optional<UtcTime> ParseUtc(std::string_view text);

} // namespace kivo::production
