#pragma once

#include "data/DriverParameters.h"

#include <numbers>

// The parameter arithmetic the Symmetry and Linearity tests share: the V(as) group of a sweep
// from a known moving mass without air load, and the sensitivity bookkeeping. Units as in
// DriverParameters (Mmd and Mms in grams, MmsKg in kg, Vas in litres, Cms in m/N, Kms in N/m,
// piston diameter in mm, Sd in m^2). Pure functions; any thread.
namespace kivo::largesignal {

inline constexpr double kTwoPi = 2 * std::numbers::pi;
inline constexpr double kTwoPiSquared = kTwoPi * kTwoPi;
inline constexpr double kRhoC2 = 145636.624;
inline constexpr double kLitresPerCubicFoot = 28.317;
inline constexpr double kAirLoadFactor = 5.557; // kg per cubic metre of piston radius
inline constexpr double kSplAtFullEfficiency = 112.1;
inline constexpr double kMinimumMovingMass = 1e-7; // kg, in place of a mass of 0

// Converts between the two sensitivities with 10 log10(8 / Re): in the 2.83 V mode SPL from
// SPL2V83 when that is set, otherwise SPL2V83 from SPL when that is set. Nothing without Re.
void ConvertSplReference(DriverParameters& p, bool spl2V83Mode);

// Mms in kg: Mmd / 1000 + 5.557 a^3 with a = d / 2000 the piston radius in metres; a negative
// or zero result becomes 1e-7 kg.
double MovingMassKg(double mmdGrams, double pistonDiameterMm);

// What follows from a moving mass. Needs Fs > 0 and Qes > 0.
struct MassDerivedParameters {
    double mmsKg = 0.0;
    double vasLitres = 0.0; // 145636.624 Sd^2 / ((2 pi Fs)^2 Mms) x 1000
    double vasCubicFeet = 0.0;
    double cms = 0.0; // Vas / 1000 / (145636.624 Sd^2), not below 0; 0 without Sd
    double bl = 0.0;  // sqrt(2 pi Fs Re Mms / Qes), not below 0
};
MassDerivedParameters FromMovingMass(const DriverParameters& p, double mmsKg);

// Efficiency in percent from Vas in cubic feet: 2.7e-6 Fs^3 Vas / Qes, not below 0.
double EfficiencyPercent(double fs, double vasCubicFeet, double qes);
// SPL at 1 W / 1 m from the efficiency: 112.1 + 10 log10(n0 / 100); 0 below 10 dB.
double SplFromEfficiency(double n0Percent);
// 1 / (2 pi Fs Cms Qms); 0 when a factor is 0.
double MechanicalResistance(double fs, double cms, double qms);

} // namespace kivo::largesignal
