#pragma once

#include "ScenePlacement.h"
#include "state/AnalyzerMode.h"

namespace kivo {

enum class PageOrientation { Portrait, Landscape };

// The printed page in device-independent page units: 10000 across the printable width, the
// height in the same units, origin at the top left, y downwards. A painter maps the page onto
// the printer's printable rectangle with one scale for both axes.
//
// Two coordinate systems are drawn into it:
// - The plot's window, in which a plot scene is built at the print size: 2762 x 4353 units
//   (690 x 1088 for the oscilloscope) mapped onto a viewport of (1.085 x printable width,
//   printable height) from (0.07, 0.06) of the page in portrait, or (0.82 x width (0.8 for the
//   oscilloscope), 1.5 x height) from (0.1, 0.04) in landscape. The two axes scale differently,
//   so a placed plot's text keeps its shape while its geometry stretches.
// - The report frame of the logo and the title block: 10000 x 10000 units over the printable
//   area, y upwards from the top edge, so that its y values are negative. Positions below take
//   the depth below the top edge as a positive number.
struct PageMapping {
    static constexpr double kPageWidth = 10000.0;
    static constexpr double kReportFrame = 10000.0;

    double pageWidth = kPageWidth;
    double pageHeight = kPageWidth;
    ScenePlacement plot; // window units to page units

    // Page units per report-frame unit of depth and font height; report x maps one to one.
    double ReportScaleY() const { return pageHeight / kReportFrame; }
};

// The page and its plot window for a mode and orientation. The printable size may be in any unit
// (device pixels, millimetres); only its proportions count. A size that is not positive gives
// the A4 sheet in the orientation asked for. Pure; any thread.
PageMapping MapPage(AnalyzerMode mode, PageOrientation orientation, double printableWidth,
                    double printableHeight);

} // namespace kivo
