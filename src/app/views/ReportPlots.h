#pragma once

#include "display/report/ReportPageInput.h"

namespace kivo {

class CApp;

// The plots a printed page takes in the modes whose plots are not the impedance plot.
//
// A builder is called once per page with the print surface of the page's orientation
// (PlotSurface::PrintPortrait or PrintLandscape) and, for the oscilloscope, whether the meters
// are printed. It builds the mode's scene exactly as the view's scene but for that surface, in
// the plot window's units (690 x 1088 for the oscilloscope, 2762 x 4353 otherwise; see
// PageMapping), and returns the plot's frame rectangle in the same units. The page places it and
// paints it through the same ScenePainter as the screen. Whatever the builder reads from the
// instrument (the scope ring, the document's records) it must copy or keep valid until the page
// is built, which happens before the command that asked for it returns.
//
// UI thread.
ReportPlotBuilder ScopeReportPlot(CApp& app);
ReportPlotBuilder SymmetryReportPlot(CApp& app);

} // namespace kivo
