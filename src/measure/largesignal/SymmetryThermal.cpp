/*
 * Works out the DC power, energy and heating of Symmetry sweeps from Re and the voice-coil
 * voltage, falling back on a resistive-divider estimate when a sweep has no voltage.
 * ReportPreviousSweep formats the last sweep's figures for the progress report.
 * UpdateThermalEstimate carries Re0 and Rth from sweep to sweep, so it must see sweep 1 first for
 * Re0 to be set.
 */
#include "SymmetryThermal.h"

#include "LargeSignalTexts.h"
#include "platform/Printf.h"
#include "state/RoundSignificant.h"

#include <cmath>

namespace kivo::symmetry {
namespace {

double Power(double vvc, double re) {
    // A zero or negative Re gives no power rather than a division by zero.
    return re > 0 ? vvc * vvc / re : 0.0;
}

} // namespace

double DividerVoiceCoilVoltage(double re, double senseResistance, double leadResistance,
                               double offset) {
    const double total = re + senseResistance + leadResistance;
    // Example: Re 6, Rs 2 and a 0-ohm lead at an 8 V offset give 6 / 8 x 8 = 6 V.
    return total > 0 ? re / total * offset : 0.0;
}

double EffectiveVoiceCoilVoltage(const SweepCircuit& sweep) {
    if (sweep.vvc != 0.0) {
        return sweep.vvc;
    }
    return DividerVoiceCoilVoltage(sweep.re, sweep.senseResistance, sweep.leadResistance,
                                   sweep.offset);
}

SweepEnergyReport ReportPreviousSweep(int sweepNumber, int totalSweeps,
                                      const SweepCircuit& previous, double thermalResistance,
                                      int displayDigits) {
    SweepEnergyReport report;
    const double power = Power(EffectiveVoiceCoilVoltage(previous), previous.re);
    // The sweep before the second is the 0 V sweep.
    if (sweepNumber > 2) {
        // Example: Vvc 6 V on Re 6 ohms is 6 W, or 18.96 J before rounding.
        report.energy = RoundForDisplay(power * kEnergyDuration, displayDigits);
    }
    report.temperatureRise = RoundForDisplay(std::fabs(power * thermalResistance), displayDigits);
    report.text = Printf(text::SweepEnergyFormat, sweepNumber - 1, totalSweeps, report.energy);
    return report;
}

ThermalEstimate UpdateThermalEstimate(const ThermalEstimate& previous, int sweepNumber,
                                      const SweepCircuit& sweep) {
    ThermalEstimate estimate = previous;
    if (sweepNumber <= 1) {
        estimate = ThermalEstimate{};
        estimate.re0 = sweep.re;
        return estimate;
    }
    const double vvc = EffectiveVoiceCoilVoltage(sweep);
    const double power = Power(vvc, sweep.re);
    estimate.energy = power * kEnergyDuration;
    // Without a voltage the rise of Re says nothing about heating by this sweep.
    if (sweep.re > estimate.re0 && vvc != 0.0) {
        // Example: Re0 6 and Re 6.3 ohms at Vvc 6 V give 0.3 / (0.00392 x 36), about 2.13 degrees
        // C per watt.
        estimate.thermalResistance = (sweep.re - estimate.re0) / (kCopperCoefficient * vvc * vvc);
    }
    estimate.temperatureRise = power * estimate.thermalResistance;
    // A zero rise, as before Re has risen at all, gives a ratio of 0 rather than a division by
    // zero.
    estimate.ratio =
        estimate.temperatureRise != 0.0 ? estimate.energy / estimate.temperatureRise : 0.0;
    return estimate;
}

} // namespace kivo::symmetry
