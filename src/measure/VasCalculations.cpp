/*
 * Derives a driver's Vas, compliance, stiffness, moving mass, force factor, efficiency and
 * sensitivity from one of four inputs: a test-box sweep, an added-mass sweep, a specified SPL or a
 * specified Mmd. Each Evaluate or Compute function returns an error text for input it cannot use;
 * otherwise it fills DriverParameters in place. Stored figures are rounded to five significant
 * digits, or four below small thresholds. The helpers share one resonance relation, and Finite
 * maps division by zero to 0.
 */
#include "VasCalculations.h"

#include "MeasureTexts.h"
#include "state/RoundSignificant.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kivo::vas {
namespace {

double Round5(double x) {
    return RoundSignificant(x, 5);
}
double Round4(double x) {
    return RoundSignificant(x, 4);
}
// Results of a division by a zero input are stored as 0, never as a non-number.
double Finite(double x) {
    return std::isfinite(x) ? x : 0.0;
}
double Radius(const DriverParameters& p) {
    // Half the diameter, scaled by 1/1000: a diameter of 200 gives 0.1.
    return p.pistonDiameter / 2000.0;
}
// Compliance to stiffness; a compliance that is not positive gives 0 for both.
void SetCompliance(DriverParameters& p, double cms) {
    cms = Finite(cms);
    p.Cms = cms > 0 ? cms : 0.0;
    // Cms 0.0005 gives Kms 2000; a NaN, infinite or non-positive compliance gives 0 for both.
    p.Kms = cms > 0 ? Finite(1.0 / cms) : 0.0;
}
double MassFromCompliance(double fs, double cms) {
    // 1 / (4π² fs² cms), which is symmetric in mass and compliance: fs 50 and cms 0.001 give about
    // 0.01013.
    return cms > 0 ? Finite(1.0 / (4 * std::numbers::pi * std::numbers::pi * fs * fs * cms)) : 0.0;
}
double ForceFactor(const DriverParameters& p, double mmsKg) {
    // A Qes of 0 makes the quotient infinite or NaN, which Finite turns into 0; a negative product
    // is clamped to 0 before the root.
    return Finite(std::sqrt(std::max(2 * std::numbers::pi * p.Fs * p.Re * mmsKg / p.Qes, 0.0)));
}
// n0 in percent from Vas in cubic feet.
double Efficiency(const DriverParameters& p, double vasCubicFeet) {
    return std::max(Finite(p.Fs * p.Fs * p.Fs * 2.7e-6 * vasCubicFeet / p.Qes), 0.0);
}
// SPL at 1 W / 1 m from n0; 0 when below 10 dB.
double Sensitivity(double n0) {
    // n0 of 1 % gives 10·log10(0.01) + 112.1 = 92.1; n0 of 0 gives -inf, which ends as 0.
    const double spl = std::max(Finite(10 * std::log10(n0 / 100) + 112.1), 0.0);
    return spl < 10 ? 0.0 : spl;
}
void SetSensitivity283(DriverParameters& p) {
    if (p.Re > 0) {
        // Re 8 leaves SPL unchanged; Re 4 adds about 3.01 dB.
        p.SPL2V83 = Round5(10 * std::log10(8 / p.Re) + p.SPL);
    }
}
double MechanicalResistance(const DriverParameters& p) {
    // A zero Fs, Cms or Qms gives an infinite quotient, stored as 0.
    return Finite(1.0 / (2 * std::numbers::pi * p.Fs * p.Cms * p.Qms));
}
// Four digits instead of five below the threshold.
double RoundBelow(double x, double threshold) {
    return x < threshold ? Round4(x) : x;
}

} // namespace

void SetPistonArea(DriverParameters& p) {
    const double r = Radius(p);
    // A diameter of 200 gives r 0.1 and Sd 0.031416.
    p.Sd = Round5(std::numbers::pi * r * r);
    p.SdSquareInches = Round5(Round5(p.Sd / kSquareMetresPerSquareInch));
}

