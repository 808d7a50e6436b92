#pragma once

#include <string>

// The energy each Symmetry sweep leaves in the voice coil and the thermal resistance estimated
// from the rise of Re over the series. Pure functions; any thread.
namespace kivo::symmetry {

inline constexpr double kEnergyDuration = 3.16;       // seconds of DC power per sweep
inline constexpr double kCopperCoefficient = 0.00392; // per degree C

// The voice-coil voltage of an offset when a sweep has none: Re / (Re + Rs + Rlead) x offset
// (ohms, volts); 0 when the divider has no resistance.
double DividerVoiceCoilVoltage(double re, double senseResistance, double leadResistance,
                               double offset);

struct SweepCircuit {
    double re = 0.0;              // ohms
    double vvc = 0.0;             // volts; 0 when the sweep has none
    double offset = 0.0;          // the sweep's DC offset E, volts
    double senseResistance = 2.0; // ohms
    double leadResistance = 0.0;  // ohms
};

// vvc, or the divider estimate of the offset when vvc is 0.
double EffectiveVoiceCoilVoltage(const SweepCircuit& sweep);

// The report of the previous sweep shown when sweep k (2 .. N) is prepared.
struct SweepEnergyReport {
    double energy = 0.0;          // joules, rounded to display digits; 0 after the first sweep
    double temperatureRise = 0.0; // degrees C, |P x Rth| rounded to display digits
    std::string text;             // "Sweep k-1 of N deposited ... Joules ..."
};
SweepEnergyReport ReportPreviousSweep(int sweepNumber, int totalSweeps,
                                      const SweepCircuit& previous, double thermalResistance,
                                      int displayDigits);

// The running estimate, updated after each sweep.
struct ThermalEstimate {
    double re0 = 0.0;               // Re of the first sweep, ohms
    double thermalResistance = 0.0; // Rth, degrees C per watt
    double energy = 0.0;            // joules deposited by the last sweep
    double temperatureRise = 0.0;   // degrees C of the last sweep
    double ratio = 0.0;             // energy / temperature rise; 0 without a rise
};

// Sweep 1 starts afresh with Re0 = Re and Rth = 0. Later sweeps: energy = Vvc^2 / Re x 3.16 s;
// when Re has risen above Re0, Rth = (Re - Re0) / (0.00392 x Vvc^2), else Rth is kept; rise =
// Vvc^2 / Re x Rth. A sweep without Re or voltage keeps Rth and reports no energy.
ThermalEstimate UpdateThermalEstimate(const ThermalEstimate& previous, int sweepNumber,
                                      const SweepCircuit& sweep);

} // namespace kivo::symmetry
