#pragma once

#include "data/DriverParameters.h"

#include <optional>
#include <string_view>

// The arithmetic of the four V(as) methods on the parameter groups of the records involved:
// the Workbench (free-air values, inputs and results) and, for the two methods with a second
// sweep, the record of that sweep. Each returns the text to show when an input or the measured
// shift is refused; the records are then unchanged by that step.
namespace kivo::vas {

inline constexpr double kLitresPerCubicFootMeasured = 28.316847; // test box, added mass
inline constexpr double kLitresPerCubicFootSpecified = 28.317;   // specified SPL, M(md)
inline constexpr double kRhoC2TestBox = 140449.5;
inline constexpr double kRhoC2AddedMass = 1.18 * 345 * 345;
inline constexpr double kRhoC2Specified = 145636.624;
inline constexpr double kSquareMetresPerSquareInch = 0.00064516;
inline constexpr double kAirMassFactor = 3.1506;

// Sd in square metres and square inches from the piston diameter (mm).
void SetPistonArea(DriverParameters& p);

// Method 1. box: the second sweep's parameters (its Fs and Qes are Fb and Qeb).
std::optional<std::string_view> EvaluateTestBox(DriverParameters& workbench, DriverParameters& box,
                                                double boxCubicFeet);
// Method 2. loaded: the second sweep's parameters (its Fs is the resonance with the mass).
std::optional<std::string_view> EvaluateAddedMass(DriverParameters& workbench,
                                                  DriverParameters& loaded, double massGrams);
// The end of both sweep methods: the 2.83 V sensitivity again and Rms.
void FinishSweepMethod(DriverParameters& workbench);
// Method 3, from the SPL input (SPL, or SPL2V83 in the 2.83 V mode).
std::optional<std::string_view> ComputeSpecifiedSpl(DriverParameters& workbench, bool spl2V83Mode);
// Method 4, from M(md) in grams.
std::optional<std::string_view> ComputeSpecifiedMmd(DriverParameters& workbench, double mmdGrams);

// M(md) in grams from M(ms): Mms(g) - 3.1506 r^3 x 1000, r the piston radius in metres.
double MmdFromMms(const DriverParameters& p);

} // namespace kivo::vas
