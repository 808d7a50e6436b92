#pragma once

#include "data/DriverParameters.h"

// The parameters of one Symmetry sweep at its actual voice-coil voltage, from the free-air fit
// just made (Fs, Qes, Qms, Re), the Workbench's M(md) and piston size, and the DC offset. Pure;
// any thread.
namespace kivo::symmetry {

struct SweepParameterInput {
    DriverParameters parameters;  // the Workbench's, right after the free-air fit
    int sweepNumber = 1;          // k, 1-based
    double vout = 0.0;            // commanded DC offset, volts
    double senseResistance = 2.0; // the jig's current-sense resistance, ohms
    double leadResistance = 0.0;  // the test leads' resistance, ohms
    bool spl2V83Mode = false;     // whether the SPL input is the 2.83 V sensitivity
};

struct SweepParameterResult {
    bool computed = false;       // false when Fs or Qes is 0: keep the Workbench as it is
    DriverParameters parameters; // the input with Mms, Vas, Cms, Kms, BL, Rms, n0, SPL replaced
    double vvc = 0.0;            // DC volts across the voice coil: Re / (Re + Rs + Rlead) x Vout
    double ivc = 0.0;            // DC amperes through it: Vvc / Re; 0 without Re
};

// Mms from Mmd and the air load; Vas, Cms and BL from Mms; Kms = 1 / Cms only when Cms > 0
// (else kept); Rms = 1 / (2 pi Fs Cms Qms), 0 when undefined; n0 and SPL(1 W) from Vas. The SPL
// inputs are first converted between 1 W and 2.83 V; the first sweep also sets SPL(2.83 V) from
// the computed SPL(1 W).
SweepParameterResult ComputeSweepParameters(const SweepParameterInput& input);

} // namespace kivo::symmetry
