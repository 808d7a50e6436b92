/*
 * Turns a finished series into curves on uniform grids. One spline maps the memories' voice-coil
 * voltages to their excursions, and one spline per parameter maps excursion to that parameter's
 * column. kParameterCurves pairs each sweep field with the curve it fills, so ResampleSeries loops
 * over member pointers instead of naming each parameter. StoredCurves hands the curves out in the
 * order the document stores them.
 */
#include "SymmetryResampling.h"

#include "dsp/NaturalCubicSpline.h"

#include <cstddef>

namespace kivo::symmetry {
namespace {

using ParameterField = double SymmetrySweep::*;

struct ParameterCurve {
    ParameterField field;
    std::vector<double> SymmetryCurves::*curve;
};

// Each entry maps a SymmetrySweep field to the SymmetryCurves vector it fills; Re is resampled
// here too, although StoredCurves leaves it out.
constexpr ParameterCurve kParameterCurves[] = {
    {&SymmetrySweep::BL, &SymmetryCurves::BL},     {&SymmetrySweep::Cms, &SymmetryCurves::Cms},
    {&SymmetrySweep::Kms, &SymmetryCurves::Kms},   {&SymmetrySweep::Fs, &SymmetryCurves::Fs},
    {&SymmetrySweep::Le1k, &SymmetryCurves::Le1k}, {&SymmetrySweep::Qts, &SymmetryCurves::Qts},
    {&SymmetrySweep::Qes, &SymmetryCurves::Qes},   {&SymmetrySweep::Qms, &SymmetryCurves::Qms},
    {&SymmetrySweep::Vas, &SymmetryCurves::Vas},   {&SymmetrySweep::SPL, &SymmetryCurves::SPL},
    {&SymmetrySweep::Re, &SymmetryCurves::Re},
};

std::vector<double> Column(const SymmetrySeries& series, ParameterField field) {
    std::vector<double> values;
    values.reserve(series.memories.size());
    for (const SymmetrySweep& sweep : series.memories) {
        values.push_back(sweep.*field);
    }
    return values;
}

// out is sized to the grid first because ResampleNaturalSpline writes into a span and does not
// allocate.
std::vector<double> Resampled(std::span<const double> knotX, std::span<const double> knotY,
                              std::span<const double> grid) {
    std::vector<double> out(grid.size());
    ResampleNaturalSpline(knotX, knotY, grid, out);
    return out;
}

} // namespace

// The first kGridIntervals points are computed as first plus i steps, and the last is set
// directly, so rounding in step cannot leave the final point short. E.g. first -2 and last 2 give
// a step of 0.004 and point 500 at about 0.
std::vector<double> UniformGrid(double first, double last) {
    std::vector<double> grid(kGridPoints);
    const double step = (last - first) / static_cast<double>(kGridIntervals);
    for (std::size_t i = 0; i < kGridIntervals; ++i) {
        grid[i] = first + static_cast<double>(i) * step;
    }
    grid[kGridIntervals] = last;
    return grid;
}

void ResampleNaturalSpline(std::span<const double> knotX, std::span<const double> knotY,
                           std::span<const double> grid, std::span<double> out) {
    // One slot more than the knots, to make room for the extrapolated knot at index 0; the
    // measured knots shift up by one.
    const std::size_t count = knotX.size() + 1;
    std::vector<float> x(count);
    std::vector<float> y(count);
    for (std::size_t i = 1; i < count; ++i) {
        x[i] = static_cast<float>(knotX[i - 1]);
        y[i] = static_cast<float>(knotY[i - 1]);
    }
    // The extra knot before the first keeps the natural end condition off the first measured
    // interval.
    x[0] = static_cast<float>(knotX[0] - (knotX[1] - knotX[0]));
    y[0] = static_cast<float>(knotY[0] - (knotY[1] - knotY[0]));

    NaturalCubicSpline<float> spline;
    // Fit and evaluation run in float, so the double outputs carry single-precision rounding.
    spline.Fit(x.data(), y.data(), count);
    for (std::size_t i = 0; i < grid.size(); ++i) {
        out[i] = static_cast<double>(spline.Evaluate(static_cast<float>(grid[i])));
    }
}

SymmetryCurves ResampleSeries(const SymmetrySeries& series, std::span<const double> excursion) {
    SymmetryCurves curves;
    const int count = series.Count();
    // With fewer than 3 memories, or an excursion list that does not match the memories, the
    // curves stay empty, which callers detect with Empty().
    if (count < 3 || excursion.size() != series.memories.size()) {
        return curves;
    }
    const std::vector<double> vvc = Column(series, &SymmetrySweep::Vvc);
    // The voltage grid runs from memory 1's Vvc to memory N's Vvc, in memory order, with memory 1
    // at the most negative offset.
    curves.vvcGrid = UniformGrid(vvc.front(), vvc.back());
    curves.excursionOfVvc = Resampled(vvc, excursion, curves.vvcGrid);

    // A second grid spans the first and last memories' excursions; every parameter curve shares it
    // as its x axis.
    curves.excursionGrid = UniformGrid(excursion.front(), excursion.back());
    for (const ParameterCurve& parameter : kParameterCurves) {
        curves.*parameter.curve =
            Resampled(excursion, Column(series, parameter.field), curves.excursionGrid);
    }
    return curves;
}

std::array<const std::vector<double>*, kStoredCurveCount> StoredCurves(const SymmetryCurves& c) {
    return {&c.vvcGrid, &c.excursionOfVvc, &c.excursionGrid, &c.BL,  &c.Cms, &c.Kms,
            &c.Fs,      &c.Le1k,           &c.Qts,           &c.Qes, &c.Qms, &c.Vas,
            &c.SPL};
}

} // namespace kivo::symmetry
