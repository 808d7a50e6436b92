#pragma once

#include "SymmetryLimits.h"
#include "SymmetryResampling.h"
#include "SymmetrySeries.h"

#include <vector>

// The end of a Symmetry test: the static excursions, the resampled curves and the limit
// excursions of a series, in that order. Pure; any thread. A 19-sweep series takes well under a
// millisecond.
namespace kivo::symmetry {

struct SymmetryAnalysis {
    std::vector<double> excursion; // X-DC of memory m at [m - 1], mm
    SymmetryCurves curves;
    SymmetryLimits limits;
};

// After the last sweep: integrates the excursions, then resamples and searches the limits with
// them. The caller stores excursion[m - 1] as the X-DC of snapshot m.
SymmetryAnalysis AnalyseFinishedSeries(const SymmetrySeries& series,
                                       const LimitSearchSettings& settings);

// For a series whose X-DC values are already known (a project read back): resamples and
// searches the limits with the stored excursions.
SymmetryAnalysis ReanalyseStoredSeries(const SymmetrySeries& series,
                                       const LimitSearchSettings& settings);

} // namespace kivo::symmetry
