// The exports over the program's own files and over other files: a project, a driver file, the
// settings and the test-lead calibration are never replaced (byte for byte as they were); an
// earlier export of the same kind is; another file only when the user agrees (--force).
#include "app/SymmetryDataExport.h"
#include "platform/FileIo.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

#include <functional>

namespace kivo {
namespace {

namespace fs = std::filesystem;

class ExportTargetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.app->InitInstance();
        ASSERT_TRUE(h.app->Exchange().ImportFile(KIVO_DATA_DIR "/real/L16RNX_0g_242_27mV.zma"));
        // A Symmetry test's first sweep, as a test or an opened project leaves it.
        h.State().largeSignal.totalSweeps = 3;
        h.app->Document().Snapshot(1).used = true;
        // The program's own files, made by the program.
        ASSERT_TRUE(h.app->Project().SaveTo(h.dir / "victim.laz"));
        ASSERT_TRUE(h.app->Drivers().Save(h.dir / "driver.dvr"));
        ASSERT_TRUE(h.app->TestLeadsFile().Save());
        stored = {h.dir / "victim.laz", h.dir / "driver.dvr", h.SettingsFile(),
                  h.dir / "TestLeads.cal"};
    }

    struct Export {
        const char* name;
        std::function<bool(const fs::path&)> write; // false after a refusal shown as an error
    };
    std::vector<Export> Exports() {
        CApp& app = *h.app;
        return {
            {"KIVO text", [&app](const fs::path& p) { return app.Exchange().WriteKivo(p); }},
            {"CLIO text", [&app](const fs::path& p) { return app.Exchange().WriteClio(p); }},
            {"Symmetry data",
             [&app](const fs::path& p) { return app.SymmetryExport().WriteTo(p); }},
        };
    }

    test::HeadlessApp h;
    std::vector<fs::path> stored;
};

TEST_F(ExportTargetsTest, TheProgramsOwnFilesAreNeverReplaced) {
    h.ui.SetReplaceAllowed(true); // not even with --force
    for (const Export& e : Exports()) {
        for (const fs::path& file : stored) {
            const std::string before = ReadWholeFile(file);
            h.ui.ClearRecords();
            EXPECT_FALSE(e.write(file)) << e.name << " over " << file;
            ASSERT_EQ(h.ui.Errors().size(), 1u);
            EXPECT_NE(h.ui.Errors()[0].find("An export is never written to"), std::string::npos)
                << h.ui.Errors()[0];
            EXPECT_TRUE(ReadWholeFile(file) == before) << e.name << " changed " << file;
        }
    }
}

TEST_F(ExportTargetsTest, TheirContentUnderAnExportNameIsReplacedOnlyWhenTheUserAgrees) {
    for (const Export& e : Exports()) {
        for (const fs::path& file : stored) {
            const fs::path copy = h.dir / (file.stem().string() + "-copy.txt");
            fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
            const std::string before = ReadWholeFile(copy);
            h.ui.SetReplaceAllowed(false);
            h.ui.ClearRecords();
            EXPECT_FALSE(e.write(copy)) << e.name << " over " << copy;
            ASSERT_EQ(h.ui.Errors().size(), 1u);
            EXPECT_NE(h.ui.Errors()[0].find("exists and is not"), std::string::npos);
            EXPECT_TRUE(ReadWholeFile(copy) == before) << e.name << " changed " << copy;
            h.ui.SetReplaceAllowed(true);
            EXPECT_TRUE(e.write(copy)) << e.name << " over " << copy;
            EXPECT_FALSE(ReadWholeFile(copy) == before);
        }
    }
}

TEST_F(ExportTargetsTest, AnEarlierExportOfTheSameKindIsReplaced) {
    for (const Export& e : Exports()) {
        const fs::path path = h.dir / "export.txt";
        fs::remove(path);
        h.app->Document().Workbench().content.driver.model = "first";
        ASSERT_TRUE(e.write(path)) << e.name;
        const std::string first = ReadWholeFile(path);
        h.app->Document().Workbench().content.driver.model = "changed";
        ASSERT_TRUE(e.write(path)) << e.name;
        EXPECT_NE(ReadWholeFile(path), first) << e.name;
        EXPECT_TRUE(h.ui.ReplaceQuestions().empty()) << e.name;
    }
    // The headerless .zma over an earlier one.
    ASSERT_TRUE(h.app->Exchange().WriteKivo(h.dir / "curve.zma"));
    ASSERT_TRUE(h.app->Exchange().WriteKivo(h.dir / "curve.zma"));
    EXPECT_TRUE(h.ui.ReplaceQuestions().empty());
}

TEST(SymmetryExportTest, WithoutATestNothingIsWritten) {
    test::HeadlessApp h;
    h.app->InitInstance();
    EXPECT_FALSE(h.app->SymmetryExport().WriteTo(h.dir / "report.txt"));
    ASSERT_EQ(h.ui.Errors().size(), 1u);
    EXPECT_EQ(h.ui.Errors()[0], SymmetryDataExport::kNoTest);
    EXPECT_FALSE(fs::exists(h.dir / "report.txt"));
}

} // namespace
} // namespace kivo
