/*
 * Works out one Linearity sweep's driver parameters in two ways and merges them. The sensitivity
 * branch derives n0, Vas, Cms, Mms, M(md), BL and Rms from SPL, Fs, Qes and Sd. The M(md) branch
 * comes from the largesignal helpers. ComputeLinearitySweep changes only its own copy of the
 * Workbench parameters: it converts the SPL reference, runs the sensitivity branch on the
 * converted values, then overwrites the mass-dependent fields from the M(md) branch and blends the
 * two force factors.
 */
#include "LinearitySweepParameters.h"

#include "LargeSignalParameters.h"
#include "state/LargeSignalSettings.h"

#include <algorithm>
#include <cmath>

namespace kivo::linearity {
namespace {

namespace ls = largesignal;

SplBranch FromSensitivity(const DriverParameters& p) {
    SplBranch b;
    // The negated test also fails on NaN inputs, so the branch then stays all zero with computed
    // false.
    if (!(p.SPL > 0 && p.Fs > 0 && p.Qes > 0 && p.Sd > 0)) {
        return b;
    }
    b.computed = true;
    b.n0 = std::pow(10.0, (p.SPL - ls::kSplAtFullEfficiency) / 10.0) * 100.0;
    b.vasCubicFeet = b.n0 * 0.01 * p.Qes / (2.7e-8 * p.Fs * p.Fs * p.Fs);
    b.vasLitres = b.vasCubicFeet * ls::kLitresPerCubicFoot;
    b.cms = std::max(b.vasLitres / 1000.0 / (ls::kRhoC2 * p.Sd * p.Sd), 0.0);
    // A compliance clamped to 0 leaves kms and mmsKg at 0, so mmsGrams is 0 and the max inside the
    // square root makes bl 0 as well.
    if (b.cms > 0) {
        b.kms = 1.0 / b.cms;
        b.mmsKg = 1.0 / (ls::kTwoPiSquared * p.Fs * p.Fs * b.cms);
    }
    b.mmsGrams = b.mmsKg * 1000.0;
    // pistonDiameter is in millimetres, so dividing by 2000 gives the radius in metres; a 200 mm
    // piston gives a = 0.1.
    const double a = p.pistonDiameter / 2000.0;
    b.mmdGrams = (b.mmsKg - ls::kAirLoadFactor * a * a * a) * 1000.0;
    b.bl = std::sqrt(std::max(ls::kTwoPi * p.Fs * p.Re * b.mmsKg / p.Qes, 0.0));
    b.rms = ls::MechanicalResistance(p.Fs, b.cms, p.Qms);
    return b;
}

} // namespace

BlendWeights BlendWeightsFromSettings(const LargeSignalSettings& settings) {
    return {settings.linearityBlendWeightMass, settings.linearityBlendWeightSpl};
}

LinearitySweepResult ComputeLinearitySweep(const DriverParameters& workbench, bool spl2V83Mode,
                                           const BlendWeights& weights) {
    LinearitySweepResult result;
    result.parameters = workbench;
    DriverParameters& p = result.parameters;
    // Only exact zeros refuse. The result then carries the unchanged Workbench with computed
    // false.
    if (p.Fs == 0.0 || p.Qes == 0.0) {
        return result;
    }
    result.computed = true;
    // The conversion must come before FromSensitivity, because that branch reads p.SPL after
    // conversion.
    ls::ConvertSplReference(p, spl2V83Mode);
    result.splBranch = FromSensitivity(p);

    const ls::MassDerivedParameters mass =
        ls::FromMovingMass(p, ls::MovingMassKg(p.Mmd, p.pistonDiameter));
    // With weights 4 and 1, BLm 10 and BLs 5, BL = (40 + 5) / 5 = 9. If the weights sum to 0, BLm
    // is used alone.
    const double totalWeight = weights.mass + weights.spl;
    // A branch that did not run has no force factor to offer; blending it in as 0 would
    // understate BL by its weight.
    p.BL = result.splBranch.computed && totalWeight != 0.0
               ? (weights.mass * mass.bl + weights.spl * result.splBranch.bl) / totalWeight
               : mass.bl;
    p.Vas = mass.vasLitres;
    p.VasCubicFeet = mass.vasCubicFeet;
    p.Cms = mass.cms;
    p.Kms = mass.cms > 0 ? 1.0 / mass.cms : 0.0;
    p.MmsKg = mass.mmsKg;
    p.Mms = mass.mmsKg * 1000.0;
    p.n0 = ls::EfficiencyPercent(p.Fs, p.VasCubicFeet, p.Qes);
    p.SPL = ls::SplFromEfficiency(p.n0);
    if (p.Re > 0) {
        // 2.83 V squared is about 8, so 8 / Re is the power in watts; Re = 4 adds 3.01 dB. With Re
        // of 0 or less, SPL2V83 keeps its converted value.
        p.SPL2V83 = p.SPL + 10.0 * std::log10(8.0 / p.Re);
    }
    p.Rms = ls::MechanicalResistance(p.Fs, p.Cms, p.Qms);
    return result;
}

} // namespace kivo::linearity
