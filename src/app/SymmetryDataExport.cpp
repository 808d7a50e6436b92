#include "SymmetryDataExport.h"

#include "ProjectDocument.h"
#include "data/CAppDoc.h"
#include "measure/SymmetryExport.h"
#include "platform/Archive.h"
#include "platform/CommandTable.h"
#include "platform/FileIo.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/AppTexts.h"
#include "state/CommandIds.h"

namespace kivo {

void SymmetryDataExport::Register(CommandTable& commands) {
    commands.Register(cmd::SymmetryExport, [this] { Export(); });
}

void SymmetryDataExport::Export() {
    const std::optional<std::string> path = m_ui.ChooseFile(FileDialogRequest{
        FileDialogKind::Save, ".txt", "Exported Symmetry Data", "Text File (*.txt)|*.txt|"});
    if (path) {
        WriteTo(*path);
    }
}

bool SymmetryDataExport::WriteTo(const std::string& path) {
    LargeSignalSettings& settings = m_state.largeSignal;
    const symmetry::SymmetrySeries series =
        symmetry::ReadSymmetrySeries(m_document, settings.totalSweeps);
    const symmetry::SymmetryReportHeader header = symmetry::HeaderFromWorkbench(
        m_document.Workbench(), settings, std::string(text::VersionText), m_project.Path());
    try {
        WriteFileAtomically(path, symmetry::SymmetryExportText(header, series));
    } catch (const ArchiveException& error) {
        m_ui.ShowError(error.what());
        return false;
    }
    return true;
}

} // namespace kivo
