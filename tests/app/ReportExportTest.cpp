// The "Export Report as PDF..." command and the page input it writes, with a writer that only
// records what it was asked for: the PDF itself is the Qt painters' (gui_tests).
#include "app/ReportExport.h"
#include "state/CommandIds.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kivo {
namespace {

// Fixture whose report writer records its calls, so the tests see the path, the orientation and
// the page input without producing a PDF.
class ReportExportTest : public ::testing::Test {
protected:
    ReportExportTest() {
        h.app->InitInstance();
        // The writer returns the fixture's failure: nullopt lets the export succeed, a string is
        // the error the command must show.
        RegisterReportExport(*h.app, [this](const std::filesystem::path& path,
                                            std::optional<PageOrientation> orientation) {
            written.push_back(path);
            orientations.push_back(orientation);
            // The input as the writer would compose it.
            input = ReportInputFor(*h.app);
            return failure;
        });
    }

    // The name is queued as the save dialog's answer; nullopt stands for a cancelled dialog.
    bool Export(std::optional<std::string> chosen) {
        h.ui.QueueFile(std::move(chosen));
        return h.app->Commands().Invoke(cmd::ExportReportPdf);
    }

    test::HeadlessApp h;
    std::vector<std::filesystem::path> written;
    std::vector<std::optional<PageOrientation>> orientations;
    std::optional<std::string> failure;
    ReportPageInput input;
};

TEST_F(ReportExportTest, WritesTheChosenPdfFileOnThePageSetUpAndSaysWhere) {
    const std::filesystem::path path = h.dir / "Bench Report.PDF";
    ASSERT_TRUE(Export(path.string()));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], path);
    // No orientation is passed on, so the writer keeps the page setup's own.
    EXPECT_EQ(orientations[0], std::nullopt);
    EXPECT_EQ(h.ui.StatusText(), "Saved the report as " + path.string());
    EXPECT_TRUE(h.ui.Errors().empty());

    const FileDialogRequest& request = h.ui.FileRequests().back();
    EXPECT_EQ(request.kind, FileDialogKind::Save);
    EXPECT_EQ(request.defaultExtension, "pdf");
    // With no project saved, the dialog offers this fixed name.
    EXPECT_EQ(request.initialName, "KIVO LA Report.pdf");
    EXPECT_EQ(request.filter, "PDF Files (*.pdf)|*.pdf||");

    // The next export offers the project's name in the folder of the last report.
    ASSERT_TRUE(h.app->Project().SaveTo((h.dir / "woofer.laz").string()));
    ASSERT_TRUE(Export(std::nullopt));
    // After the project is saved as woofer.laz, the offered name is its stem with .pdf, in the
    // folder of the last report.
    EXPECT_EQ(h.ui.FileRequests().back().initialName, (h.dir / "woofer.pdf").string());
    EXPECT_EQ(written.size(), 1u) << "a cancelled dialog writes nothing";
}

TEST_F(ReportExportTest, OtherNamesAndFailuresAreShownAndWriteNothing) {
    struct Case {
        std::string name;
        std::optional<std::string> failure;
        std::string error;
    };
    // The first three names fail the .pdf check before the writer is called; the last passes it
    // and fails in the writer with its own message. The upper-case .PDF earlier was accepted, and
    // ".pdf" alone was not.
    const Case cases[] = {
        {"notes.txt", std::nullopt,
         "A report is saved as a PDF file, whose name ends in .pdf: notes.txt"},
        {"report", std::nullopt,
         "A report is saved as a PDF file, whose name ends in .pdf: report"},
        {".pdf", std::nullopt, "A report is saved as a PDF file, whose name ends in .pdf: .pdf"},
        {"full.pdf", "The disk is full.", "The disk is full."},
    };
    for (const Case& c : cases) {
        failure = c.failure;
        const std::size_t errors = h.ui.Errors().size();
        const std::size_t writes = written.size();
        // The command itself still returns true; the failure shows only as one more error.
        ASSERT_TRUE(Export((h.dir / c.name).string()));
        ASSERT_EQ(h.ui.Errors().size(), errors + 1) << c.name;
        EXPECT_EQ(h.ui.Errors().back(), c.error);
        // Only the case that reaches the writer adds a write, so a rejected name writes nothing.
        EXPECT_EQ(written.size(), writes + (c.failure ? 1u : 0u)) << c.name;
        // rfind with a position of 0 tests for a prefix: the status must not begin with the
        // success text.
        EXPECT_NE(h.ui.StatusText().rfind("Saved the report", 0), 0u) << c.name;
    }
}

TEST_F(ReportExportTest, IsAFileCommandAndThePageTakesTheProjectAndTheModesPlot) {
    h.State().flags.inputRunning = true;
    // The export is a file command, so it is disabled while the input runs, like File Save.
    EXPECT_FALSE(Export((h.dir / "running.pdf").string()));
    h.State().flags.inputRunning = false;

    // The impedance modes print the impedance plot; the Symmetry report names the project.
    ASSERT_TRUE(h.app->Project().SaveTo((h.dir / "bench.laz").string()));
    ASSERT_TRUE(Export((h.dir / "z.pdf").string()));
    EXPECT_TRUE(input.plot);
    EXPECT_EQ(input.mode, AnalyzerMode::ImpedanceAnalyzer);
    ASSERT_TRUE(h.app->Commands().Invoke(cmd::ModeSymmetry));
    ASSERT_TRUE(Export((h.dir / "sym.pdf").string()));
    EXPECT_EQ(input.mode, AnalyzerMode::SymmetryTest);
    const auto& lines = input.symmetryLines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\nProject Filename: bench.laz"), lines.end());
}

} // namespace
} // namespace kivo
