#pragma once

#include <cstddef>

namespace kivo {

// A curve as the classic extraction reads it: magnitude, resistance and reactance (ohms) of
// bins k = 0 .. bins - 1 at k x binWidth Hz, valid from fromHz up (a sweep's lowest
// frequencies, or the first frequency of an imported file below which the import only
// extends the curve flat).
struct ClassicCurve {
    const double* magnitude = nullptr;
    const double* resistance = nullptr;
    const double* reactance = nullptr;
    std::size_t bins = 0;
    double binWidth = 0.0;
    double fromHz = 0.0;
};

struct ClassicParameters {
    double re = 0.0;  // ohms
    double fs = 0.0;  // Hz; 0 without a resonance
    double res = 0.0; // ohms, the motional resistance at Fs
    double qms = 0.0;
    double qes = 0.0;
    double qts = 0.0;
    double le1k = 0.0;  // mH
    double le10k = 0.0; // mH
    double kr = 0.0;
    double xr = 0.0;
    double ki = 0.0;
    double xi = 0.0;
};

// The small-signal parameters of a driver from its impedance curve, by the half-power method,
// read where the voice coil's inductance does not bias them: on the resistance (the real part
// of Z), whose motional share Res / (1 + Qms^2 (f/Fs - Fs/f)^2) peaks exactly at Fs and falls to
// half at the half-power frequencies whatever the inductance adds to the reactance.
//  - Fs and Res: the spline-refined peak of the resistance near coarseBin (the resonance search's
//    candidate on |Z|; 0 means no resonance, and then only Re is read).
//  - Re: heldRe when above 0 (the user's ohmmeter), otherwise a least-squares fit of
//    Re + Res g(f) to the resistance from fromHz to 2 Fs, g the motional shape of the current
//    Fs and Qms, iterated with them: neither the motional part below Fs nor a curve that starts
//    far above DC biases it.
//  - Qms = Fs / (f2 - f1), f1 and f2 where the resistance falls to Re + Res / 2; Qes = Qms Re /
//    Res; Qts from both.
//  - Le at 1 kHz and 10 kHz from the reactance there less the motional reactance; the
//    semi-inductance Kr w^Xr + j Ki w^Xi from band averages around 7 and 14 kHz of what the
//    voice coil adds to Re and to the motional part.
// Values the curve cannot give are 0, never non-numbers. Pure; any thread.
ClassicParameters ExtractClassicParameters(const ClassicCurve& curve, std::size_t coarseBin,
                                           double heldRe = 0.0);

} // namespace kivo
