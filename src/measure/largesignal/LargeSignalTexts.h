/*
 * Holds the fixed user-visible texts of the Symmetry and Linearity tests as compile-time
 * constants. Plain texts are string views; the printf formats, filled with sweep numbers,
 * energies, seconds and levels, are C strings.
 */
#pragma once

#include <string_view>

// Fixed texts of the Symmetry test: progress dialog, status pane, plot markers.
namespace kivo::text {

inline constexpr std::string_view SymmetryInProgress = "Symmetry Test in Progress...";
inline constexpr std::string_view SymmetryDialogOpening =
    "A Multi-Sweep Symmetry Test is in Progress.\nPlease wait for the test to finish.";
inline constexpr std::string_view SymmetryNextSweepPrepared = "The next sweep is being prepared.";
inline constexpr std::string_view CoolingStatus = "Cooling the unit under test...";
inline constexpr std::string_view ReadyForNextSweep = "Ready for the next sweep.";

// printf formats.
inline constexpr const char* SymmetryFirstSweepFormat = "The first sweep of %d is in progress.";
// Takes two ints: the current sweep and the total.
inline constexpr const char* SymmetrySweepOfFormat = "Sweep %d of %d ";
// Takes two ints, then the energy as a double printed with one decimal.
inline constexpr const char* SweepEnergyFormat =
    "Sweep %d of %d deposited %0.1f Joules of energy in the voice coil.";
// %1.1d prints at least one digit, so any whole number of seconds appears in full; each of the
// three cooling formats takes one int.
inline constexpr const char* CoolWaitFormat =
    "Waiting %1.1d seconds for the unit under test to cool.";
inline constexpr const char* CoolCountdownFormat = "%1.1d seconds until the next sweep";
inline constexpr const char* CoolStatusFormat = "Cooling the unit under test for %1.1d seconds.";

inline constexpr std::string_view MarkerX71 = "X : 71%";
inline constexpr std::string_view MarkerX90 = "X : 90%";
inline constexpr std::string_view MarkerBl71 = "BL : 71%";
inline constexpr std::string_view MarkerBl82 = "BL : 82%";
inline constexpr std::string_view MarkerCms71 = "Cms : 71%";
inline constexpr std::string_view MarkerCms90 = "Cms : 90%";
// The excursion-versus-voltage plot labels its BL 82% line without the space.
inline constexpr std::string_view MarkerBl82OnVoltagePlot = "BL: 82%";
inline constexpr std::string_view MarkerX50 = "50%";
inline constexpr std::string_view HorizontalBl71 = "71% BL";
inline constexpr std::string_view HorizontalBl82 = "82% BL";
// The legend and direction texts belong to the plot itself (display/symmetry/SymmetryPlotInput.h).

} // namespace kivo::text

// Fixed texts of the Linearity test.
namespace kivo::text {

inline constexpr std::string_view LinearityNoSplNoMmd =
    "Both the specified SPL and Specified Mmd are set to zero. \nPlease enter an SPL or Mmd value "
    "and try again.";
// The -40 dBu here is the kLowestLevel floor of LinearityLevels.
inline constexpr std::string_view LinearityLevelFloor =
    "The sweep level is below -40 dBu. Using -40 dBu instead.";
inline constexpr std::string_view LinearityMemoriesFull =
    "Cannot save the last sweep because all 20 memories locations are now in use. Ending the KIVO "
    "Linearity Test";
inline constexpr const char* LinearityDescriptionFormat =
    "Linearity Sweep Number = %5.1i,   Sweep Level = %5.2f dBu";

} // namespace kivo::text
