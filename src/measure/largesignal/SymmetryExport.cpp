/*
 * Builds the plain-text Symmetry report. HeaderFromWorkbench gathers the driver, set-up and
 * Vas-method data. SymmetryExportText writes the title, driver and set-up columns, the Vas-method
 * line and notes, then two fixed-width tables with one row per memory. A form feed separates the
 * tables when there are more than 20 sweeps. Every table value passes through R5, which rounds to
 * five significant digits.
 */
#include "SymmetryExport.h"

#include "data/CDocZ.h"
#include "platform/Printf.h"
#include "state/LargeSignalSettings.h"
#include "state/RoundSignificant.h"

#include <cmath>
#include <utility>

namespace kivo::symmetry {
namespace {

// 83 dashes, matching the row width: 3 + 7 + 8 + 8 + 7 + 8 + 6 x 7 = 83.
const std::string kRule = std::string(83, '-') + "\n";

// Rounding adds half a unit and truncates, which is only right for positive values; negative
// offsets, voltages and excursions are rounded by magnitude so that -11.25 stays -11.25.
double R5(double x) {
    // For -11.25: the magnitude 11.25 is rounded to five digits, and copysign restores the minus
    // sign.
    return std::copysign(RoundSignificant(std::fabs(x), 5), x);
}

void AppendFreeAirTable(std::string& out, const SymmetrySeries& series) {
    out += "\n\nFree Air Params. at VC Voltage = Vvc (Vdc) and VC Excursion = X-pk (mm, pk eq.)\n";
    out += kRule;
    out += "Test  Vout   Vvc     X-DC   Re      Fs     Qts    Qes    Qms    Le1k   Le10k  Zmax\n";
    out += "      VDC    VDC     mm     Ohms    Hz                          mH     mH     Ohms\n";
    out += kRule;
    // Rows run in memory order from 1 to Count.
    for (int m = 1; m <= series.Count(); ++m) {
        const SymmetrySweep& s = series.Memory(m);
        out += Printf("%3i%7.2f%8.3f%8.3f%7.3f%8.2f%7.3f%7.3f%7.3f%7.3f%7.3f%7.3f\n", m, R5(s.Vout),
                      R5(s.Vvc), R5(s.excursion), R5(s.Re), R5(s.Fs), R5(s.Qts), R5(s.Qes),
                      R5(s.Qms), R5(s.Le1k), R5(s.Le10k), R5(s.Zmax));
    }
}

void AppendVasTable(std::string& out, const SymmetrySeries& series) {
    out += "\n\nVas Related Parameters at VC Voltage = Vvc (Vdc) and VC Excursion = X-DC (mm)\n";
    out += kRule;
    out += "Test  Vout   Ivc     X-DC   Vas    n0     SPL    Mms    Cms    Kms    Rms    BL\n";
    out += "      VDC    Adc     mm     L      %      dB     GM     mm/N   N/mm   kg/s     \n";
    out += kRule;
    for (int m = 1; m <= series.Count(); ++m) {
        const SymmetrySweep& s = series.Memory(m);
        out += Printf("%3i%7.2f%8.3f%8.3f%7.2f%7.3f%7.2f%7.2f%7.3f%7.2f%7.2f%7.3f\n", m, R5(s.Vout),
                      R5(s.Ivc), R5(s.excursion), R5(s.Vas), R5(s.n0), R5(s.SPL), R5(s.Mms),
                      R5(s.Cms * 1000.0), R5(s.Kms / 1000.0), R5(s.Rms), R5(s.BL));
    }
}

} // namespace

// Text fields are copied from the record and settings. The version and file name are moved in.
SymmetryReportHeader HeaderFromWorkbench(const CDocZ& workbench,
                                         const LargeSignalSettings& settings,
                                         std::string versionText, std::string projectFileName) {
    const RecordContent& content = workbench.content;
    SymmetryReportHeader h;
    h.versionText = std::move(versionText);
    h.projectFileName = std::move(projectFileName);
    h.manufacturer = content.driver.manufacturer;
    h.model = content.driver.model;
    h.nominalDiameter = content.params.nominalDiameter;
    h.pistonDiameter = content.params.pistonDiameter;
    h.sweepsEachWay = settings.sweepsEachWay;
    h.totalSweeps = settings.totalSweeps;
    h.maxDcOffset = settings.maxDcOffset;
    h.sweepLevel = settings.symmetrySweepLevel;
    h.vasMethod = content.vasMethod;
    h.boxVolumeLitres = content.conditions.BoxVolumeLitres();
    h.boxVolumeCubicFeet = content.conditions.BoxVolumeCubicFeet();
    h.addedMassGrams = content.conditions.AddedMassGrams();
    h.specifiedSpl = content.specifiedSpl;
    h.specifiedMmd = content.specifiedMmd;
    h.notes = settings.symmetryNotes;
    return h;
}

std::string VasMethodLine(const SymmetryReportHeader& h) {
    // Codes 1 to 4 choose the method. Any other value gives an empty line, so the notes follow the
    // set-up block directly.
    switch (h.vasMethod) {
    case 1:
        return Printf("\nV(as) Method = Test Box : Test Box Volume = %1.5g liters = %1.5g cu ft\n",
                      h.boxVolumeLitres, h.boxVolumeCubicFeet);
    case 2:
        return Printf("\nV(as) Method = Added Mass : Added Mass = %1.5g grams\n", h.addedMassGrams);
    case 3:
        return Printf("\nV(as) Method = Specified SPL : Specified SPL = %1.5g dB SPL (1W/1m)\n",
                      h.specifiedSpl);
    case 4:
        return Printf("\nV(as) Method = Specified M(md) : Specified M(md) = %1.5g grams\n",
                      h.specifiedMmd);
    default:
        return {};
    }
}

std::string SymmetryExportText(const SymmetryReportHeader& h, const SymmetrySeries& series) {
    std::string out;
    // %7s right-aligns the version text in seven characters and does not truncate a longer one.
    out += Printf("Loudspeaker Symmetry measurements by KIVO LA from Fenmark, V%7s\n",
                  h.versionText.c_str());
    out += h.projectFileName;
    out += "\n\nThe Driver Under Test:               The Symmetry Test Setup:\n";
    out += Printf("     Manufacturer: %-22s    Number of Sweeps Each Way = %i\n",
                  h.manufacturer.c_str(), h.sweepsEachWay);
    out += Printf("     Model: %-29s    Total Number of Sweeps = %i\n", h.model.c_str(),
                  h.totalSweeps);
    out += Printf("     Nominal Diameter = %-4.3g mm ", h.nominalDiameter);
    out += Printf("             Maximum DC Offset = %1.3g VDC\n", h.maxDcOffset);
    out += Printf("     Piston Diameter = %-5.3g mm ", h.pistonDiameter);
    out += Printf("             Sweep Level = %1.3g dBu\n", h.sweepLevel);
    out += VasMethodLine(h);
    out += "Notes:\tPrints best with 10 point Courier font in portrait mode.\n";
    out += "\t\tVC refers to voice coil. : The notation pk.eq. means peak equivalent.\n";
    // The notes are passed as a %s argument, so any percent signs in them print literally.
    out += Printf("\t\t%s\n", h.notes.c_str());
    AppendFreeAirTable(out, series);
    // The test uses the configured totalSweeps, not the series' Count. The form feed lands before
    // the second table.
    if (h.totalSweeps > 20) {
        out += '\f';
    }
    AppendVasTable(out, series);
    return out;
}

} // namespace kivo::symmetry
