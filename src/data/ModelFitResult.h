#pragma once

namespace kivo {

// A parameter of the model fit with its standard uncertainty (one standard deviation, from the
// fit's Jacobian and its residuals).
struct FittedValue {
    double value = 0.0;
    double uncertainty = 0.0;

    bool operator==(const FittedValue&) const = default;
};

// The least-squares fit of a driver model to the complex impedance of a record: Re, the
// resonance (Fs, Qms, Qes) and the voice coil's inductance, either a plain inductance Le or the
// lossy semi-inductance Kr w^Xr + j Ki w^Xi. Kept beside the classic parameters of the record;
// not stored in files (it is computed again from the curve).
struct ModelFitResult {
    bool valid = false;
    bool semiInductance = false; // the lossy model fitted the curve better than a plain Le
    bool reHeld = false;         // Re was the user's measured value, not fitted
    FittedValue Re;              // ohms
    FittedValue Fs;              // Hz
    FittedValue Qms;
    FittedValue Qes;
    FittedValue Qts;
    FittedValue Le1k; // mH, the inductance the model gives at 1 kHz
    FittedValue Kr;
    FittedValue Xr;
    FittedValue Ki;
    FittedValue Xi;
    // The RMS of |Z model - Z measured| / |Z measured| over the fitted points.
    double rmsRelativeResidual = 0.0;
    int points = 0;
    int iterations = 0;

    bool operator==(const ModelFitResult&) const = default;
};

} // namespace kivo
