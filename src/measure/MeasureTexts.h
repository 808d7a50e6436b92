/*
 * Fixed user-facing texts of the measurement procedures, kept as compile-time constants in
 * kivo::text and grouped by procedure: shared sweep prompts, the V(as) methods, the null and lead
 * calibrations, the R, L and C meters, and the rub and buzz test. Nothing is computed here. The
 * null calibration, for one, passes its texts to message boxes and its status line. NullResult is
 * the only member that is a printf format rather than a string_view.
 */
#pragma once

#include <string_view>

// Fixed texts of the measurement procedures.
namespace kivo::text {

// The two wait texts differ only in naming a single sweep or a whole test procedure.
inline constexpr std::string_view SweepInProgress = "Please Wait...impedance sweep in progress.";
inline constexpr std::string_view TestInProgress = "Please Wait...test procedure in progress.";
inline constexpr std::string_view ConnectDriver = "Connect the driver and click OK.";

} // namespace kivo::text

// V(as) methods.
namespace kivo::text {

// Each zero-value text names the V(as) input that reads zero; the piston diameter text adds, after
// a blank line, where that diameter is to be measured.
inline constexpr std::string_view BoxVolumeZero =
    "The test box volume is zero. Please enter a volume and try again.";
inline constexpr std::string_view AddedMassZero =
    "The added mass is set to zero. Please enter an added mass value and try again.";
inline constexpr std::string_view SplZero =
    "The specified SPL is set to zero. Please enter an SPL value and try again.";
inline constexpr std::string_view PistonDiameterZero =
    "The piston diameter is zero. Please enter a piston diameter value! \n\n(Remember to measure "
    "piston diameter across the cone from surround center to surround center)";
// A curve read from a file needs the test box or added mass method selected, and a free-air
// resonance already on the Workbench.
inline constexpr std::string_view VasImportNeedsSweepMethod =
    "A curve read from a file measures V(as) by the test box or the added mass method: select "
    "one of them first.";
inline constexpr std::string_view VasImportNeedsFreeAir =
    "The Workbench holds no free-air resonance: measure or import the driver in free air first.";
inline constexpr std::string_view PlaceOnTestBox = "Place the driver on the test box and click OK";
inline constexpr std::string_view AddTheMass = "Add the mass to the driver and click OK";
inline constexpr std::string_view BoxTooLarge =
    "The test box is larger than recommended for this driver as the F(s) was increased by less "
    "than 50%. Try using a smaller test box.";
inline constexpr std::string_view MassTooSmall =
    "The added mass is less than recommended for this driver as the F(s) was decreased by less "
    "than 25%. Try using a larger added mass";
inline constexpr std::string_view ResonanceTooLow =
    "The new resonance is lower than recommended. Try using a smaller added mass";
// The notes start with " : " so they read as a continuation of the text they are appended to.
inline constexpr std::string_view NoteTestBox =
    " : Note: V(as) was measured using the Test Box Method.";
inline constexpr std::string_view NoteAddedMass =
    " : Note: V(as) was measured using the Added Mass Method.";
inline constexpr std::string_view NoteSpecifiedSpl =
    " : Note: V(as) was measured using the Specified SPL Method.";
inline constexpr std::string_view NoteSpecifiedMmd =
    " : Note: V(as) was measured using the Specified Mmd Method.";

} // namespace kivo::text

// Calibrations.
namespace kivo::text {

// Uses \r\n breaks and a run of spaces to set the heading apart, and asks for the leads to be
// disconnected before the high-level signal plays.
inline constexpr std::string_view NullCaution =
    "\r\n                                   *** CAUTION! ***\r\n\r\n\r\nThis procedure uses a high "
    "level signal that can damage any connected loudspeaker!\r\n\r\nBefore proceeding, "
    "disconnect the test leads from the System and then press OK";
inline constexpr std::string_view NullStopped = "Null Calibration was stopped by the user.";
inline constexpr std::string_view NullComplete = "The Z Nulling Procedure is complete";
// The status pane after a null search: the trim it applied (printf format).
inline constexpr const char* NullResult = "Null trim factor: %.5f";
// This text and the lead resistance text both tell the user that the previous value was retained.
inline constexpr std::string_view CalibrationOutOfRange =
    "The calibration result was outside the valid range. \nThe old calibration was retained. "
    "\nPlease check the measurement setup and try again.";
inline constexpr std::string_view ShortTheLeads = "Short the test leads and click OK";
inline constexpr std::string_view LeadResistanceTooHigh =
    "The measured test lead resistance is not valid because it was greater than allowed. The "
    "old test lead resistance will be retained. Please check the hardware and try again.";

} // namespace kivo::text

// R, L and C meters.
namespace kivo::text {

inline constexpr std::string_view MeterWait = "Please wait while the measurement is performed...";
inline constexpr std::string_view MeterComplete =
    "Measurement Complete.\nPress the Test button to repeat the measurement.";
inline constexpr std::string_view NotAnInductor = "This does not appear to be an inductor!";

} // namespace kivo::text

// Rub and buzz test.
namespace kivo::text {

// The rub and buzz prompts first ask for a known good unit to initialize, then for each unit. The
// two initialized texts differ in whether the first unit is to be connected or OK simply proceeds.
inline constexpr std::string_view RnbConnectKnownGood =
    "Connect a known good unit to initialize the Rub and Buzz Test.\n\nThen Press OK.";
inline constexpr std::string_view RnbConnectUnit =
    "Connect a unit for the Rub and Buzz Test.\n\nThen Press OK.";
inline constexpr std::string_view RnbConnectDriver =
    "Connect a driver for the Rub and Buzz Test\nand Press OK.";
inline constexpr std::string_view RnbInitializedContinuous =
    "\nRub and Buzz Initialization Complete.\n\nConnect the First Test Unit\nand Press OK.\n";
inline constexpr std::string_view RnbInitialized =
    "\nRub and Buzz Initialization Complete.\n\nPress OK to proceed with the test.\n";
inline constexpr std::string_view RnbConnectNext =
    "Connect the next unit and press OK to continue.";

} // namespace kivo::text
