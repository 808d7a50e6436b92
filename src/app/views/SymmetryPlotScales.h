#pragma once

#include "measure/largesignal/SymmetrySeries.h"

#include <array>
#include <span>

// The scales of a Symmetry plot: the values the bar's three lists offer, their spins, the
// automatic choice from the data, and the grid steps and tick formats that go with a scale.
// Pure; any thread.
namespace kivo::symmetry {

// The lists, top entry first.
inline constexpr std::array<double, 26> kUpperValues = {
    2000, 1500, 1000, 700, 500, 300, 200, 150, 100, 70,  50,  30,  20,
    15,   10,   7,    5,   3,   2,   1.5, 1,   0.7, 0.5, 0.3, 0.2, 0.1};
inline constexpr std::array<double, 26> kLowerValues = {
    1500, 1000, 700, 500, 300, 200, 150, 100, 70,  50,  30,  20,  15,
    10,   7,    5,   3,   2,   1.5, 1,   0.7, 0.5, 0.3, 0.2, 0.1, 0};
inline constexpr std::array<double, 16> kHalfWidthValues = {30,  20, 15,  10,  7,   5,   3,    2,
                                                            1.5, 1,  0.7, 0.5, 0.3, 0.2, 0.15, 0.1};
inline constexpr int kUpperDefaultIndex = 13;    // 15
inline constexpr int kLowerDefaultIndex = 25;    // 0
inline constexpr int kHalfWidthDefaultIndex = 3; // 10

struct SymmetryScales {
    double halfWidth = 10.0; // the abscissa runs from -halfWidth to +halfWidth (mm, or V)
    double abscissaStep = 1.0;
    int abscissaDivisions = 20;
    double upper = 15.0;
    double lower = 0.0;
    double ordinateStep = 1.0;
    int ordinateDivisions = 15;
};

// The list entry of a stored value; a value not in the list gives the default entry.
int UpperIndexOf(double value);
int LowerIndexOf(double value);
int HalfWidthIndexOf(double value);

// Up moves towards the list's first (largest) entry. A spin stops at the list's ends; an Upper
// at or below the Lower, or a Lower at or above the Upper, is refused. Each returns the index
// the list then shows.
enum class SpinDirection { Up, Down };
int SpinUpper(int index, SpinDirection direction, double lower);
int SpinLower(int index, SpinDirection direction, double upper);
int SpinHalfWidth(int index, SpinDirection direction);
// Whether choosing an entry directly is accepted.
bool UpperAccepted(double upper, double lower);
bool LowerAccepted(double lower, double upper);

// The automatic scales of a plot from the memories' values: the half-width the smallest of
// 200 .. 0.1 not below 1.03 x the largest |abscissa| (above 200: 100), the Upper the smallest
// of 2000 .. 0.05 not below 1.04 x the largest |ordinate| (limited to 2000), a largest value of
// 0 counting as 10. Lower is 0, on the voltage plot -Upper. A series of one sweep or none is
// not scanned.
SymmetryScales AutomaticScales(const SymmetrySeries& series, int plotIndex);

// The scales of values chosen on the lists, with their grid steps. A half-width above 200 is
// drawn as 200, one of 0 as 10; an Upper of 0 as 15. The voltage plot is drawn from -Upper.
SymmetryScales ChosenScales(double halfWidth, double upper, double lower, int plotIndex);

// The ordinate grid step of an Upper value (700: 50); a value between the listed ones takes the
// step of the next larger one.
double OrdinateGridStep(double upper);
// The abscissa grid step of a half-width chosen on the list.
double ChosenAbscissaGridStep(double halfWidth);

// Decimals of the tick labels: the abscissa's 0, 1 for a half-width of 3 or less, 2 for 0.2 or
// less; the ordinate's 0, 1 for an Upper below 10, 2 below 1, 3 below 0.1.
int AbscissaTickDecimals(double halfWidth);
int OrdinateTickDecimals(double upper);
// The same as printf formats.
const char* AbscissaTickFormat(double halfWidth);
const char* OrdinateTickFormat(double upper);

} // namespace kivo::symmetry
