#pragma once

#include <string>

namespace kivo {

class CAppDoc;
class CommandTable;
class ProjectDocument;
class UiHost;
struct AppState;

// "Export Symmetry Data..." (command 33479): the Symmetry test's set-up and every sweep's
// parameters as a fixed-width text report, written atomically. UI thread.
class SymmetryDataExport {
public:
    static constexpr const char* kNoTest =
        "There is no Symmetry test to export: run the Symmetry test, or open a project that "
        "holds one, first. Nothing was written.";

    SymmetryDataExport(AppState& state, CAppDoc& document, UiHost& ui,
                       const ProjectDocument& project)
        : m_state(state)
        , m_document(document)
        , m_ui(ui)
        , m_project(project) {}

    void Register(CommandTable& commands);

    // Asks for the file ("Exported Symmetry Data", .txt) and writes it; Cancel writes nothing.
    void Export();
    // Writes the report to path; false, after saying why, when there is no test to export or
    // it could not be written (a file already there stays as it was, and one of another kind is
    // replaced only as ExportRefusal allows).
    bool WriteTo(const std::string& path);

private:
    // Whether a Symmetry test left any sweep in the document.
    bool HasTest() const;

    AppState& m_state;
    CAppDoc& m_document;
    UiHost& m_ui;
    const ProjectDocument& m_project;
};

} // namespace kivo
