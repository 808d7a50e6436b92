#pragma once

#include "data/ModelFitResult.h"

#include <cstddef>

namespace kivo {

// The curve a fit works on: resistance and reactance (ohms) of bins k = 0 .. bins - 1 at
// k x binWidth Hz, used between fromHz and toHz.
struct FitCurve {
    const double* resistance = nullptr;
    const double* reactance = nullptr;
    std::size_t bins = 0;
    double binWidth = 0.0;
    double fromHz = 2.0;
    double toHz = 20000.0;
};

// Where the fit starts: the classic values of the same curve (Re in ohms, Fs in Hz, Le at 1 kHz
// in mH; Le may be 0).
struct FitStart {
    double re = 0.0;
    double fs = 0.0;
    double qms = 0.0;
    double qes = 0.0;
    double le1kMilliHenry = 0.0;
};

// Fits Z(f) = Re + Zl(f) + Res / (1 + j Qms (f/Fs - Fs/f)), Res = Re Qms / Qes, to the curve by
// Levenberg-Marquardt on the relative complex residual (Z model - Z) / |Z| at log-spaced bins,
// once with Zl = j w Le and once with the semi-inductance Zl = Kr w^Xr + j Ki w^Xi, and keeps
// the model the data support (the lower Akaike criterion). heldRe > 0 holds Re at that value.
// Uncertainties come from the covariance sigma^2 (J'J)^-1 at the optimum, sigma^2 the residual
// variance. Returns a result with valid false when the start is unusable or the fit does not
// settle inside the fitted band. Pure; any thread.
ModelFitResult FitImpedanceModel(const FitCurve& curve, const FitStart& start, double heldRe = 0.0);

} // namespace kivo
