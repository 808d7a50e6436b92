#pragma once

#include "SymmetrySeries.h"

#include <vector>

// The static excursion of each Symmetry sweep, integrated outwards from the 0 V sweep over the
// measured force factor, compliance and DC current. Pure; any thread.
namespace kivo::symmetry {

inline constexpr double kCurrentTermWeight = 1.85;      // h1, on BL Cms dI
inline constexpr double kForceFactorTermWeight = -1.25; // h3, on -Cms I dBL

// g = (BL[c] - 12.05) x 0.032 + 1, at most 1 (BL in N/A).
double ExcursionScale(double centreBl);
// h2 = 0.45 x L, L = 2 log10(0.22 / n0[c]) + 1 within -5 .. 5 (n0 in percent; 0 or less
// counts as the smallest efficiency, L = 5).
double ComplianceTermWeight(double centreN0);

// X[m] in mm for m = 1 .. N ([m - 1]), X[c] = 0: g x 1000 x the trapezoid sums of
// h1 BL Cms dI + h2 (-BL I dCms) + h3 (-Cms I dBL), with I = |Ivc|, from the centre outwards.
// On the negative side a sweep whose |BL| is below 1e-8 adds nothing. Positive for the memories
// above the centre, negative below it. Reads Cms, BL, Ivc of every memory and n0 of the centre.
std::vector<double> IntegrateExcursion(const SymmetrySeries& series);

} // namespace kivo::symmetry
