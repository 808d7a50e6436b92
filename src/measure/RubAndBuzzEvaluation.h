#pragma once

namespace kivo {

// The comparison of a unit with the reference: signed errors in percent and the verdict.
struct RubAndBuzzResult {
    double fsErrorPercent = 0.0;
    double zmaxErrorPercent = 0.0;
    bool passed = false;
};

// Fr, Zr of the reference and Ft, Zt of the unit; tolerances in percent. The unit passes when
// Fr / u < Ft < Fr u and Zr / v < Zt < Zr v, u and v being 1 + tolerance / 100. A reference
// or unit without a resonance fails.
RubAndBuzzResult CompareWithReference(double fr, double zr, double ft, double zt,
                                      double fsTolerancePercent, double zmaxTolerancePercent);

} // namespace kivo
