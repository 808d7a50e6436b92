/*
 * Writes the Symmetry test report. Export asks for a path and hands it to WriteTo. WriteTo refuses
 * when HasTest finds no used snapshot; otherwise it builds the sweep series and the header from
 * the document and the large-signal settings, and writes the formatted text. Write failures arrive
 * as ArchiveException and are shown to the user rather than propagated.
 */
#include "SymmetryDataExport.h"

#include "ProjectDocument.h"
#include "data/CAppDoc.h"
#include "measure/largesignal/SymmetryExport.h"
#include "measure/largesignal/SymmetryTestPlan.h"
#include "platform/Archive.h"
#include "platform/CommandTable.h"
#include "platform/ExportTarget.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/AppTexts.h"
#include "state/CommandIds.h"

#include <algorithm>

namespace kivo {

void SymmetryDataExport::Register(CommandTable& commands) {
    // The lambda captures this, so the object must outlive the table's use of the command.
    commands.Register(cmd::SymmetryExport, [this] { Export(); });
}

void SymmetryDataExport::Export() {
    const std::optional<std::string> path = m_ui.ChooseFile(FileDialogRequest{
        FileDialogKind::Save, ".txt", "Exported Symmetry Data", "Text File (*.txt)|*.txt|"});
    if (path) {
        WriteTo(*path);
    }
}

bool SymmetryDataExport::HasTest() const {
    // A negative sweep count gives 0, and a count above kLastSnapshotMemory is cut to it, so only
    // snapshots 1 to kLastSnapshotMemory are examined.
    const int count = std::clamp(m_state.largeSignal.totalSweeps, 0, symmetry::kLastSnapshotMemory);
    for (int m = 1; m <= count; ++m) {
        if (m_document.Snapshot(m).used) {
            return true;
        }
    }
    return false;
}

bool SymmetryDataExport::WriteTo(const std::string& path) {
    if (!HasTest()) {
        m_ui.ShowError(kNoTest);
        return false;
    }
    LargeSignalSettings& settings = m_state.largeSignal;
    const symmetry::SymmetrySeries series =
        symmetry::ReadSymmetrySeries(m_document, settings.totalSweeps);
    const symmetry::SymmetryReportHeader header = symmetry::HeaderFromWorkbench(
        m_document.Workbench(), settings, std::string(text::VersionText), m_project.Path());
    try {
        WriteExportFile(path, symmetry::SymmetryExportText(header, series),
                        ExportKind::SymmetryText, m_ui);
    } catch (const ArchiveException& error) {
        m_ui.ShowError(error.what());
        return false;
    }
    return true;
}

} // namespace kivo
