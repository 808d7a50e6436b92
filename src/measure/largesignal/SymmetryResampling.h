#pragma once

#include "SymmetrySeries.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

// Smooth curves of a Symmetry series: the excursion against the voice-coil voltage, and every
// parameter against the excursion, each resampled by a natural cubic spline onto 1001 equally
// spaced grid points. Pure; any thread.
namespace kivo::symmetry {

inline constexpr std::size_t kGridIntervals = 1000;
inline constexpr std::size_t kGridPoints = kGridIntervals + 1;
inline constexpr std::size_t kRestPoint = 500; // the grid point taken as rest

// Each vector holds kGridPoints values, or none when the series has fewer than 3 sweeps.
struct SymmetryCurves {
    std::vector<double> vvcGrid;        // V, Vvc[1] .. Vvc[N]
    std::vector<double> excursionOfVvc; // mm, X(Vvc) on vvcGrid
    std::vector<double> excursionGrid;  // mm, X[1] .. X[N]
    // On excursionGrid, in the snapshots' units.
    std::vector<double> BL;
    std::vector<double> Cms;
    std::vector<double> Kms;
    std::vector<double> Fs;
    std::vector<double> Le1k;
    std::vector<double> Qts;
    std::vector<double> Qes;
    std::vector<double> Qms;
    std::vector<double> Vas;
    std::vector<double> SPL;
    // Not among the curves a project stores; made for the DC resistance plot.
    std::vector<double> Re;

    bool Empty() const { return vvcGrid.empty(); }
};

// first, first + step, ... last in kGridIntervals equal steps; the last point is exactly last.
std::vector<double> UniformGrid(double first, double last);

// Fits a natural cubic spline through (knotX[i], knotY[i]), preceded by the knot extrapolated
// one step before the first, (2 x0 - x1, 2 y0 - y1), and evaluates it at every grid point.
// Knots and evaluation are in single precision, as the instrument has always computed them.
// knotX must have at least 2 entries, ascending (equal neighbours count as 1e-10 apart);
// knotY as many; out as many as grid.
void ResampleNaturalSpline(std::span<const double> knotX, std::span<const double> knotY,
                           std::span<const double> grid, std::span<double> out);

// The curves of a series, with the excursion X[m] of each memory ([m - 1]).
SymmetryCurves ResampleSeries(const SymmetrySeries& series, std::span<const double> excursion);

// The thirteen curves a project stores, in their fixed order: Vvc grid, X(Vvc), X grid, BL, Cms,
// Kms, Fs, Le1k, Qts, Qes, Qms, Vas, SPL. They fill the first kGridPoints of the document's
// 1100-slot arrays.
inline constexpr std::size_t kStoredCurveCount = 13;
std::array<const std::vector<double>*, kStoredCurveCount>
StoredCurves(const SymmetryCurves& curves);

} // namespace kivo::symmetry
