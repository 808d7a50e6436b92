#include "ReportPlots.h"

namespace kivo {

// The view draws neither plot yet; when it does, these build the same scenes for the page.
ReportPlotBuilder ScopeReportPlot(CApp& /*app*/) {
    return {};
}

ReportPlotBuilder SymmetryReportPlot(CApp& /*app*/) {
    return {};
}

} // namespace kivo
