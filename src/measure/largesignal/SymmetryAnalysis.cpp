/*
 * Finishes a Symmetry series in two ways that differ only in where the excursions come from:
 * freshly integrated from the sweeps, or the values each sweep already stores. Both feed the same
 * Analyse, which resamples the curves over those excursions and then searches the limits using the
 * rest slope.
 */
#include "SymmetryAnalysis.h"

#include "SymmetryExcursion.h"

#include <utility>

namespace kivo::symmetry {
namespace {

SymmetryAnalysis Analyse(const SymmetrySeries& series, std::vector<double> excursion,
                         const LimitSearchSettings& settings) {
    SymmetryAnalysis analysis;
    // The excursions are moved into the result first. The resampling and the rest slope then both
    // read that copy, so they use the same values.
    analysis.excursion = std::move(excursion);
    analysis.curves = ResampleSeries(series, analysis.excursion);
    analysis.limits =
        FindSymmetryLimits(analysis.curves, RestSlope(series, analysis.excursion), settings);
    return analysis;
}

} // namespace

SymmetryAnalysis AnalyseFinishedSeries(const SymmetrySeries& series,
                                       const LimitSearchSettings& settings) {
    return Analyse(series, IntegrateExcursion(series), settings);
}

SymmetryAnalysis ReanalyseStoredSeries(const SymmetrySeries& series,
                                       const LimitSearchSettings& settings) {
    return Analyse(series, StoredExcursions(series), settings);
}

} // namespace kivo::symmetry
