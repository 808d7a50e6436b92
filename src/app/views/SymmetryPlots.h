#pragma once

#include "measure/largesignal/SymmetrySeries.h"

#include <array>
#include <string_view>

// The twelve Symmetry plots: what each shows, how it is named in the menu and the plot list,
// and the unit it plots its parameter in.
namespace kivo::symmetry {

enum class SymmetryQuantity { Re, BL, Kms, Le1k, Fs, Cms, Qts, Qes, Qms, Vas, SPL, Excursion };

struct SymmetryPlotInfo {
    int plotIndex;
    int menuCommand;
    int listPosition; // in the Symmetry bar's plot selection list
    std::string_view listItem;
    std::string_view axisLabel;
    std::string_view curveTitle;
    SymmetryQuantity quantity;
    double scale; // plotted value = stored value x scale
};

inline constexpr int kVoltagePlot = 13; // the excursion against the voice-coil voltage
inline constexpr int kBlPlot = 3;

inline constexpr std::string_view kExcursionAxisLabel = "Cone Excursion (X, mm)";
inline constexpr std::string_view kVoltageAxisLabel = "Voice Coil Voltage (Vvc, VDC)";

// In the order of the plot selection list.
inline constexpr std::array<SymmetryPlotInfo, 12> kSymmetryPlots = {{
    {3, 33486, 0, "BL Product", "Force Factor (BL, N/A)",
     "Force Factor (BL(X), N/A) vs  X(Vvc), (mm)", SymmetryQuantity::BL, 1.0},
    {4, 33488, 1, "K(ms)", "Stiffness (Kms, N/mm)", "Stiffness (Kms(X), N/mm) vs  X(Vvc), (mm)",
     SymmetryQuantity::Kms, 0.001},
    {5, 33490, 2, "L(e)", "Voice Coil Inductance (Le, mH @1k Hz)",
     "VC Inductance (Le(X), mH @1k Hz) vs  X(Vvc), (mm)", SymmetryQuantity::Le1k, 1.0},
    {6, 33489, 3, "F(s)", "Free Air Resonance (Fs, Hz)",
     "Free Air Resonance (Fs(X), Hz) vs  X(Vvc), (mm)", SymmetryQuantity::Fs, 1.0},
    {7, 33487, 4, "C(ms)", "Compliance (Cms, mm/N)", "Compliance (Cms(X), mm/N) vs  X(Vvc), (mm)",
     SymmetryQuantity::Cms, 1000.0},
    {8, 33491, 5, "Q(ts)", "Total Q (Qts)", "Total Q (Qts(X)) vs  X(Vvc), (mm)",
     SymmetryQuantity::Qts, 1.0},
    {9, 33492, 6, "Q(es)", "Electrical Q (Qes)", "Electrical Q (Qes(X)) vs  X(Vvc), (mm)",
     SymmetryQuantity::Qes, 1.0},
    {10, 33493, 7, "Q(ms)", "Mechanical Q (Qms)", "Mechanical Q (Qms(X)) vs  X(Vvc), (mm)",
     SymmetryQuantity::Qms, 1.0},
    {11, 33494, 8, "V(as) liters", "Vas (liters)", "Vas(X), (liters) vs  X(Vvc), (mm)",
     SymmetryQuantity::Vas, 1.0},
    {12, 33495, 9, "SPL 1W/1m", "dB SPL (1W/1m)", "dB SPL(X), (1W/1m) vs  X(Vvc), (mm)",
     SymmetryQuantity::SPL, 1.0},
    {13, 33485, 10, "DC Excursion", "Cone Excursion (X, mm)",
     "Cone Excursion (X(Vvc), mm) vs. Vvc (VDC)", SymmetryQuantity::Excursion, 1.0},
    {1, 33496, 11, "DC Resistance", "DC Resistance (Re, \xCE\xA9)",
     "Re(X), (\xCE\xA9) vs  X(Vvc), (mm)", SymmetryQuantity::Re, 1.0},
}};

// The entry of a plot index, or nullptr for an index that is no Symmetry plot.
const SymmetryPlotInfo* FindSymmetryPlot(int plotIndex);
// List position p to plot index: p + 3 for 0 .. 9, 13 for 10, 1 for 11; 0 for any other.
int PlotIndexFromListPosition(int position);
// The inverse; -1 for an index that is no Symmetry plot.
int ListPositionFromPlotIndex(int plotIndex);
// The menu command's plot, or 0.
int PlotIndexFromMenuCommand(int command);

std::string_view AbscissaLabel(int plotIndex);

// A memory's plotted values: the abscissa (X-DC, or Vvc on the voltage plot) and the ordinate
// (the plot's quantity in its plotted unit, or X-DC on the voltage plot).
double PlottedAbscissa(const SymmetrySweep& sweep, int plotIndex);
double PlottedOrdinate(const SymmetrySweep& sweep, int plotIndex);

} // namespace kivo::symmetry
