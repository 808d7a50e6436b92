/*
 * Gathers what a printed report page needs from the application state, the document and the print
 * job into one ReportPageInput. ReportPageInputFrom fills the settings common to every page and
 * then branches on the analyzer mode. The oscilloscope page takes its scales and the Workbench
 * notes. The Symmetry page takes a header from the Workbench and parameter lines from the centre
 * sweep's snapshot. Every other mode gets the impedance plot and one parameter row per used and
 * visible record.
 */
#include "ReportPageSource.h"

#include "data/CAppDoc.h"
#include "display/report/ReportPage.h"
#include "measure/largesignal/SymmetryExport.h"
#include "measure/largesignal/SymmetryReport.h"
#include "measure/largesignal/SymmetrySeries.h"
#include "state/AppState.h"

#include <cmath>

namespace kivo {
namespace {

// A record gets a row in the report's parameter table only when it is both used and visible.
bool Shown(const CDocZ& record) {
    return record.used && record.visible;
}

// Builds the same curve fields as the on-screen plot input but leaves out the cursor marker, so
// markers do not print.
ImpedanceCurveInput CurveInputFrom(const CDocZ& record) {
    ImpedanceCurveInput curve;
    curve.used = record.used;
    curve.visible = record.visible;
    curve.magnitude = record.magnitude.Allocated() ? record.magnitude.data() : nullptr;
    curve.phase = record.phase.data();
    curve.binCount = record.BinCount();
    curve.binWidth = record.binWidth;
    return curve;
}

// The zero-excursion parameters of the Symmetry report: those of the centre sweep's snapshot.
DriverParameters CentreParameters(const CAppDoc& document, int totalSweeps) {
    // With no Symmetry sweeps found, the default DriverParameters are returned unchanged.
    const symmetry::SymmetrySeries series = symmetry::ReadSymmetrySeries(document, totalSweeps);
    DriverParameters p;
    if (series.Count() == 0) {
        return p;
    }
    // The snapshot of the middle sweep of the series stands for zero excursion.
    const CDoc_LA_Sym& s = document.Snapshot(series.CentreMemory());
    p.Re = s.Re;
    p.Fs = s.Fs;
    p.Qts = s.Qts;
    p.Qes = s.Qes;
    p.Qms = s.Qms;
    p.Vas = s.Vas;
    p.VasCubicFeet = s.VasCubicFeet;
    p.BL = s.BL;
    p.SPL = s.SPL;
    // Adds the level change from 2.83 V into Re compared with 8 ohms. For example, Re = 4 gives
    // SPL + 3.01 dB, and Re = 8 gives SPL unchanged. An Re of zero or less gives 0 instead of
    // dividing by zero.
    p.SPL2V83 = s.Re > 0.0 ? s.SPL + 10.0 * std::log10(8.0 / s.Re) : 0.0;
    p.n0 = s.n0;
    p.Le1k = s.Le1k;
    p.Le10k = s.Le10k;
    p.Mms = s.Mms;
    p.Cms = s.Cms;
    p.Kms = s.Kms;
    return p;
}

void AddImpedanceContent(const AppState& state, const CAppDoc& document, ReportPageInput& input) {
    // The plot settings come from the state for the portrait print surface, whatever orientation
    // the job carries.
    ImpedancePlotInput plot = ImpedancePlotInputFromState(state, PlotSurface::PrintPortrait, 0, 0);
    // Goes from slot 0 through kMemoryCount, so the Workbench and every memory are covered. Every
    // record goes into the plot with its flags, while only shown records get a table row.
    for (int slot = 0; slot <= CAppDoc::kMemoryCount; ++slot) {
        const CDocZ& record = document.Record(slot);
        plot.records[static_cast<std::size_t>(slot)] = CurveInputFrom(record);
        if (Shown(record)) {
            // Table rows keep slot order, with the Workbench first when it is shown.
            input.records.push_back(ReportRecordFrom(record, slot));
        }
    }
    input.plot = ImpedanceReportPlot(plot);
}

void AddSymmetryContent(const AppState& state, const CAppDoc& document, const ReportJob& job,
                        ReportPageInput& input) {
    const LargeSignalSettings& settings = state.largeSignal;
    const symmetry::SymmetryReportHeader header = symmetry::HeaderFromWorkbench(
        document.Workbench(), settings, input.versionText, job.projectFileName);
    symmetry::ReportUnits units;
    units.displayDigits = state.display.displayDigits;
    // When metricVolumes is off, Vas is reported in cubic feet.
    units.vasInCubicFeet = !state.display.metricVolumes;
    units.spl2V83 = state.display.spl2V83Mode;
    units.leAt10k = state.measurement.showLe10k;
    // The header describes the Workbench, while the parameter lines come from the centre sweep's
    // snapshot.
    input.symmetryLines = symmetry::SymmetryReportLines(
        header, CentreParameters(document, settings.totalSweeps), units);
    input.symmetryNotes = settings.symmetryNotes;
}

} // namespace

// Copies the record's parameters field by field into the report's own type, and takes the notes
// from the record's description.
ReportRecord ReportRecordFrom(const CDocZ& record, int slot) {
    const DriverParameters& p = record.Parameters();
    ReportRecord out;
    out.slot = slot;
    out.manufacturer = record.content.driver.manufacturer;
    out.model = record.content.driver.model;
    out.notes = record.Description();
    ReportParameters& r = out.parameters;
    r.Fs = p.Fs;
    r.Re = p.Re;
    r.Zmax = p.Zmax;
    r.Qts = p.Qts;
    r.Qes = p.Qes;
    r.Qms = p.Qms;
    r.Vas = p.Vas;
    r.VasCubicFeet = p.VasCubicFeet;
    r.SPL = p.SPL;
    r.SPL2V83 = p.SPL2V83;
    r.nominalDiameter = p.nominalDiameter;
    r.nominalDiameterInches = p.nominalDiameterInches;
    r.pistonDiameter = p.pistonDiameter;
    r.Cms = p.Cms;
    r.Le1k = p.Le1k;
    r.Le10k = p.Le10k;
    r.BL = p.BL;
    r.n0 = p.n0;
    r.Mms = p.Mms;
    return out;
}

ReportPageInput ReportPageInputFrom(const AppState& state, const CAppDoc& document,
                                    const ReportJob& job) {
    ReportPageInput input;
    input.mode = state.Mode();
    input.orientation = job.orientation;
    input.printableWidth = job.printableWidth;
    input.printableHeight = job.printableHeight;
    input.user = state.user;
    input.printInColor = state.display.printInColor;
    input.printBoldLines = state.display.printBoldLines;
    input.printMeters = state.display.printMeters;
    input.displayDigits = state.display.displayDigits;
    input.leAt10k = state.measurement.showLe10k;
    // The default branch covers the impedance analyzer and every mode not named above.
    switch (input.mode) {
    case AnalyzerMode::Oscilloscope:
        input.scope.voltsPerDivision = state.scope.scopeVoltsPerDivision;
        input.scope.msPerDivision = state.scope.scopeTimePerDivision;
        // The oscilloscope's traces are the Workbench's; so are the notes written about them.
        input.scope.notes = document.Workbench().Description();
        break;
    case AnalyzerMode::SymmetryTest:
        AddSymmetryContent(state, document, job, input);
        break;
    default:
        AddImpedanceContent(state, document, input);
        break;
    }
    return input;
}

} // namespace kivo
