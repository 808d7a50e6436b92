/*
 * Implements the shared large-signal formulas, each a pure function of its arguments that returns
 * or writes one result.
 */
#include "LargeSignalParameters.h"

#include <algorithm>
#include <cmath>

namespace kivo::largesignal {

void ConvertSplReference(DriverParameters& p, bool spl2V83Mode) {
    if (!(p.Re > 0)) {
        return;
    }
    // Re = 4 gives 10 log10 2 ≈ 3.01 dB, so SPL 87 becomes SPL2V83 ≈ 90.01; Re = 8 gives no shift.
    const double shift = 10.0 * std::log10(8.0 / p.Re);
    if (spl2V83Mode) {
        if (p.SPL2V83 > 0) {
            p.SPL = p.SPL2V83 - shift;
        }
    } else if (p.SPL > 0) {
        p.SPL2V83 = p.SPL + shift;
    }
}

double MovingMassKg(double mmdGrams, double pistonDiameterMm) {
    const double a = pistonDiameterMm / 2000.0;
    // For d = 200 mm, a = 0.1 m and the air load is 5.557 × 0.001 = 0.005557 kg, so Mmd 20 g gives
    // 0.025557 kg.
    const double mms = std::max(mmdGrams / 1000.0 + kAirLoadFactor * a * a * a, 0.0);
    return mms == 0.0 ? kMinimumMovingMass : mms;
}

MassDerivedParameters FromMovingMass(const DriverParameters& p, double mmsKg) {
    MassDerivedParameters r;
    r.mmsKg = mmsKg;
    const double sd2 = p.Sd * p.Sd;
    // The factor 1000 turns cubic metres into litres; Cms divides it back out.
    r.vasLitres = kRhoC2 * sd2 / (kTwoPiSquared * p.Fs * p.Fs * mmsKg) * 1000.0;
    r.vasCubicFeet = r.vasLitres / kLitresPerCubicFoot;
    r.cms = sd2 > 0 ? std::max(r.vasLitres / 1000.0 / (kRhoC2 * sd2), 0.0) : 0.0;
    r.bl = std::sqrt(std::max(kTwoPi * p.Fs * p.Re * mmsKg / p.Qes, 0.0));
    return r;
}

double EfficiencyPercent(double fs, double vasCubicFeet, double qes) {
    return std::max(2.7e-6 * fs * fs * fs * vasCubicFeet / qes, 0.0);
}

double SplFromEfficiency(double n0Percent) {
    if (!(n0Percent > 0)) {
        return 0.0;
    }
    // n0 = 1 % gives 112.1 - 20 = 92.1 dB.
    const double spl = kSplAtFullEfficiency + 10.0 * std::log10(n0Percent / 100.0);
    return spl < 10.0 ? 0.0 : spl;
}

double MechanicalResistance(double fs, double cms, double qms) {
    const double denominator = kTwoPi * fs * cms * qms;
    return denominator != 0.0 ? 1.0 / denominator : 0.0;
}

} // namespace kivo::largesignal
