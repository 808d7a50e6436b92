/*
 * Maps data extents and list choices to axis scales. Values are looked up in ascending step
 * tables, where the first entry not below a value gives the scale and its grid step, while the
 * spin helpers move along the header's descending lists and refuse moves that would put Upper at
 * or below Lower. Automatic and chosen scales both end in SetOrdinate, which derives the
 * ordinate's step and division count from Upper.
 */
#include "SymmetryPlotScales.h"

#include "SymmetryPlots.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kivo::symmetry {
namespace {

// A scale value with its grid step; for example {0.7, 0.05, 28} spans 1.4 across the full width in
// 28 steps of 0.05.
struct Step {
    double value;
    double step;
    int divisions; // across the full width; automatic half-widths only
};

// Ascending, so that the first entry not below a value is the smallest that holds it.
constexpr Step kAutomaticHalfWidths[] = {
    {0.1, 0.01, 20}, {0.15, 0.01, 30}, {0.2, 0.02, 20}, {0.3, 0.02, 30}, {0.5, 0.05, 20},
    {0.7, 0.05, 28}, {1, 0.1, 20},     {1.5, 0.1, 30},  {2, 0.2, 20},    {3, 0.2, 30},
    {5, 0.5, 20},    {7, 0.5, 28},     {10, 1, 20},     {15, 1, 30},     {20, 2, 20},
    {30, 2, 30},     {50, 5, 20},      {70, 5, 28},     {100, 10, 20},   {200, 20, 20},
};
// Steps for half-widths picked on the list; the divisions stay 0 because ChosenScales counts them
// with Divisions.
constexpr Step kChosenHalfWidths[] = {
    {0.1, 0.02, 0}, {0.15, 0.01, 0}, {0.2, 0.05, 0}, {0.3, 0.1, 0}, {0.5, 0.1, 0},
    {0.7, 0.1, 0},  {1, 0.2, 0},     {1.5, 0.5, 0},  {2, 0.5, 0},   {3, 0.5, 0},
    {5, 1, 0},      {7, 1, 0},       {10, 1, 0},     {15, 5, 0},    {20, 5, 0},
    {30, 5, 0},     {50, 5, 0},      {70, 5, 0},     {100, 10, 0},  {200, 20, 0},
};
// 700 is offered by the list but was never given a step; 50 keeps it on the 7-series pattern.
constexpr Step kUppers[] = {
    {0.05, 0.005, 0}, {0.07, 0.005, 0}, {0.1, 0.01, 0}, {0.15, 0.01, 0}, {0.2, 0.02, 0},
    {0.3, 0.02, 0},   {0.5, 0.05, 0},   {0.7, 0.05, 0}, {1, 0.1, 0},     {1.5, 0.1, 0},
    {2, 0.2, 0},      {3, 0.2, 0},      {5, 0.5, 0},    {7, 0.5, 0},     {10, 1, 0},
    {15, 1, 0},       {20, 2, 0},       {30, 2, 0},     {50, 5, 0},      {70, 5, 0},
    {100, 10, 0},     {150, 10, 0},     {200, 20, 0},   {300, 20, 0},    {500, 50, 0},
    {700, 50, 0},     {1000, 100, 0},   {1500, 100, 0}, {2000, 200, 0},
};

// Indexed by the tick decimals, which the two TickDecimals functions keep between 0 and 3.
constexpr std::array<const char*, 4> kTickFormats = {"%.0f", "%.1f", "%.2f", "%.3f"};

template <std::size_t N>
const Step& SmallestNotBelow(const Step (&table)[N], double value) {
    // Linear scan; a value above the largest entry gets the last entry, so an Upper of 2500 would
    // take step 200.
    for (const Step& entry : table) {
        if (entry.value >= value) {
            return entry;
        }
    }
    return table[N - 1];
}

template <std::size_t N>
int IndexOf(const std::array<double, N>& list, double value, int defaultIndex) {
    // Exact comparison: only a value equal to a list entry is found; anything else gives the
    // default index.
    const auto found = std::find(list.begin(), list.end(), value);
    return found == list.end() ? defaultIndex : static_cast<int>(found - list.begin());
}

int Moved(int index, SpinDirection direction, int count) {
    // Up decreases the index because the lists start with their largest entry; the clamp holds a
    // spin at either end.
    const int moved = direction == SpinDirection::Up ? index - 1 : index + 1;
    return std::clamp(moved, 0, count - 1);
}

int Divisions(double span, double step) {
    // A count outside 0 to 50 falls back to 30.
    const double divisions = std::round(span / step);
    return divisions >= 0 && divisions <= 50 ? static_cast<int>(divisions) : 30;
}

void SetOrdinate(SymmetryScales& scales, double upper, double lower) {
    scales.upper = upper;
    scales.lower = lower;
    scales.ordinateStep = OrdinateGridStep(upper);
    scales.ordinateDivisions = Divisions(upper - lower, scales.ordinateStep);
}

} // namespace

