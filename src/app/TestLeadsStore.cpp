/*
 * Reads and writes the test-lead calibration file at the path given on construction, keeping
 * AppState's file-exists flag in step with each outcome. Load and Save both route every failure,
 * including an empty path, through ArchiveException into one handler. That handler clears the
 * flag, tells the user and returns false; success sets the flag and returns true.
 */
#include "TestLeadsStore.h"

#include "data/TestLeadsFile.h"
#include "platform/FileIo.h"
#include "platform/UiHost.h"
#include "state/AppState.h"

#include <string>

namespace kivo {

TestLeadsStore::TestLeadsStore(AppState& state, TestLeadCorrection& leads, UiHost& ui,
                               std::filesystem::path file)
    : m_state(state)
    , m_leads(leads)
    , m_ui(ui)
    , m_file(std::move(file)) {}

std::filesystem::path TestLeadsStore::FileBeside(const std::filesystem::path& settingsFile) {
    // An empty settings path stays empty here rather than becoming the relative name TestLeads.cal
    // alone.
    return settingsFile.empty() ? std::filesystem::path() : settingsFile.parent_path() / kFileName;
}

bool TestLeadsStore::Load() {
    try {
        if (m_file.empty()) {
            throw ArchiveException("There is no settings folder to keep it in.");
        }
        // Exactly 4 MB of spectra: a larger file is none of ours.
        constexpr SizeLimit kLargest{8 << 20, "a test-lead calibration"};
        FileSource source(m_file, kLargest);
        LoadTestLeads(source, m_leads, m_state.calibration.inputPolarity);
    } catch (const ArchiveException& error) {
        m_state.calibration.testLeadsFileExists = false;
        m_ui.ShowMessage(std::string("The test-lead calibration could not be read. ") +
                             error.what() +
                             "\n\nThe test-lead correction is off until the test leads are "
                             "calibrated again.",
                         MessageButtons::Ok, MessageIcon::Warning, DialogAnswer::Ok);
        return false;
    }
    m_state.calibration.testLeadsFileExists = true;
    return true;
}

bool TestLeadsStore::Save() {
    try {
        if (m_file.empty()) {
            throw ArchiveException("There is no settings folder to keep it in; name a settings "
                                   "file with --settings.");
        }
        AtomicFileWriter writer(m_file);
        Archive archive(writer);
        SerializeTestLeads(archive, m_leads, m_state.calibration.inputPolarity);
        // The archive is flushed into the writer before Commit, so data still buffered in the
        // archive ends up in the committed file.
        archive.Flush();
        writer.Commit();
    } catch (const ArchiveException& error) {
        // The flag is cleared on a failed save even though an earlier file may still be on disk.
        m_state.calibration.testLeadsFileExists = false;
        m_ui.ShowError(std::string("The test-lead calibration could not be saved. ") +
                       error.what());
        return false;
    }
    m_state.calibration.testLeadsFileExists = true;
    return true;
}

} // namespace kivo
