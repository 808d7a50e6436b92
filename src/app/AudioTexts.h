/*
 * Fixed message texts, each a constexpr string_view in kivo::text, for the states and failures of
 * audio acquisition: missing hardware, a stream that would not start, a device given up, lost,
 * repeated or late samples, a silent jig, and the simulated-jig and volume notices. Several are
 * prefixes that end in a space or a colon and are completed where they are used.
 */
#pragma once

#include <string_view>

// Fixed texts of the audio engine's operations.
namespace kivo::text {

inline constexpr std::string_view CouldNotInitializeAudio = "Could not initialize audio hardware!";
// Starts and ends with a newline and breaks again before the menu path, so the text sets out its
// own lines wherever it is shown.
inline constexpr std::string_view HardwareNotFound =
    "\nThe LA Hardware Was NOT FOUND.\n\nPlease attach the LA hardware. Then select the menu "
    "command: Edit/Audio Device Selection \nto refresh the hardware selection.\n";
inline constexpr std::string_view AnalyzerRunning =
    "The analyzer is running...press Alt+Space to stop.";
inline constexpr std::string_view AnalyzerStopped =
    "The analyzer is stopped...press Alt+Space to start.";
inline constexpr std::string_view SweepNotDetected = "The sweep was not detected.";
// Ends in ": " so that a detail can be appended after it.
inline constexpr std::string_view StreamFailed = "The audio device could not be started: ";
inline constexpr std::string_view DeviceAbandoned =
    "The audio device stopped answering and was given up. Reconnect the jig and restart the "
    "program to use it again.";
inline constexpr std::string_view SamplesLost =
    "Samples were lost during the sweep (the audio device reported an overflow or underflow). "
    "The measurement was rejected; please repeat it.";
// Completed with the length of the pause.
inline constexpr std::string_view SamplesLostPause =
    "Samples were lost during the sweep: the computer paused the audio for ";
inline constexpr std::string_view BlockRepeated =
    "The audio device delivered the same samples twice during the sweep. The measurement was "
    "rejected; please repeat it.";
// Completed with how late.
inline constexpr std::string_view BlockLate = "The sweep's samples arrived ";
inline constexpr std::string_view RepeatAdvice =
    "The measurement was rejected; please repeat it, with fewer programs running if it happens "
    "again.";
inline constexpr std::string_view JigWentSilent =
    "The jig stopped delivering its signal during the sweep (was it unplugged, or did the sound "
    "server stop?). The measurement was rejected.";
// Like StreamFailed and VolumeNotSet, this ends in ": " so that the detail can follow directly.
inline constexpr std::string_view UsingSimulator = "Using the simulated jig: ";
inline constexpr std::string_view VolumeNotSet =
    "The jig's output volume could not be set to full scale, so levels may read low: ";

} // namespace kivo::text
