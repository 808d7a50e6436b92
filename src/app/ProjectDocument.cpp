/*
 * Connects the file commands to the document, the capture ring and the project serializer. The
 * menu commands pass through SaveModified and a file dialog and then call Open or SaveTo. Both of
 * these refuse to run while the input is running or when the name does not end in .laz. Open
 * checks the file's header before it touches the project in memory, then loads through
 * ProjectSerializer with hooks that set the trace length and the window state during the load.
 * SaveTo writes through an AtomicFileWriter that is committed only after the archive has been
 * flushed. Each success clears the modified flag and sets the path, which the path listener
 * receives.
 */
#include "ProjectDocument.h"

#include "audio/InputCapture.h"
#include "data/CAppDoc.h"
#include "platform/CommandTable.h"
#include "platform/FileIo.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/AppTexts.h"
#include "state/CommandIds.h"
#include "state/ViewState.h"

#include <array>
#include <filesystem>
#include <memory>

namespace kivo {
namespace {

constexpr const char* kInputRunning =
    "Projects cannot be opened or saved while the analyzer input is running. Stop the input "
    "and try again.";

// 24 records of four arrays of 131072 bins make about 100 MB, the oscilloscope trace at most
// 8 MB more; the texts are short. Twice that is more than any project holds.
constexpr SizeLimit kLargestProject{256 << 20, "a project"};

// Only the last component is kept for messages and titles: "/data/amp.laz" gives "amp.laz".
std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

} // namespace

ProjectDocument::ProjectDocument(AppState& state, ViewState& view, CAppDoc& document, UiHost& ui,
                                 InputCapture& capture, CommandTable& commands)
    : m_state(state)
    , m_view(view)
    , m_document(document)
    , m_ui(ui)
    , m_capture(capture)
    , m_commands(commands) {}

void ProjectDocument::Register(CommandTable& commands) {
    commands.Register(cmd::FileNew, [this] { FileNew(); });
    commands.Register(cmd::FileOpen, [this] { FileOpen(); });
    commands.Register(cmd::FileSave, [this] { FileSave(); });
    commands.Register(cmd::FileSaveAs, [this] { FileSaveAs(); });
}

std::string ProjectDocument::Title() const {
    return m_path.empty() ? std::string(text::DocumentTitle) : FileName(m_path);
}

// Every change reaches the listener, including clearing the path to "" when a project becomes
// untitled.
void ProjectDocument::SetPath(const std::string& path) {
    m_path = path;
    if (m_pathListener) {
        m_pathListener(m_path);
    }
}

// Hands the serializer the capture's ring, its capacity and the current trace length, so the
// oscilloscope trace is written and read with the project.
ProjectTrace ProjectDocument::Trace() const {
    return ProjectTrace{m_capture.ScopeRing(), InputCapture::kRingCapacity,
                        m_capture.TraceLength()};
}

// Resets the document, the scope ring and the cursor slot, then leaves the project untitled.
void ProjectDocument::NewDocument() {
    m_document.NewDocument();
    m_capture.ZeroScopeRing(0);
    m_view.cursorSlot = ViewState::kNoCursorSlot;
    SetPath("");
    m_ui.RequestRepaint(true);
}

bool ProjectDocument::SaveModified() {
    if (!m_document.modified) {
        return true;
    }
    // Yes is the default answer. Yes or Ok saves, and the result of that save decides; No drops
    // the changes; Cancel or Simulate makes the caller stop.
    switch (m_ui.ShowMessage("Save changes to " + Title() + "?", MessageButtons::YesNoCancel,
                             MessageIcon::Warning, DialogAnswer::Yes)) {
    case DialogAnswer::Yes:
    case DialogAnswer::Ok:
        return FileSave();
    case DialogAnswer::No:
        return true;
    case DialogAnswer::Cancel:
    case DialogAnswer::Simulate:
        break;
    }
    // Also reached by any answer the switch does not list.
    return false;
}

void ProjectDocument::FileNew() {
    if (SaveModified()) {
        NewDocument();
    }
}

void ProjectDocument::FileOpen() {
    if (!SaveModified()) {
        return;
    }
    // A cancelled dialog gives no path, and the current project stays.
    const std::optional<std::string> path =
        m_ui.ChooseFile({FileDialogKind::Open, "laz", "", kFilter});
    if (path) {
        Open(*path);
    }
}

std::string ProjectDocument::NotAProjectName(const std::string& path) {
    return "\"" + FileName(path) +
           "\" is not a project file name: project files end in \".laz\". Nothing was read or "
           "written.";
}

bool ProjectDocument::FileSave() {
    // An untitled project goes through the Save As dialog.
    return m_path.empty() ? FileSaveAs() : SaveTo(m_path);
}

bool ProjectDocument::FileSaveAs() {
    const std::optional<std::string> path =
        m_ui.ChooseFile({FileDialogKind::Save, "laz",
                         m_path.empty() ? std::string(text::DocumentTitle) : m_path, kFilter});
    // A cancelled dialog returns false and writes nothing.
    return path && SaveTo(*path);
}

bool ProjectDocument::Open(const std::string& path) {
    // The serializer reads and writes the capture's ring, so an open is refused while the input
    // runs.
    if (m_state.flags.inputRunning.load()) {
        m_ui.ShowError(kInputRunning);
        return false;
    }
    // Only ".laz" files are read; anything else is refused before the project in memory is
    // touched.
    if (!HasProjectExtension(path)) {
        m_ui.ShowError(NotAProjectName(path));
        return false;
    }
    // Until the file has shown the beginning of a project, the project in memory stays as it was.
    std::unique_ptr<FileSource> source;
    try {
        // Opening the file or reading it may throw ArchiveException, which is shown below and
        // leaves the project in memory as it was.
        source = std::make_unique<FileSource>(path, kLargestProject);
        std::array<std::byte, kRecordHeaderBytes> head{};
        // For a short file, got can be less than a full header; ProjectHeadProblem sees only the
        // bytes that were actually read.
        const std::size_t got = source->Read(head);
        if (const std::optional<std::string> problem =
                ProjectHeadProblem(std::span(head.data(), got))) {
            m_ui.ShowError("\"" + FileName(path) + "\" is damaged: " + *problem +
                           "\n\nIt was not opened; the project open before stays.");
            return false;
        }
        // The serializer reads from the start, header included.
        source->Rewind();
    } catch (const ArchiveException& error) {
        m_ui.ShowError(error.what());
        return false;
    }
    const WaitCursor wait(m_ui);
    // The load sets every bin of every record, so emptying them first would be wasted.
    m_document.DeleteContents(false);
    ProjectTrace trace = Trace();
    ProjectSerializer serializer(m_document, m_state, trace);
    ProjectLoadHooks hooks;
    // DeleteContents(false) left the old bins in place, so any bin this file does not set is
    // emptied during the load.
    hooks.emptyUnreadBins = true;
    // Runs once the application state has been read: the trace length that the serializer wrote
    // into trace goes to the capture, then the window and the bars are adjusted.
    hooks.applicationStateRead = [&] {
        m_capture.SetTraceLength(trace.length);
        AfterApplicationStateRead();
    };
    std::size_t nonFinite = 0;
    try {
        Archive archive(*source);
        serializer.Serialize(archive, hooks);
        nonFinite = archive.NonFiniteReplaced();
    } catch (const ArchiveException& error) {
        // The stored mode is kept even when the load stops partway.
        m_storedMode = serializer.StoredMode();
        ReportLoadFailure(path, error, serializer.Section());
        // What was read stays, untitled and modified: it is saved nowhere else.
        SetPath("");
        m_document.modified = true;
        m_ui.RequestRepaint(true);
        return false;
    }
    m_storedMode = serializer.StoredMode();
    ReportReplacedValues(serializer.Replaced(), nonFinite);
    if (m_loadedHandler) {
        m_loadedHandler();
    }
    // After every successful load the program switches to the Symmetry test through the command
    // table, so that command's busy check applies.
    m_commands.Execute(cmd::ModeSymmetry);
    m_ui.RequestBarRefresh(DialogBar::Symmetry);
    m_ui.RequestBarRefresh(DialogBar::SymmetryParameters);
    // Cleared last, after the loaded handler and the mode switch have run.
    m_document.modified = false;
    SetPath(path);
    return true;
}

void ProjectDocument::AfterApplicationStateRead() {
    AppState& st = m_state;
    const UiHost::ScreenSize screen = m_ui.Screen();
    // On a 640 by 480 screen the window is forced to fill it from the origin.
    if (screen.width == 640 && screen.height == 480) {
        st.display.windowX = 0;
        st.display.windowY = 0;
        st.display.windowWidth = 640;
        st.display.windowHeight = 480;
    }
    // If either dimension is under 100, the window falls back to 915 by 696 at the origin.
    if (st.display.windowHeight < 100 || st.display.windowWidth < 100) {
        st.display.windowX = 0;
        st.display.windowY = 0;
        st.display.windowWidth = 915;
        st.display.windowHeight = 696;
    }
    // These bars are redrawn so that they show the loaded values.
    for (const DialogBar bar :
         {DialogBar::Generator, DialogBar::Oscilloscope, DialogBar::Parameters, DialogBar::Notes,
          DialogBar::ZLin, DialogBar::ZLog, DialogBar::Toolbar}) {
        m_ui.RequestBarRefresh(bar);
    }
    m_view.cursorSlot = ViewState::kNoCursorSlot;
    m_ui.RequestRepaint(true);
}

void ProjectDocument::ReportReplacedValues(const std::vector<std::string>& replaced,
                                           std::size_t nonFinite) {
    // With nothing replaced and no non-finite values, no dialog appears. Two replaced lines and
    // nonFinite 3 give the heading, those two lines and "3 values ... were read as 0.".
    if (replaced.empty() && nonFinite == 0) {
        return;
    }
    std::string text = "Some values of the project were not usable and were replaced:";
    for (const std::string& line : replaced) {
        text += "\n" + line;
    }
    if (nonFinite > 0) {
        text += "\n" + std::to_string(nonFinite) +
                " values that were not numbers (NaN or infinity) were read as 0.";
    }
    m_ui.ShowMessage(text, MessageButtons::Ok, MessageIcon::Warning, DialogAnswer::Ok);
}

void ProjectDocument::ReportLoadFailure(const std::string& path, const ArchiveException& error,
                                        ProjectSection section) {
    // An InvalidProjectFile's own message is shown alone, without the section wording.
    if (dynamic_cast<const InvalidProjectFile*>(&error) != nullptr) {
        m_ui.ShowError(error.what());
        return;
    }
    // A failure in the record or snapshot sections means the project's data was cut short; any
    // other section only stopped the reading.
    const bool damagedData = section == ProjectSection::ImpedanceRecords ||
                             section == ProjectSection::AuxiliaryRecords ||
                             section == ProjectSection::Snapshots;
    std::string text = "\"" + FileName(path) + "\" ";
    text += damagedData ? "is damaged: " : "could not be read completely: ";
    text += error.what();
    text += damagedData ? "\n\nThe project was loaded only up to the damaged part; the rest of "
                          "it is missing. Save it under a new name to keep what was read."
                        : "\n\nThe project was loaded up to that point.";
    m_ui.ShowError(text);
}

bool ProjectDocument::SaveTo(const std::string& path) {
    if (m_state.flags.inputRunning.load()) {
        m_ui.ShowError(kInputRunning);
        return false;
    }
    // A name of another extension is refused before anything is created: a slip of the
    // keyboard must not truncate a text file, an export or a project of another case.
    if (!HasProjectExtension(path)) {
        m_ui.ShowError(NotAProjectName(path));
        return false;
    }
    const WaitCursor wait(m_ui);
    try {
        // The writer writes a temporary file; if an exception leaves before Commit, the target
        // file is untouched.
        AtomicFileWriter writer(path);
        ProjectTrace trace = Trace();
        ProjectSerializer serializer(m_document, m_state, trace);
        Archive archive(writer);
        serializer.Serialize(archive);
        // Flushing first puts every byte into the temporary file before Commit renames it over the
        // target.
        archive.Flush();
        writer.Commit();
    } catch (const ArchiveException& error) {
        m_ui.ShowError(std::string("The project could not be saved. ") + error.what());
        return false;
    }
    m_document.modified = false;
    SetPath(path);
    return true;
}

} // namespace kivo
