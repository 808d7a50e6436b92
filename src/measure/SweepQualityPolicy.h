#pragma once

#include "dsp/SweepQuality.h"

#include <string>
#include <vector>

namespace kivo {

// What a sweep's capture figures mean for the measurement: the limits, the message of a sweep
// that is rejected (saying what to check on the bench) and the warnings of one that is kept but
// marginal. Pure functions of the figures.
namespace quality {

// Channel B (the drive) this far below the level played in every band: no sweep arrived.
inline constexpr double kDriveLostDb = -10.0;
// This far above: the input is not the jig's, or its gain is wrong.
inline constexpr double kDriveTooHighDb = 6.0;
// Off by more than this: the output volume or the jig's gain is not what it should be. The jig
// with the DC-coupled amplifier of the large-signal tests drives 3 dB more than the output
// calibration says; the limit leaves room for it.
inline constexpr double kDriveOffDb = 4.0;
// A passive device keeps |A| / |B| at or below 1; this leaves room for a channel mismatch the
// null calibration has not yet trimmed and for noise.
inline constexpr double kPassiveLimit = 1.02;
// Signal to noise: below the first in a band the curve is visibly noisy there; below the second
// in most bands the sweep is buried.
inline constexpr double kNoisySnrDb = 20.0;
inline constexpr double kBuriedSnrDb = 6.0;
// Channels within this fraction of each other in every band: the leads are open.
inline constexpr double kOpenLeadsRatio = 0.002;
// Mains hum this close to the signal at its frequency; stronger than the signal, the curve
// there is the hum's.
inline constexpr double kHumDb = -20.0;
inline constexpr double kHumRejectDb = 0.0;
// Input peaks above this are close to clipping.
inline constexpr double kNearFullScaleDbfs = -1.0;
// The sweep this close to the analysis window's edge.
inline constexpr double kTightAlignmentMs = 20.0;
// A DC offset this large takes a noticeable part of the inputs' range.
inline constexpr double kDcOffsetPercent = 5.0;

// Why the sweep cannot be measured, or empty when it can.
std::string Rejection(const SweepQuality& quality);
// What is marginal about a sweep that can be measured.
std::vector<std::string> Warnings(const SweepQuality& quality);

// The warning of a measurement whose jig has no null calibration of its own: none was made,
// or it was made on another connection of a jig (calibratedOn) than the present one. Empty
// when the calibration belongs to the jig connected now.
std::string NullCalibrationWarning(const std::string& calibratedOn, const std::string& date,
                                   const std::string& connectedJig);

} // namespace quality
} // namespace kivo
