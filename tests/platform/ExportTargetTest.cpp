/*
 * Checks what WriteExportFile does when something already exists at the target. Names of the
 * program's stored file types are refused whatever the user answers. Files of another kind are
 * replaced only after the ScriptedUiHost agrees. An earlier export of the same kind, an empty file
 * or no file is replaced without asking, and pipes and folders are never written. Kinds gives each
 * export kind with its extension and sample contents, and ForeignFiles gives contents that must
 * not be replaced unasked. The fixture's Exported helper plants the old text, runs one export and
 * reports whether it was written.
 */
#include "platform/ExportTarget.h"
#include "platform/FileIo.h"
#include "platform/ScriptedUiHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kivo {
namespace {

namespace fs = std::filesystem;

// own holds contents that must count as an earlier export of this kind, and so are replaced
// without asking.
struct Kind {
    ExportKind kind;
    const char* extension;
    std::vector<std::string> own; // files of this kind as the exports write them
};

// Built once as a function-local static and shared by every test; the impedance text kind has
// three samples, including a bare data row with no header.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {ExportKind::ImpedanceText,
         ".txt",
         {"* This data was exported from the Fenmark KIVO LA Test System\n*\n",
          "* This data was exported from KIVO LA\n*\n", "10.000    \t7.118    \t25.224    \n"}},
        {ExportKind::SymmetryText,
         ".txt",
         {"Loudspeaker Symmetry measurements by KIVO LA from Fenmark, V1.3.0.0\n"}},
        {ExportKind::Pdf, ".pdf", {"%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"}},
        {ExportKind::Png, ".png", {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}},
        {ExportKind::Svg,
         ".svg",
         {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg width=\"10\">"}},
    };
    return kinds;
}

// What an export must not replace unasked: the program's own files and other people's.
const std::vector<std::string>& ForeignFiles() {
    // Each entry is file content, not a name; the binary ones pass an explicit length because they
    // hold NUL bytes, at which a plain literal would stop.
    static const std::vector<std::string> files = {
        std::string("\0\0\0\0\0\0\0@\1\0\0\0\1\0\0\0", 16), // a project
        std::string("\xFF\xFE\xFF\x04\0A\0c\0m\0e\0", 14),  // a driver file
        "[User Registration]\nName=Ada\n",                  // settings
        std::string("\3\0\0\0\0\0\0\0\0\0\0\0", 12),        // a test-lead calibration
        "Freq;Ohm;Deg\n10,000;+7,1179;+25,2241\n",          // a European CSV
        "Dear bench,\nthese are my notes.\n",               // prose
    };
    return files;
}

class ExportTargetTest : public ::testing::Test {
protected:
    // Whether the export wrote "new" to name, after name held before (when set).
    bool Exported(const std::string& name, ExportKind kind, const std::string* before) {
        // Only when before is given is the file planted; otherwise the name is left as the caller
        // prepared it.
        if (before != nullptr) {
            test::WriteText(dir / name, *before);
        }
        try {
            WriteExportFile(dir / name, "new", kind, ui);
        } catch (const ArchiveException& error) {
            // Kept for the test to inspect; it is overwritten only on a refusal, so after a
            // success it still holds an older message.
            refusal = error.what();
            // A refusal must leave the planted content exactly as it was.
            if (before != nullptr) {
                EXPECT_EQ(test::ReadText(dir / name), *before) << name << " was changed";
            }
            return false;
        }
        // Success means the file now reads exactly "new"; an export that reports success but wrote
        // elsewhere still fails here.
        return test::ReadText(dir / name) == "new";
    }

    test::TempDir dir;
    ScriptedUiHost ui;
    std::string refusal;
};

