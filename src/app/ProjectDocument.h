#pragma once

#include "data/ProjectSerializer.h"

#include <functional>
#include <string>
#include <vector>

namespace kivo {

struct AppState;
struct ViewState;
class CAppDoc;
class CommandTable;
class InputCapture;
class UiHost;

// The project as a file: the commands New, Open, Save and Save As, the question whether to save
// a modified project, and the load and save sequences around the project layout. A save writes
// a temporary file and renames it over the target, so a failed save leaves the previous file as
// it was; a damaged file is loaded up to the damage and reported, never ending the program.
// UI thread only.
class ProjectDocument {
public:
    static constexpr const char* kFilter =
        "KIVO LA Project files (*.laz)|*.laz|All Files (*.*)|*.*||";

    ProjectDocument(AppState& state, ViewState& view, CAppDoc& document, UiHost& ui,
                    InputCapture& capture, CommandTable& commands);

    void Register(CommandTable& commands);

    // The operations themselves, without questions; the command line calls them directly.
    // Each returns whether it succeeded; a failure has been shown through the UiHost.
    void NewDocument();
    bool Open(const std::string& path);
    bool SaveTo(const std::string& path);

    // What the menu commands do: ask before a modified project is dropped, choose files.
    void FileNew();
    void FileOpen();
    bool FileSave();
    bool FileSaveAs();

    // Asks "Save changes to ...?" when the project is modified; false when the user cancels
    // (or the save he asked for failed).
    bool SaveModified();

    // The file the project was last opened from or saved to; empty while untitled.
    const std::string& Path() const { return m_path; }
    // The window title's document part: the file name, or "Untitled KIVO LA Project".
    std::string Title() const;
    // The analyzer mode stored in the last project opened.
    int StoredMode() const { return m_storedMode; }

    // Told when the path changes (the window title, the recent-file list).
    // Runs after a project has been read completely, before the mode switch shows it.
    void SetLoadedHandler(std::function<void()> handler) { m_loadedHandler = std::move(handler); }
    void SetPathListener(std::function<void(const std::string&)> listener) {
        m_pathListener = std::move(listener);
    }

private:
    static std::string NotAProjectName(const std::string& path);
    ProjectTrace Trace() const;
    void SetPath(const std::string& path);
    void AfterApplicationStateRead();
    void ReportReplacedValues(const std::vector<std::string>& replaced, std::size_t nonFinite);
    void ReportLoadFailure(const std::string& path, const ArchiveException& error,
                           ProjectSection section);

    AppState& m_state;
    ViewState& m_view;
    CAppDoc& m_document;
    UiHost& m_ui;
    InputCapture& m_capture;
    CommandTable& m_commands;
    std::string m_path;
    int m_storedMode = 0;
    std::function<void(const std::string&)> m_pathListener;
    std::function<void()> m_loadedHandler;
};

} // namespace kivo
