#pragma once

#include <string_view>

// Fixed texts of the audio engine's operations.
namespace kivo::text {

inline constexpr std::string_view CouldNotInitializeAudio = "Could not initialize audio hardware!";
inline constexpr std::string_view HardwareNotFound =
    "\nThe LA Hardware Was NOT FOUND.\n\nPlease attach the LA hardware. Then select the menu "
    "command: Edit/Audio Device Selection \nto refresh the hardware selection.\n";
inline constexpr std::string_view AnalyzerRunning =
    "The analyzer is running...press Alt+Space to stop.";
inline constexpr std::string_view AnalyzerStopped =
    "The analyzer is stopped...press Alt+Space to start.";
inline constexpr std::string_view SweepNotDetected = "The sweep was not detected.";
inline constexpr std::string_view NoAudioDeviceUsingSimulator =
    "No audio device was found: using the simulated jig.";
inline constexpr std::string_view UsingSimulator = "Using the simulated jig: ";

} // namespace kivo::text
