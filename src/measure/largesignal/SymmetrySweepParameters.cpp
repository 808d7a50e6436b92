/*
 * Derives a sweep's driver parameters from its free-air fit in a fixed order. The voice-coil
 * voltage and current come from the divider, then the moving mass from M(md). Vas, Cms, BL, Rms,
 * efficiency and SPL follow, each step reading what the previous one stored in p.
 */
#include "SymmetrySweepParameters.h"

#include "LargeSignalParameters.h"
#include "SymmetryThermal.h"

#include <cmath>

namespace kivo::symmetry {

SweepParameterResult ComputeSweepParameters(const SweepParameterInput& input) {
    SweepParameterResult result;
    result.parameters = input.parameters;
    DriverParameters& p = result.parameters;
    // Without Fs or Qes nothing is derived: the result holds the input unchanged, with computed
    // false.
    if (p.Fs == 0.0 || p.Qes == 0.0) {
        return result;
    }
    result.computed = true;
    result.vvc =
        DividerVoiceCoilVoltage(p.Re, input.senseResistance, input.leadResistance, input.vout);
    result.ivc = p.Re > 0 ? result.vvc / p.Re : 0.0;

    largesignal::ConvertSplReference(p, input.spl2V83Mode);

    const double mmsKg = largesignal::MovingMassKg(p.Mmd, p.pistonDiameter);
    const largesignal::MassDerivedParameters derived = largesignal::FromMovingMass(p, mmsKg);
    p.MmsKg = mmsKg;
    p.Mms = mmsKg * 1000.0;
    p.Vas = derived.vasLitres;
    p.VasCubicFeet = derived.vasCubicFeet;
    p.Cms = derived.cms;
    if (p.Cms > 0) {
        p.Kms = 1.0 / p.Cms;
    }
    p.BL = derived.bl;
    p.Rms = largesignal::MechanicalResistance(p.Fs, p.Cms, p.Qms);
    p.n0 = largesignal::EfficiencyPercent(p.Fs, p.VasCubicFeet, p.Qes);
    p.SPL = largesignal::SplFromEfficiency(p.n0);
    // Only the first sweep sets SPL(2.83 V), as SPL(1 W) plus 10 log10(8 / Re); e.g. an Re of 4
    // ohms adds about 3.01 dB.
    if (input.sweepNumber == 1 && p.Re > 0) {
        p.SPL2V83 = p.SPL + 10.0 * std::log10(8.0 / p.Re);
    }
    return result;
}

} // namespace kivo::symmetry
