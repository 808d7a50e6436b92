#pragma once

#include <string_view>

// Fixed texts that the application core shows.
namespace kivo::text {

inline constexpr std::string_view Ready = "Ready";
inline constexpr std::string_view RestoreDefaultsQuestion =
    "Are you sure you want to revert to the application's deafult settings?";
inline constexpr std::string_view DocumentTitle = "Untitled KIVO LA Project";
inline constexpr std::string_view ApplicationName = "KIVO LA";

} // namespace kivo::text
