#pragma once

#include "SymmetryResampling.h"
#include "SymmetrySeries.h"

#include <optional>
#include <span>

// The limit excursions of a Symmetry test: where force factor, compliance and the excursion
// itself fall to fixed fractions of their rest values, on each side. Pure; any thread.
namespace kivo::symmetry {

struct SymmetryLimit {
    double excursion = 0.0; // mm; 0 when never reached
    int gridIndex = -1;     // the grid point it was found at; -1 when never reached

    bool Found() const { return gridIndex >= 0; }
};

struct SymmetryLimitPair {
    SymmetryLimit negative; // cone in, excursion below 0
    SymmetryLimit positive; // cone out
};

struct SymmetryLimits {
    SymmetryLimitPair bl82;  // BL below 0.82 x rest, on excursionGrid
    SymmetryLimitPair bl71;  // BL below 0.707 x rest
    SymmetryLimitPair cms90; // Cms below 0.9 x rest
    SymmetryLimitPair cms71; // Cms below 0.707 x rest
    SymmetryLimitPair x90;   // X(Vvc) off the rest-slope line by 0.9, on vvcGrid
    SymmetryLimitPair x71;   // by 0.707
    SymmetryLimitPair x50;   // by 0.5
    // The rest slope s (mm per volt) and the line's ends s x Vvc[1], s x Vvc[N]; 0 when the
    // series gives no slope.
    double restSlope = 0.0;
    double linearExcursionFirst = 0.0;
    double linearExcursionLast = 0.0;
};

struct LimitSearchSettings {
    double pistonDiameter = 0.0;      // mm; the BL and Cms limits need 0.00308 x d beyond rest
    double minimumXExcursion = 0.625; // mm the excursion limits need beyond rest
};

// The smallest excursion of a BL or Cms limit: 0.00308 x d (mm, d the piston diameter in mm).
double MinimumParameterLimitExcursion(double pistonDiameter);

// s = (X[c+1] - X[c-1]) / (Vvc[c+1] - Vvc[c-1]) over the memories beside the centre, with the
// excursions X ([m - 1]); none for fewer than 3 sweeps or equal voltages.
std::optional<double> RestSlope(const SymmetrySeries& series, std::span<const double> excursion);

// Rest values are the curves at kRestPoint. BL limits: the first point walking from rest up to
// point 999 (down to point 1) where BL > 0, BL < fraction x rest BL and X(Vvc) at the same index
// is beyond +r (-r); the limit is the excursion grid's value there. Cms limits: the same without
// the positivity test, the upward walk reaching point 1000. Excursion limits, only with a rest
// slope: the first point of the voltage grid walking up to 1000 (down to 1) where X(Vvc) is beyond
// +-minimumXExcursion and at most fraction x or at least 1 / fraction x the rest-slope line (for
// negative values the bands mirrored); the limit is the X(Vvc) value there. Limits never reached
// stay 0. Empty curves give no limits.
SymmetryLimits FindSymmetryLimits(const SymmetryCurves& curves, std::optional<double> restSlope,
                                  const LimitSearchSettings& settings);

} // namespace kivo::symmetry
