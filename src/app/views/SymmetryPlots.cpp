/*
 * Maps between a Symmetry plot's index, its list position and its menu command, and works out the
 * values a sweep memory contributes to a plot. Each lookup scans kSymmetryPlots in list order and
 * returns the first matching entry, or 0, -1 or null when nothing matches. The ordinate reads the
 * sweep field chosen by the entry's quantity and multiplies it by the entry's scale.
 */
#include "SymmetryPlots.h"

namespace kivo::symmetry {
namespace {

// Picks the sweep field named by the quantity. The trailing 0.0 is reached only for a value
// outside the enumeration.
double StoredValue(const SymmetrySweep& s, SymmetryQuantity quantity) {
    switch (quantity) {
    case SymmetryQuantity::Re:
        return s.Re;
    case SymmetryQuantity::BL:
        return s.BL;
    case SymmetryQuantity::Kms:
        return s.Kms;
    case SymmetryQuantity::Le1k:
        return s.Le1k;
    case SymmetryQuantity::Fs:
        return s.Fs;
    case SymmetryQuantity::Cms:
        return s.Cms;
    case SymmetryQuantity::Qts:
        return s.Qts;
    case SymmetryQuantity::Qes:
        return s.Qes;
    case SymmetryQuantity::Qms:
        return s.Qms;
    case SymmetryQuantity::Vas:
        return s.Vas;
    case SymmetryQuantity::SPL:
        return s.SPL;
    case SymmetryQuantity::Excursion:
        return s.excursion;
    }
    return 0.0;
}

} // namespace

// An index that no entry carries, such as 2, gives null. Callers then fall back to 0.0 or -1.
const SymmetryPlotInfo* FindSymmetryPlot(int plotIndex) {
    for (const SymmetryPlotInfo& plot : kSymmetryPlots) {
        if (plot.plotIndex == plotIndex) {
            return &plot;
        }
    }
    return nullptr;
}

int PlotIndexFromListPosition(int position) {
    for (const SymmetryPlotInfo& plot : kSymmetryPlots) {
        if (plot.listPosition == position) {
            return plot.plotIndex;
        }
    }
    return 0;
}

int ListPositionFromPlotIndex(int plotIndex) {
    const SymmetryPlotInfo* plot = FindSymmetryPlot(plotIndex);
    return plot ? plot->listPosition : -1;
}

int PlotIndexFromMenuCommand(int command) {
    for (const SymmetryPlotInfo& plot : kSymmetryPlots) {
        if (plot.menuCommand == command) {
            return plot.plotIndex;
        }
    }
    return 0;
}

// The voltage plot (13) is the only one whose abscissa is Vvc. Every other plot runs against the
// cone excursion.
std::string_view AbscissaLabel(int plotIndex) {
    return plotIndex == kVoltagePlot ? kVoltageAxisLabel : kExcursionAxisLabel;
}

double PlottedAbscissa(const SymmetrySweep& sweep, int plotIndex) {
    return plotIndex == kVoltagePlot ? sweep.Vvc : sweep.excursion;
}

// For example, a stored Kms of 2000 on plot 4, whose scale is 0.001, is plotted as 2. An unknown
// index plots 0.0.
double PlottedOrdinate(const SymmetrySweep& sweep, int plotIndex) {
    const SymmetryPlotInfo* plot = FindSymmetryPlot(plotIndex);
    return plot ? StoredValue(sweep, plot->quantity) * plot->scale : 0.0;
}

} // namespace kivo::symmetry