std::optional<std::string_view> EvaluateTestBox(DriverParameters& p, DriverParameters& box,
                                                double boxCubicFeet) {
    const double fb = box.Fs;
    const double qeb = box.Qes;
    // Requires fb to be at least 1.5 times Fs; written as !(>=) so that a NaN ratio, for example
    // with both resonances at 0, is refused too.
    if (!(fb / p.Fs >= 1.5)) {
        return text::BoxTooLarge;
    }
    // Example: Qes 0.4 and Fs 40, with box Qes 0.6 and fb 60 in 1 ft³, give (36 / 16 − 1) × 1 =
    // 1.25 ft³; a negative result is stored as 0.
    const double vasFeet = std::max(Finite((qeb * fb / (p.Qes * p.Fs) - 1) * boxCubicFeet), 0.0);
    const double vasLitres = vasFeet * kLitresPerCubicFootMeasured;
    p.VasCubicFeet = vasFeet < 0.1 ? Round4(vasFeet) : Round5(vasFeet);
    p.Vas = Round5(vasLitres);
    box.VasCubicFeet = p.VasCubicFeet;
    box.Vas = p.Vas;

    // Efficiency uses the already rounded cubic feet, so n0 and SPL follow the Vas shown.
    p.n0 = Round5(RoundBelow(Efficiency(p, p.VasCubicFeet), 0.1));
    p.SPL = Round5(Sensitivity(p.n0));
    SetSensitivity283(p);

    // With Sd of 0, the mass, compliance and force-factor fields keep their earlier values.
    if (p.Sd != 0) {
        // Mass and BL come from this unrounded compliance, while the stored Cms and Kms are the
        // rounded ones.
        const double cms = std::max(Finite(vasLitres / 1000 / (p.Sd * p.Sd * kRhoC2TestBox)), 0.0);
        const double mms = MassFromCompliance(p.Fs, cms);
        const double bl = ForceFactor(p, mms);
        SetCompliance(p, Round5(RoundBelow(cms, 0.01)));
        p.Kms = Round5(p.Kms);
        const double mmsRounded = RoundBelow(mms, 0.0001);
        p.MmsKg = Round5(mmsRounded);
        // Mms, in grams, is not rounded to five digits as MmsKg is.
        p.Mms = mmsRounded * 1000;
        p.BL = RoundBelow(bl, 0.1);
        box.Cms = p.Cms;
        box.Kms = p.Kms;
        box.MmsKg = p.MmsKg;
        box.Mms = p.Mms;
        box.BL = p.BL;
    }
    return std::nullopt;
}

std::optional<std::string_view> EvaluateAddedMass(DriverParameters& p, DriverParameters& loaded,
                                                  double massGrams) {
    const double fb = loaded.Fs;
    // The loaded resonance must be at most 0.75 of the free one; a NaN ratio is refused as well.
    if (!(fb / p.Fs <= 0.75)) {
        return text::MassTooSmall;
    }
    if (fb < 7) {
        return text::ResonanceTooLow;
    }
    const double ratio = p.Fs / fb;
    // Example: Fs 40 and fb 28 give (40/28)² − 1 ≈ 1.041, so a 10 g mass gives about 9.61 g,
    // stored in kg as about 0.00961.
    const double mms = std::max(Finite(massGrams / (ratio * ratio - 1) / 1000), 0.0);
    double cms = MassFromCompliance(p.Fs, mms); // the same relation, solved for the compliance
    if (!(cms > 0)) {
        cms = 0.0;
    }
    // Vas comes from the unrounded compliance, and its cubic feet use the same measured
    // litres-per-cubic-foot constant as the test box.
    const double vasLitres = cms * kRhoC2AddedMass * p.Sd * p.Sd * 1000;
    const double vasFeet = vasLitres / kLitresPerCubicFootMeasured;
    const double bl = ForceFactor(p, mms);
    const double n0 = Efficiency(p, vasFeet);
    const double spl = Sensitivity(n0);

    SetCompliance(p, Round5(RoundBelow(cms, 0.01)));
    p.Kms = Round5(p.Kms);
    const double mmsRounded = RoundBelow(mms, 0.0001);
    // Unlike in the test-box method, MmsKg gets only the threshold rounding; the loaded copy below
    // gets five digits.
    p.MmsKg = mmsRounded;
    p.Mms = mmsRounded * 1000;
    p.BL = bl < 0.01 ? Round4(bl) : bl;
    p.n0 = n0 < 0.01 ? Round4(n0) : n0;
    p.SPL = spl;
    p.Vas = Round5(vasLitres);
    double feet = Round5(vasFeet);
    // Cubic feet get three digits below 0.01, four below 0.1, and five otherwise.
    if (feet < 0.01) {
        feet = RoundSignificant(vasFeet, 3);
    } else if (feet < 0.1) {
        feet = Round4(vasFeet);
    }
    p.VasCubicFeet = feet;
    SetSensitivity283(p);
    loaded.MmsKg = Round5(p.MmsKg);
    loaded.Mms = Round5(p.Mms);
    loaded.n0 = Round5(p.n0);
    loaded.SPL = Round5(p.SPL);
    return std::nullopt;
}

void FinishSweepMethod(DriverParameters& p) {
    // Expects SPL, Re, Fs, Cms and Qms to be filled already.
    SetSensitivity283(p);
    p.Rms = Round5(MechanicalResistance(p));
}

