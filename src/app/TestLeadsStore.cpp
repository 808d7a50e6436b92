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

bool TestLeadsStore::Load() {
    try {
        FileSource source(m_file);
        Archive archive(source);
        SerializeTestLeads(archive, m_leads, m_state.calibration.inputPolarity);
        if (archive.NonFiniteReplaced() > 0) {
            m_ui.ShowMessage(std::to_string(archive.NonFiniteReplaced()) +
                                 " values of the test-lead calibration were not numbers (NaN or "
                                 "infinity) and were read as 0.",
                             MessageButtons::Ok, MessageIcon::Warning, DialogAnswer::Ok);
        }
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
        AtomicFileWriter writer(m_file);
        Archive archive(writer);
        SerializeTestLeads(archive, m_leads, m_state.calibration.inputPolarity);
        archive.Flush();
        writer.Commit();
    } catch (const ArchiveException& error) {
        m_state.calibration.testLeadsFileExists = false;
        m_ui.ShowError(std::string("The test-lead calibration could not be saved. ") +
                       error.what());
        return false;
    }
    m_state.calibration.testLeadsFileExists = true;
    return true;
}

} // namespace kivo
