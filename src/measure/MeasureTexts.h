#pragma once

#include <string_view>

// Fixed texts of the measurement procedures.
namespace kivo::text {

inline constexpr std::string_view SweepInProgress = "Please Wait...impedance sweep in progress.";
inline constexpr std::string_view TestInProgress = "Please Wait...test procedure in progress.";
inline constexpr std::string_view ConnectDriver = "Connect the driver and click OK.";

} // namespace kivo::text
