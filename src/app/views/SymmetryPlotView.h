#pragma once

#include "display/symmetry/SymmetryPlotInput.h"

namespace kivo {

class CApp;
class CommandTable;

// The plot the Symmetry mode shows: which of the twelve, its scales (chosen on the Symmetry
// bar's lists, or taken from the data while the plot scales itself) and its scene input. The
// scales a plot was drawn with are kept in its display record (values: Upper, Lower,
// half-width; positions: their list entries). UI thread.
enum class SymmetryScale { Upper, Lower, HalfWidth };

// The plot shown; a plot that scales itself first takes its scales from the data and keeps
// them, in its record and in the bar's lists.
SymmetryPlotInput SymmetryPlotInputFor(CApp& app, PlotSurface surface, double width, double height);

// Shows a plot. From the bar's list the scales shown carry over into the plot's record; from the
// menu the plot comes with its own record's scales.
void ShowSymmetryPlot(CApp& app, int plotIndex, bool carryScales);

// The list entry a scale shows, and a choice or a spin on it: refused (false) while a procedure
// runs, outside the list, or for an Upper at or below the Lower (and the reverse). An accepted
// one clears the plot's automatic scaling and repaints.
int SymmetryScaleIndex(const CApp& app, SymmetryScale scale);
bool ChooseSymmetryScale(CApp& app, SymmetryScale scale, int index);
bool StepSymmetryScale(CApp& app, SymmetryScale scale, bool up);

// The Symmetry menu's plot commands.
void RegisterSymmetryPlotCommands(CApp& app, CommandTable& commands);

} // namespace kivo
