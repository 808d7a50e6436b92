#pragma once

#include "display/common/PageMapping.h"
#include "display/common/PlotScene.h"
#include "display/plot/ImpedancePlotInput.h"
#include "state/AnalyzerMode.h"
#include "state/AppTexts.h"
#include "state/UserInfo.h"

#include <functional>
#include <string>
#include <vector>

namespace kivo {

// The driver parameters of one record as the report prints them. Zero means not measured.
struct ReportParameters {
    double Fs = 0.0;   // Hz
    double Re = 0.0;   // ohms
    double Zmax = 0.0; // ohms
    double Qts = 0.0;
    double Qes = 0.0;
    double Qms = 0.0;
    double Vas = 0.0; // litres
    double VasCubicFeet = 0.0;
    double SPL = 0.0;                   // dB SPL at 1 W / 1 m
    double SPL2V83 = 0.0;               // dB SPL at 2.83 V / 1 m
    double nominalDiameter = 0.0;       // mm
    double nominalDiameterInches = 0.0; // the nominal size; 0 to derive it from the millimetres
    double pistonDiameter = 0.0;        // mm
    double Cms = 0.0;                   // m/N
    double Le1k = 0.0;                  // mH
    double Le10k = 0.0;                 // mH
    double BL = 0.0;                    // N/A
    double n0 = 0.0;                    // percent
    double Mms = 0.0;                   // grams
};

// One impedance record shown on the plot: the Workbench (slot 0) or Memory 1 to 20.
struct ReportRecord {
    int slot = 0;
    std::string manufacturer;
    std::string model;
    std::string notes; // the record's notes text, "\n" or "\r\n" between lines
    ReportParameters parameters;
};

// What the oscilloscope page prints under its plot.
struct ScopeReport {
    double voltsPerDivision = 0.5;
    double msPerDivision = 2.0;
    std::string notes;
};

// What a plot builder is asked for: the print surface that matches the page's orientation, and
// whether the oscilloscope's meters are to be drawn with it.
struct ReportPlotRequest {
    PlotSurface surface = PlotSurface::PrintPortrait;
    bool withMeters = false;
};

// Builds the plot of the page into scene, in the units of the page's plot window (see
// PageMapping), and returns its frame rectangle in the same units. The oscilloscope and the
// Symmetry plots supply one; ImpedanceReportPlot gives the impedance plot's.
using ReportPlotBuilder = std::function<RectF(const ReportPlotRequest&, PlotScene&)>;

// Everything a printed page is composed from: plain values, read-only, owned by the caller.
struct ReportPageInput {
    AnalyzerMode mode = AnalyzerMode::ImpedanceAnalyzer;
    PageOrientation orientation = PageOrientation::Portrait;
    // The printer's printable area in any unit; not positive for an A4 sheet.
    double printableWidth = 0.0;
    double printableHeight = 0.0;

    ReportPlotBuilder plot; // empty: the page has no plot

    UserInfo user;
    std::string versionText{text::VersionText};
    bool printInColor = true;
    bool printBoldLines = true;
    bool printMeters = true;
    int displayDigits = 4; // significant digits of printed numbers, 3 to 5
    bool leAt10k = false;  // L(e) at 10 kHz instead of 1 kHz

    // The impedance modes: the records shown, in the order Workbench, Memory 1 .. Memory 20.
    std::vector<ReportRecord> records;
    // The oscilloscope mode.
    ScopeReport scope;
    // The Symmetry mode: the report block's texts in print order, as SymmetryReportLines gives
    // them, and the Symmetry notes that follow its "Notes:".
    std::vector<std::string> symmetryLines;
    std::string symmetryNotes;
};

} // namespace kivo
