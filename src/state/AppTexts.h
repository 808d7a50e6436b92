#pragma once

#include <string_view>

// Fixed texts that the application core shows.
namespace kivo::text {

inline constexpr std::string_view Ready = "Ready";
inline constexpr std::string_view SweepRejected =
    "Ready; the last sweep was rejected, nothing was kept";
// Completed with the sweep checks' first warning.
inline constexpr std::string_view MeasuredWithWarning = "Measured, with a warning: ";
inline constexpr std::string_view RestoreDefaultsQuestion =
    "Are you sure you want to revert to the application's default settings?";
inline constexpr std::string_view DocumentTitle = "Untitled KIVO LA Project";
inline constexpr std::string_view ApplicationName = "KIVO LA";
// The program's version as reports and exports print it.
inline constexpr std::string_view VersionText = "1.3.0.0";

} // namespace kivo::text
