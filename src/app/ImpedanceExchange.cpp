/*
 * Imports impedance data into the Workbench and exports the Workbench as text in two formats.
 * Import reads into a separate CDocZ and copies it into the Workbench only on success; it then
 * recomputes the free-air parameters and resets the cursor. The two exports differ only in the
 * text builder. Both take plot columns from the PlotPoints callback given at construction and
 * share Write, which turns a thrown ArchiveException into an error message. DefaultPlotPoints
 * computes those columns for a fixed client width.
 */
#include "ImpedanceExchange.h"

#include "data/CAppDoc.h"
#include "data/ImpedanceExport.h"
#include "data/ImpedanceImport.h"
#include "measure/FreeAirParameters.h"
#include "platform/Archive.h"
#include "platform/CommandTable.h"
#include "platform/ExportTarget.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/CommandIds.h"
#include "state/ViewState.h"

namespace kivo {
namespace {

// The client width in pixels for which DefaultPlotPoints lays out the plot.
constexpr int kDefaultClientWidth = 915;

} // namespace

std::vector<PlotColumn> DefaultPlotPoints(const AppState& state, const CAppDoc& document) {
    const CDocZ& workbench = document.Workbench();
    // The impedance plot's margins: 35 pixels left for the ohm labels, 36 right for the phase.
    const int left = 35;
    // With the default width the plot spans pixels 35 to 915 - 36 = 879.
    const int right = kDefaultClientWidth - 36;
    // The display's frequency range is fitted onto those pixels, and the Workbench's magnitude and
    // phase arrays are turned into columns over that axis.
    const FrequencyAxis axis =
        FrequencyAxis::Fit(left, right, state.display.zMinFrequency, state.display.zMaxFrequency);
    return ImpedancePlotColumns(workbench.magnitude.data(), workbench.phase.data(),
                                workbench.BinCount(), workbench.binWidth, axis, left, right);
}

ImpedanceExchange::ImpedanceExchange(AppState& state, ViewState& view, UiHost& ui,
                                     CAppDoc& document, FreeAirParameters& freeAir,
                                     PlotPoints plotPoints)
    : m_state(state)
    , m_view(view)
    , m_ui(ui)
    , m_document(document)
    , m_freeAir(freeAir)
    , m_plotPoints(std::move(plotPoints)) {}

void ImpedanceExchange::Register(CommandTable& commands) {
    commands.Register(cmd::ImportImpedance, [this] { Import(); });
    commands.Register(cmd::ExportImpedance, [this] { ExportKivo(); });
    commands.Register(cmd::ExportClio, [this] { ExportClio(); });
}

void ImpedanceExchange::Import() {
    // The Workbench is replaced only by a file that imports: a cancelled dialog loses nothing.
    const std::optional<std::string> path = m_ui.ChooseFile(
        FileDialogRequest{FileDialogKind::Open, "txt", m_state.lastImportPath,
                          "Impedance Data Files (*.txt, *.zma)|*.txt;*.zma|All Files (*.*)|*.*||"});
    if (path) {
        ImportFile(*path);
    }
}

bool ImpedanceExchange::ImportFile(const std::string& path) {
    // The path is stored even if the import then fails, and the next Import dialog is given it.
    m_state.lastImportPath = path;
    // Read aside first: a file that is refused leaves the Workbench as it was.
    CDocZ imported;
    imported.Clear();
    // The reader is given the current input rate and impedance FFT length along with the file.
    const import::Result result = import::ReadImpedanceFile(
        path, m_state.stream.inputRate, m_state.stream.impedanceFftLength, imported);
    if (result.status != import::Status::Imported) {
        m_ui.ShowError(import::Message(result));
        return false;
    }
    CDocZ& workbench = m_document.Workbench();
    // Clear comes before CopyFrom, so the copy is made into an emptied Workbench.
    workbench.Clear();
    workbench.CopyFrom(imported, true);
    // A successful import clears any Workbench failure recorded earlier.
    m_document.workbenchFailure.clear();
    {
        // The wait cursor is scoped to the block, so it covers only the free-air computation.
        const WaitCursor wait(m_ui);
        m_freeAir.Finish();
    }
    m_ui.RequestBarRefresh(DialogBar::Parameters);
    m_view.cursorSlot = ViewState::kNoCursorSlot;
    // The Workbench is marked used and visible only after the parameters have been computed.
    workbench.used = true;
    workbench.visible = true;
    m_document.modified = true;
    m_ui.RequestRepaint(true);
    return true;
}

void ImpedanceExchange::ExportKivo() {
    const std::optional<std::string> path = m_ui.ChooseFile(
        FileDialogRequest{FileDialogKind::Save, ".txt", "Exported Impedance Data",
                          "Text File (*.txt)|*.txt|Impedance Data File (*.zma)|*.zma||"});
    if (path) {
        WriteKivo(*path);
    }
}

void ImpedanceExchange::ExportClio() {
    const std::optional<std::string> path = m_ui.ChooseFile(FileDialogRequest{
        FileDialogKind::Save, ".txt", "Exported Impedance Data", "Text File (*.txt)|*.txt|"});
    if (path) {
        WriteClio(*path);
    }
}

bool ImpedanceExchange::WriteKivo(const std::string& path) {
    // WantsHeader decides from the path whether the text starts with a header.
    return Write(path,
                 exporting::KivoText(m_document.Workbench(), m_plotPoints(),
                                     m_state.display.displayDigits, exporting::WantsHeader(path)));
}

bool ImpedanceExchange::WriteClio(const std::string& path) {
    return Write(path, exporting::ClioText(m_document.Workbench(), m_plotPoints(),
                                           m_state.display.displayDigits));
}

// A failure is reported here and returned as false, so callers need not show it again.
bool ImpedanceExchange::Write(const std::string& path, const std::string& text) {
    try {
        WriteExportFile(path, text, ExportKind::ImpedanceText, m_ui);
    } catch (const ArchiveException& error) {
        m_ui.ShowError(error.what());
        return false;
    }
    return true;
}

} // namespace kivo
