#pragma once

namespace kivo {

// The small-signal parameter group of an impedance record, as the procedures compute it and
// the reports and exports print it. Units: Hz, ohms, litres, m/N, N/m, kg/s, grams (Mms also in
// kg beside it), N/A, mH, percent, dB SPL, square metres, millimetres.
struct DriverParameters {
    double Fs = 0.0;
    double Re = 0.0;
    double Zmax = 0.0;
    double Qms = 0.0;
    double Qes = 0.0;
    double Qts = 0.0;
    double Vas = 0.0;
    double VasCubicFeet = 0.0;
    double Cms = 0.0;
    double Kms = 0.0;
    double Rms = 0.0;
    double Mms = 0.0;
    double MmsKg = 0.0;
    double Mmd = 0.0;
    double BL = 0.0;
    double Le1k = 0.0;
    double Le10k = 0.0;
    double Kr = 0.0;
    double Xr = 0.0;
    double Ki = 0.0;
    double Xi = 0.0;
    double n0 = 0.0;
    double SPL = 0.0;
    double SPL2V83 = 0.0;
    double Sd = 0.0;
    double SdSquareInches = 0.0;
    double pistonDiameter = 0.0;
    double nominalDiameter = 0.0;
    double nominalDiameterInches = 0.0;

    bool operator==(const DriverParameters&) const = default;
};

} // namespace kivo
