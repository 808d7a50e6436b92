#pragma once

#include <filesystem>

namespace kivo {

struct AppState;
struct TestLeadCorrection;
class UiHost;

// "TestLeads.cal" beside the settings file: loaded at start-up while the test-lead correction
// is on, saved by the test-leads calibration. The file-exists flag follows each load and save:
// 1 after success, 0 after a failure, which is also shown. A load takes only a whole file of
// plausible values (LoadTestLeads) and otherwise keeps the correction off; a save replaces the
// previous file only once the new one is complete. UI thread only.
class TestLeadsStore {
public:
    static constexpr const char* kFileName = "TestLeads.cal";

    // file is empty when there is no folder to keep it in: then nothing is loaded and a save
    // is refused.
    TestLeadsStore(AppState& state, TestLeadCorrection& leads, UiHost& ui,
                   std::filesystem::path file);
    // The calibration file beside settingsFile; empty without a settings file.
    static std::filesystem::path FileBeside(const std::filesystem::path& settingsFile);

    bool Load();
    bool Save();
    const std::filesystem::path& File() const { return m_file; }

private:
    AppState& m_state;
    TestLeadCorrection& m_leads;
    UiHost& m_ui;
    std::filesystem::path m_file;
};

} // namespace kivo
