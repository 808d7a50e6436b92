#pragma once

#include "SymmetryPlotData.h"
#include "SymmetryPlotScales.h"
#include "SymmetryPlots.h"
#include "display/symmetry/SymmetryPlotInput.h"
#include "measure/largesignal/SymmetryLimits.h"
#include "measure/largesignal/SymmetryResampling.h"

// The bridge from a Symmetry analysis to the plot's scene input. Pure; any thread.
namespace kivo::symmetry {

// What one Symmetry plot shows: the analysis it is drawn from, the scales chosen for it
// (AutomaticScales or ChosenScales) and the draw options of the settings.
struct SymmetryPlotContent {
    int plotIndex = kBlPlot;
    const SymmetryCurves* curves = nullptr; // none, or empty curves: frame, grid and texts only
    const SymmetryLimits* limits = nullptr;
    SymmetryScales scales;
    MarkerOptions markers;
    bool drawOppositePlots = true; // the mirrored curve with its legend
    bool plotPastXmaxLimit = true; // the curve beyond its X 50% limits, in a second pen
};

// Fills the plot's part of a scene input: the curve title, the ordinate and abscissa titles, the
// ranges with their grid steps and tick decimals, the curve in the plot's unit with its pen
// change, its mirror image when drawn, and the limit markers. The display settings already in
// the input are kept.
void FillSymmetryPlotInput(const SymmetryPlotContent& content, SymmetryPlotInput& input);

} // namespace kivo::symmetry
