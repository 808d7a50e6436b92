#pragma once

#include "SymmetryExport.h"
#include "data/DriverParameters.h"

#include <string>
#include <vector>

// The Symmetry block of a printed report. Pure; any thread.
namespace kivo::symmetry {

struct ReportUnits {
    int displayDigits = 4;       // 3, 4 or 5 significant digits ("%1.3g" .. "%1.5g")
    bool vasInCubicFeet = false; // V(as) in cubic feet instead of litres
    bool spl2V83 = false;        // SPL at 2.83 Vrms instead of 1 W / 1 m
    bool leAt10k = false;        // L(e) at 10 kHz instead of 1 kHz
};

// The block's texts in print order, each as the printer writes it (some begin or end with a
// line end, as their layout needs): title, project, V(as) method (when there is one), the
// driver, the test set-up, the zero-excursion parameters of the centre memory (Cms in mm/N,
// Kms in N/mm, Mms in grams), and "Notes:".
std::vector<std::string> SymmetryReportLines(const SymmetryReportHeader& header,
                                             const DriverParameters& centre,
                                             const ReportUnits& units);

} // namespace kivo::symmetry
