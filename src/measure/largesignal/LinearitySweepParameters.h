#pragma once

#include "data/DriverParameters.h"

namespace kivo {
struct LargeSignalSettings;
}

// The parameters of one Linearity sweep: the free-air fit (Fs, Qes, Qms, Re) combined once with
// the specified sensitivity and once with the known M(md), the force factor blended from both.
// Pure; any thread.
namespace kivo::linearity {

// The weights of the force-factor blend.
struct BlendWeights {
    double mass = 4.0; // on BL from the M(md) branch
    double spl = 1.0;  // on BL from the sensitivity branch
};
BlendWeights BlendWeightsFromSettings(const LargeSignalSettings& settings);

// The values the sensitivity branch gives; the snapshot of the sweep keeps them.
struct SplBranch {
    bool computed = false; // only with SPL(1 W) > 0, Fs > 0, Qes > 0 and Sd > 0
    double n0 = 0.0;       // percent, from the SPL
    double vasLitres = 0.0;
    double vasCubicFeet = 0.0;
    double cms = 0.0; // m/N
    double kms = 0.0; // N/m; 0 without a compliance
    double mmsKg = 0.0;
    double mmsGrams = 0.0;
    double mmdGrams = 0.0; // Mms less the air load 5.557 a^3, grams
    double bl = 0.0;       // N/A
    double rms = 0.0;      // kg/s
};

struct LinearitySweepResult {
    bool computed = false;       // false when Fs or Qes is 0: keep the Workbench as it is
    DriverParameters parameters; // the Workbench's results
    SplBranch splBranch;
};

// The SPL inputs are first converted between 1 W and 2.83 V. The Workbench keeps the M(md)
// branch's Vas, Cms, Kms, Mms and M(md), and n0, SPL(1 W), SPL(2.83 V) and Rms from them; BL is
// (mass x BLm + spl x BLs) / (mass + spl) when the sensitivity branch ran, else BLm alone.
LinearitySweepResult ComputeLinearitySweep(const DriverParameters& workbench, bool spl2V83Mode,
                                           const BlendWeights& weights);

} // namespace kivo::linearity