int UpperIndexOf(double value) {
    return IndexOf(kUpperValues, value, kUpperDefaultIndex);
}
int LowerIndexOf(double value) {
    return IndexOf(kLowerValues, value, kLowerDefaultIndex);
}
int HalfWidthIndexOf(double value) {
    return IndexOf(kHalfWidthValues, value, kHalfWidthDefaultIndex);
}

bool UpperAccepted(double upper, double lower) {
    return upper > lower;
}
bool LowerAccepted(double lower, double upper) {
    return lower < upper;
}

int SpinUpper(int index, SpinDirection direction, double lower) {
    const int moved = Moved(index, direction, static_cast<int>(kUpperValues.size()));
    // A refused move returns the old index, so the list does not change.
    return UpperAccepted(kUpperValues[static_cast<std::size_t>(moved)], lower) ? moved : index;
}

int SpinLower(int index, SpinDirection direction, double upper) {
    const int moved = Moved(index, direction, static_cast<int>(kLowerValues.size()));
    return LowerAccepted(kLowerValues[static_cast<std::size_t>(moved)], upper) ? moved : index;
}

int SpinHalfWidth(int index, SpinDirection direction) {
    return Moved(index, direction, static_cast<int>(kHalfWidthValues.size()));
}

SymmetryScales AutomaticScales(const SymmetrySeries& series, int plotIndex) {
    double largestAbscissa = 0.0;
    double largestOrdinate = 0.0;
    if (series.Count() > 1) {
        for (const SymmetrySweep& sweep : series.memories) {
            largestAbscissa =
                std::max(largestAbscissa, std::fabs(PlottedAbscissa(sweep, plotIndex)));
            largestOrdinate =
                std::max(largestOrdinate, std::fabs(PlottedOrdinate(sweep, plotIndex)));
        }
    }
    // Example: a largest |abscissa| of 4 gives 4.12 and so the half-width 5 with step 0.5 and 20
    // divisions; a largest |ordinate| of 9 gives 9.36, an Upper of 10 with step 1, and 10
    // divisions from 0 (20 from -10 on the voltage plot).
    const double a = largestAbscissa == 0.0 ? 10.0 : 1.03 * largestAbscissa;
    const double o = largestOrdinate == 0.0 ? 10.0 : std::min(1.04 * largestOrdinate, 2000.0);

    SymmetryScales scales;
    const Step& width = SmallestNotBelow(kAutomaticHalfWidths, a > 200.0 ? 100.0 : a);
    scales.halfWidth = width.value;
    scales.abscissaStep = width.step;
    scales.abscissaDivisions = width.divisions;
    const double upper = SmallestNotBelow(kUppers, o).value;
    SetOrdinate(scales, upper, plotIndex == kVoltagePlot ? -upper : 0.0);
    return scales;
}

SymmetryScales ChosenScales(double halfWidth, double upper, double lower, int plotIndex) {
    SymmetryScales scales;
    // The half-width is clamped to 200 and a non-positive one replaced by 10; divisions are then
    // counted over the full width, e.g. 200 with step 20 gives 400 / 20 = 20.
    scales.halfWidth = halfWidth > 200.0 ? 200.0 : (halfWidth > 0.0 ? halfWidth : 10.0);
    scales.abscissaStep = ChosenAbscissaGridStep(scales.halfWidth);
    scales.abscissaDivisions = Divisions(2.0 * scales.halfWidth, scales.abscissaStep);
    const double shownUpper = upper > 0.0 ? upper : 15.0;
    SetOrdinate(scales, shownUpper, plotIndex == kVoltagePlot ? -shownUpper : lower);
    return scales;
}

double OrdinateGridStep(double upper) {
    return SmallestNotBelow(kUppers, upper).step;
}

double ChosenAbscissaGridStep(double halfWidth) {
    return SmallestNotBelow(kChosenHalfWidths, halfWidth).step;
}

int AbscissaTickDecimals(double halfWidth) {
    // Example: a half-width of 0.15 gives 2 decimals, so ticks of step 0.01 print in full.
    if (halfWidth <= 0.2) {
        return 2;
    }
    return halfWidth <= 3.0 ? 1 : 0;
}

int OrdinateTickDecimals(double upper) {
    if (upper < 0.1) {
        return 3;
    }
    if (upper < 1.0) {
        return 2;
    }
    return upper < 10.0 ? 1 : 0;
}

const char* AbscissaTickFormat(double halfWidth) {
    return kTickFormats[static_cast<std::size_t>(AbscissaTickDecimals(halfWidth))];
}

const char* OrdinateTickFormat(double upper) {
    return kTickFormats[static_cast<std::size_t>(OrdinateTickDecimals(upper))];
}

} // namespace kivo::symmetry
