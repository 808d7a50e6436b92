/*
 * Reads and writes the Workbench's driver description through the same SerializeDriver call in
 * both directions; the Archive is built either on a file source or on a writer. The command
 * handlers only ask for a path and pass it on to Open or Save, which can also be called directly.
 * Open tells apart a file that cannot be opened, which changes nothing, from one that fails
 * partway, which keeps the values read so far. Save writes through AtomicFileWriter and commits
 * only after the archive has been flushed.
 */
#include "DriverFiles.h"

#include "data/CAppDoc.h"
#include "data/DriverFile.h"
#include "platform/CommandTable.h"
#include "platform/FileIo.h"
#include "platform/UiHost.h"
#include "state/CommandIds.h"

#include <optional>

namespace kivo {

void DriverFiles::Register(CommandTable& commands) {
    commands.Register(cmd::OpenDriverFile, [this] { OpenCommand(); });
    commands.Register(cmd::SaveDriverFile, [this] { SaveCommand(); });
}

void DriverFiles::OpenCommand() {
    // A cancelled dialog gives no path, and then nothing happens.
    const std::optional<std::string> path =
        m_ui.ChooseFile({FileDialogKind::Open, "", "", "Loudspeaker Drivers|*.dvr||"});
    if (path) {
        Open(*path);
    }
}

void DriverFiles::SaveCommand() {
    const std::optional<std::string> path = m_ui.ChooseFile(
        {FileDialogKind::Save, "dvr", ProposedDriverFileName(m_document.Workbench().content.driver),
         "Loudspeaker Drivers (*.dvr)|*.dvr||"});
    if (path) {
        Save(*path);
    }
}

bool DriverFiles::Open(const std::string& path) {
    // A driver description is a few kilobytes of texts and numbers.
    constexpr SizeLimit kLargest{16 << 20, "a driver file"};
    std::optional<FileSource> source;
    try {
        source.emplace(path, kLargest);
    } catch (const ArchiveException& error) {
        m_ui.ShowError(error.what());
        // A failure to open returns before modified is set, so the document is left as it was.
        return false;
    }
    bool complete = true;
    // The document is marked modified before reading, so a read that fails partway still counts as
    // a change, because the values read so far stay in the Workbench.
    m_document.modified = true;
    try {
        Archive archive(*source);
        SerializeDriver(archive, m_document.Workbench());
        // The read succeeded, but some numbers were replaced by 0. The user is told how many, and
        // complete stays true.
        if (archive.NonFiniteReplaced() > 0) {
            m_ui.ShowMessage(std::to_string(archive.NonFiniteReplaced()) +
                                 " values of the driver file were not numbers (NaN or "
                                 "infinity) and were read as 0.",
                             MessageButtons::Ok, MessageIcon::Warning, DialogAnswer::Ok);
        }
    } catch (const ArchiveException& error) {
        complete = false;
        m_ui.ShowMessage(std::string("The driver file could not be read completely. ") +
                             error.what() + "\n\nThe values read before the error were kept.",
                         MessageButtons::Ok, MessageIcon::Warning, DialogAnswer::Ok);
    }
    // Reached after a full read and after a partial one: both refresh the parameter bar and
    // repaint so that whatever was read is shown.
    m_ui.RequestBarRefresh(DialogBar::Parameters);
    m_ui.RequestRepaint(true);
    return complete;
}

bool DriverFiles::Save(const std::string& path) {
    try {
        AtomicFileWriter writer(path);
        Archive archive(writer);
        SerializeDriver(archive, m_document.Workbench());
        // Flush comes before Commit so that all archive data reaches the writer before it replaces
        // the target. An exception thrown before Commit leaves the previous file in place.
        archive.Flush();
        writer.Commit();
    } catch (const ArchiveException& error) {
        m_ui.ShowError(std::string("The driver file could not be saved. ") + error.what());
        return false;
    }
    return true;
}

} // namespace kivo