// Names ending in .laz, .dvr, .ini or .cal, in any letter case as BENCH.LAZ and new.Ini show, are
// refused for every kind even with replacing allowed, and no file is created where none was.
TEST_F(ExportTargetTest, TheNamesOfStoredFilesAreRefusedWhateverTheAnswer) {
    ui.SetReplaceAllowed(true);
    for (const Kind& k : Kinds()) {
        for (const char* name :
             {"victim.laz", "driver.dvr", "kivo-la.ini", "TestLeads.cal", "BENCH.LAZ", "new.Ini"}) {
            for (const std::string* before :
                 {&ForeignFiles()[0], static_cast<const std::string*>(nullptr)}) {
                // The nullptr round must start with no file, but the round before it planted one.
                fs::remove(dir / name);
                EXPECT_FALSE(Exported(name, k.kind, before)) << name;
                EXPECT_NE(refusal.find("An export is never written to"), std::string::npos);
                EXPECT_EQ(fs::exists(dir / name), before != nullptr) << name;
            }
        }
    }
    // Nor through a link under an export's name.
    test::WriteText(dir / "bench.laz", ForeignFiles()[0]);
    // curve.txt is a link to bench.laz, and the refusal names the .laz ending, so what the link
    // leads to is judged and not only the typed name; no replace question is asked for refused
    // names.
    fs::create_symlink("bench.laz", dir / "curve.txt");
    EXPECT_FALSE(Exported("curve.txt", ExportKind::ImpedanceText, nullptr));
    EXPECT_NE(refusal.find("a name ending in .laz"), std::string::npos) << refusal;
    EXPECT_EQ(test::ReadText(dir / "bench.laz"), ForeignFiles()[0]);
    EXPECT_TRUE(ui.ReplaceQuestions().empty()) << "nothing to ask about";
}

// For every kind, each foreign content is planted: with replacing refused, exactly one question is
// asked and the message says the file was left alone; once it is allowed, the same export
// succeeds.
TEST_F(ExportTargetTest, AFileOfAnotherKindIsReplacedOnlyWhenTheUserAgrees) {
    for (const Kind& k : Kinds()) {
        const std::string name = std::string("target") + k.extension;
        std::vector<std::string> foreign = ForeignFiles();
        for (const Kind& other : Kinds()) {
            if (other.kind != k.kind) {
                // Another kind's export counts as foreign, so a symmetry text under target.txt is
                // asked about before an impedance export replaces it, although both use .txt.
                foreign.push_back(other.own.front());
            }
        }
        for (const std::string& before : foreign) {
            ui.SetReplaceAllowed(false);
            ui.ClearRecords();
            EXPECT_FALSE(Exported(name, k.kind, &before)) << name << ": " << before.substr(0, 20);
            EXPECT_EQ(ui.ReplaceQuestions().size(), 1u);
            EXPECT_NE(refusal.find("it was left as it was"), std::string::npos) << refusal;
            ui.SetReplaceAllowed(true);
            EXPECT_TRUE(Exported(name, k.kind, &before)) << name << ": " << before.substr(0, 20);
        }
    }
}

TEST_F(ExportTargetTest, AnEarlierExportOfTheKindAnEmptyFileOrNoFileIsReplacedUnasked) {
    const std::string empty;
    for (const Kind& k : Kinds()) {
        const std::string name = std::string("target") + k.extension;
        for (const std::string& own : k.own) {
            EXPECT_TRUE(Exported(name, k.kind, &own)) << name << ": " << own.substr(0, 20);
        }
        EXPECT_TRUE(Exported(name, k.kind, &empty)) << name;
        // Removed after the empty-file round, so the last call has no file to replace and must
        // create one.
        fs::remove(dir / name);
        EXPECT_TRUE(Exported(name, k.kind, nullptr)) << name;
    }
    EXPECT_TRUE(ui.ReplaceQuestions().empty());
}

// Replacing is allowed here, so the refusals show that the user's consent does not matter for a
// pipe or a folder, and both keep their type.
TEST_F(ExportTargetTest, APipeOrAFolderIsNeverWrittenTo) {
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.pdf");
    ui.SetReplaceAllowed(true);
    EXPECT_FALSE(Exported("pipe.txt", ExportKind::ImpedanceText, nullptr));
    EXPECT_NE(refusal.find("is a named pipe"), std::string::npos) << refusal;
    EXPECT_FALSE(Exported("folder.pdf", ExportKind::Pdf, nullptr));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.txt"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.pdf"));
}

} // namespace
} // namespace kivo