std::optional<std::string_view> ComputeSpecifiedSpl(DriverParameters& p, bool spl2V83Mode) {
    // The mode chooses which figure is given: SPL derives SPL2V83, or SPL2V83 derives SPL, each
    // only with Re above 0.
    if (!spl2V83Mode) {
        if (p.SPL > 0 && p.Re > 0) {
            p.SPL2V83 = Round5(10 * std::log10(8 / p.Re) + p.SPL);
        }
    } else if (p.SPL2V83 > 0 && p.Re > 0) {
        p.SPL = Round5(p.SPL2V83 - 10 * std::log10(8 / p.Re));
    }
    // Both figures still zero after the conversion is an error; either error return keeps the
    // conversion made above.
    if (p.SPL == 0 && p.SPL2V83 == 0) {
        return text::SplZero;
    }
    if (p.SdSquareInches == 0) {
        return text::PistonDiameterZero;
    }
    if (p.SPL > 0 && p.Fs > 0) {
        // The inverse of Sensitivity: SPL 92.1 gives a ratio of 0.01, so n0 is 1 %.
        const double ratio = std::pow(10.0, (p.SPL - 112.1) / 10);
        p.n0 = 100 * (ratio < 0.001 ? Round4(ratio) : Round5(ratio));
        // The inverse of Efficiency, since 0.01 / 2.7e-8 = 1 / 2.7e-6.
        const double feet = Finite(p.n0 * 0.01 * p.Qes / (p.Fs * p.Fs * p.Fs * 2.7e-8));
        p.VasCubicFeet = feet < 0.01 ? Round4(feet) : Round5(feet);
        const double litres = p.VasCubicFeet * kLitresPerCubicFootSpecified;
        p.Vas = litres < 0.01 ? Round4(litres) : Round5(litres);
        if (p.Sd != 0) {
            // Compliance comes from the rounded litres; mass and BL follow from it without
            // rounding.
            SetCompliance(p, p.Vas / 1000 / (p.Sd * p.Sd * kRhoC2Specified));
            const double mms = std::max(MassFromCompliance(p.Fs, p.Cms), 0.0);
            p.MmsKg = mms;
            p.Mms = mms * 1000;
            p.BL = ForceFactor(p, mms);
        }
        p.Rms = MechanicalResistance(p);
    }
    return std::nullopt;
}

std::optional<std::string_view> ComputeSpecifiedMmd(DriverParameters& p, double mmdGrams) {
    if (p.Sd == 0) {
        return text::PistonDiameterZero;
    }
    const double r = Radius(p);
    const double sd2 = p.Sd * p.Sd;
    // The moving mass in kg: Mmd in grams plus an air-load term in r³.
    const double withAir = mmdGrams / 1000 + (0.79625 + 3.15) * r * r * r;
    // Vas = Sd² · kRhoC2Specified / (4π² Fs² Mms), times 1000 for litres; Cms is then derived back
    // from it.
    const double litres =
        Finite(sd2 * kRhoC2Specified /
               (4 * std::numbers::pi * std::numbers::pi * p.Fs * p.Fs * withAir) * 1000);
    SetCompliance(p, litres / 1000 / (sd2 * kRhoC2Specified));
    // Recomputing the mass from that compliance gives withAir back, up to rounding.
    const double mms = RoundBelow(std::max(MassFromCompliance(p.Fs, p.Cms), 0.0), 0.0001);
    const double bl = ForceFactor(p, mms);
    p.Vas = litres < 0.01 ? Round4(litres) : Round5(litres);
    p.Cms = Round5(RoundBelow(p.Cms, 0.01));
    p.Kms = Round5(p.Kms);
    p.MmsKg = Round5(mms);
    p.Mms = mms * 1000;
    p.BL = bl < 0.01 ? Round4(bl) : bl;

    // n0 and SPL use the rounded Vas.
    const double feet = p.Vas / kLitresPerCubicFootSpecified;
    p.n0 = Round5(RoundBelow(Efficiency(p, feet), 0.01));
    p.SPL = Round5(Sensitivity(p.n0));
    SetSensitivity283(p);
    p.VasCubicFeet = feet < 0.01 ? Round4(feet) : Round5(feet);
    p.Rms = Round5(MechanicalResistance(p));
    return std::nullopt;
}

double MmdFromMms(const DriverParameters& p) {
    const double r = Radius(p);
    // Subtracts the air mass kAirMassFactor · r³, scaled by 1000 to match Mms in grams.
    return p.Mms - kAirMassFactor * r * r * r * 1000;
}

} // namespace kivo::vas
