/*
 * Builds the Symmetry block of the printed report as a list of strings from the report header, the
 * centre memory's parameters and the unit choices. Header lines are formatted directly. Each
 * parameter line goes through one helper that applies the chosen number of significant digits.
 */
#include "SymmetryReport.h"

#include "platform/Printf.h"

#include <utility>

namespace kivo::symmetry {
namespace {

// Any digits of 3 or fewer print three significant figures, and anything above 4 prints five, so
// settings outside 3 to 5 still format; e.g. 12.3456 with 4 digits gives 12.35.
std::string Number(double value, int digits) {
    if (digits <= 3) {
        return Printf("%1.3g", value);
    }
    return digits == 4 ? Printf("%1.4g", value) : Printf("%1.5g", value);
}

} // namespace

std::vector<std::string> SymmetryReportLines(const SymmetryReportHeader& h,
                                             const DriverParameters& p, const ReportUnits& units) {
    std::vector<std::string> lines;
    lines.push_back(Printf("\nLoudspeaker Symmetry Measurements by KIVO LA from Fenmark, %s",
                           h.versionText.c_str()));
    lines.push_back(Printf("\nProject Filename: %s", h.projectFileName.c_str()));
    // The V(as) method line is left out when VasMethodLine returns an empty string.
    if (std::string method = VasMethodLine(h); !method.empty()) {
        lines.push_back(std::move(method));
    }
    lines.push_back("The Driver Under Test:\n");
    lines.push_back(Printf("\tManufacturer: %s\n", h.manufacturer.c_str()));
    lines.push_back(Printf("\tModel: %s\n", h.model.c_str()));
    lines.push_back(Printf("\tNominal Diameter = %-4.3g mm\n", h.nominalDiameter));
    lines.push_back(Printf("\tPiston Diameter = %-5.3g mm", h.pistonDiameter));
    lines.push_back("The Symmetry Test Setup:\n");
    lines.push_back(Printf("\tNumber of Sweeps Each Way = %i\n", h.sweepsEachWay));
    lines.push_back(Printf("\tTotal Number of Sweeps = %i\n", h.totalSweeps));
    lines.push_back(Printf("\tMaximum DC Offset = %1.3g VDC\n", h.maxDcOffset));
    lines.push_back(Printf("\tSweep Level = %1.3g dBu", h.sweepLevel));
    lines.push_back("The Driver's Zero Excursion Parameters:\n");

    const int d = units.displayDigits;
    // Each parameter becomes a tab-indented "name = value unit" line ending in a line end; an
    // empty unit leaves only the number.
    auto line = [&](const char* name, double value, const char* unit) {
        lines.push_back("\t" + std::string(name) + " = " + Number(value, d) + unit + "\n");
    };
    line("R(e)", p.Re, " Ohms");
    line("f(s)", p.Fs, " Hz");
    line("Q(ts)", p.Qts, "");
    line("Q(es)", p.Qes, "");
    line("Q(ms)", p.Qms, "");
    // The unit flags choose which stored value is printed; no value is converted between the two
    // units here.
    if (units.vasInCubicFeet) {
        line("V(as)", p.VasCubicFeet, " cubic feet");
    } else {
        line("V(as)", p.Vas, " liters");
    }
    line("BL", p.BL, " N/A");
    if (units.spl2V83) {
        line("SPL", p.SPL2V83, " dB SPL 2.83 Vrms");
    } else {
        line("SPL", p.SPL, " dB SPL 1W/1m");
    }
    line("n(0)", p.n0, " %");
    if (units.leAt10k) {
        line("L(e)", p.Le10k, " mH at 10kHz");
    } else {
        line("L(e)", p.Le1k, " mH at 1kHz");
    }
    line("M(ms)", p.Mms, " grams");
    // Cms goes from m/N to mm/N and Kms from N/m to N/mm; e.g. a Cms of 0.00085 prints as 0.85
    // mm/N.
    line("C(ms)", p.Cms * 1000.0, " mm/N");
    line("K(ms)", p.Kms / 1000.0, " N/mm");
    lines.push_back("Notes:");
    return lines;
}

} // namespace kivo::symmetry
