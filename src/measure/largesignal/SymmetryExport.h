#pragma once

#include "SymmetrySeries.h"

#include <string>

namespace kivo {
class CDocZ;
struct LargeSignalSettings;
} // namespace kivo

// The Symmetry data export: a fixed-width text report of the test set-up and every sweep's
// parameters. Pure; any thread.
namespace kivo::symmetry {

// What the export and the printed report say about the driver and the test.
struct SymmetryReportHeader {
    std::string versionText; // the application's version, e.g. "1.3.0.0"
    std::string projectFileName;
    std::string manufacturer;
    std::string model;
    double nominalDiameter = 0.0; // mm
    double pistonDiameter = 0.0;  // mm
    int sweepsEachWay = 0;
    int totalSweeps = 0;
    double maxDcOffset = 0.0; // V
    double sweepLevel = 0.0;  // dBu
    int vasMethod = 0;        // 1 test box, 2 added mass, 3 specified SPL, 4 specified M(md)
    double boxVolumeLitres = 0.0;
    double boxVolumeCubicFeet = 0.0;
    double addedMassGrams = 0.0;
    double specifiedSpl = 0.0; // dB SPL at 1 W / 1 m
    double specifiedMmd = 0.0; // grams
    std::string notes;         // the Symmetry notes text
};

// The header from the Workbench and the test settings. UI thread (reads the document's record).
SymmetryReportHeader HeaderFromWorkbench(const CDocZ& workbench,
                                         const LargeSignalSettings& settings,
                                         std::string versionText, std::string projectFileName);

// The V(as) method line, starting with a line end; empty for a record without a method.
std::string VasMethodLine(const SymmetryReportHeader& header);

// The whole file's text, byte for byte: "\n" line ends, 83-hyphen rules, a form feed between
// the two tables when the test had more than 20 sweeps, one row per memory of the series with
// each value rounded to five significant figures (by magnitude) before it is printed (Cms in
// mm/N, Kms in N/mm).
std::string SymmetryExportText(const SymmetryReportHeader& header, const SymmetrySeries& series);

} // namespace kivo::symmetry
