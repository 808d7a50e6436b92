#pragma once

#include "display/report/ReportPageInput.h"

#include <string>

namespace kivo {

struct AppState;
class CAppDoc;
class CDocZ;

// What a print job knows beyond the state and the document.
struct ReportJob {
    PageOrientation orientation = PageOrientation::Portrait;
    double printableWidth = 0.0; // the printer's printable area, any unit; 0 for A4
    double printableHeight = 0.0;
    std::string projectFileName;
};

// The printed page's input from the live state and the document: the mode, the user information,
// the print options, the significant digits and the L(e) frequency; in the impedance modes (4, 9,
// 11) the records shown (the Workbench and the memories that are used and visible) and the
// impedance plot, whose records' arrays stay the document's; in the oscilloscope mode its time
// and volt bases and the Workbench's notes; in the Symmetry mode the report block of the test's
// centre sweep and the Symmetry notes. The oscilloscope's and the Symmetry plots' builders are left
// to the caller. UI thread; the input reads the document until the page is built.
ReportPageInput ReportPageInputFrom(const AppState& state, const CAppDoc& document,
                                    const ReportJob& job);

// One record as the notes and parameter block prints it; its notes are its description text.
ReportRecord ReportRecordFrom(const CDocZ& record, int slot);

} // namespace kivo
