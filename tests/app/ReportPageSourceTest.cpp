// The printed page's input as the state and the document give it.
#include "app/views/ReportPageSource.h"
#include "data/CAppDoc.h"
#include "display/report/ReportPage.h"
#include "state/AppState.h"
#include "support/SceneQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kivo {
namespace {

using test::HasText;

// Records come from the workbench as slot 0 and from memories that are both used and visible: slot
// 2 is taken, slot 5 (used, hidden) and slot 6 (visible, unused) are not.
TEST(ReportPageSourceTest, ImpedancePagesShowTheUsedAndVisibleRecords) {
    AppState state;
    state.user.company = "Bench Co";
    state.display.displayDigits = 3;
    state.display.printInColor = false;
    state.measurement.showLe10k = true;
    CAppDoc document;
    document.NewDocument();
    document.Workbench().Description() = "Workbench notes";
    CDocZ& shown = document.Record(2);
    shown.used = true;
    shown.visible = true;
    shown.content.driver.manufacturer = "Acme";
    shown.Parameters().Cms = 0.001;
    shown.Parameters().Le10k = 0.25;
    document.Record(5).used = true; // hidden
    document.Record(6).used = false;
    document.Record(6).visible = true;

    // The page setup gives the orientation, the two page sizes and a project name, left empty
    // here.
    const ReportPageInput input =
        ReportPageInputFrom(state, document, {PageOrientation::Landscape, 297.0, 210.0, ""});
    EXPECT_EQ(input.orientation, PageOrientation::Landscape);
    EXPECT_EQ(input.user.company, "Bench Co");
    EXPECT_EQ(input.displayDigits, 3);
    EXPECT_FALSE(input.printInColor);
    EXPECT_TRUE(input.leAt10k);
    ASSERT_EQ(input.records.size(), 2u);
    EXPECT_EQ(input.records[0].slot, 0);
    EXPECT_EQ(input.records[0].notes, "Workbench notes");
    EXPECT_EQ(input.records[1].slot, 2);
    EXPECT_EQ(input.records[1].manufacturer, "Acme");
    // The value is kept as stored; the page converts it, so 0.001 becomes "1 mm/N" in the scene
    // below.
    EXPECT_EQ(input.records[1].parameters.Cms, 0.001);

    const ReportPage page = BuildReportPage(input);
    EXPECT_GT(page.plotFrame.right, page.plotFrame.left);
    for (const char* text : {"Workbench Notes:", "Memory 2 Notes:", "Workbench notes",
                             "Manufacturer: Acme", "C(ms) = 1 mm/N", "L(e) = 0.25 mH at 10kHz"}) {
        EXPECT_TRUE(HasText(page.scene, text)) << text;
    }
    // The hidden memory 5 gets no notes heading on the page.
    EXPECT_FALSE(HasText(page.scene, "Memory 5 Notes:"));
}

// Outside the impedance modes the page takes each mode's own fields, and no records.
TEST(ReportPageSourceTest, ScopeAndSymmetryPagesTakeTheirOwnTexts) {
    AppState state;
    CAppDoc document;
    state.flags.mode = AnalyzerMode::Oscilloscope;
    state.scope.scopeVoltsPerDivision = 0.02;
    state.scope.scopeTimePerDivision = 0.5;
    document.Workbench().Description() = "Hum at 50 Hz on channel B";
    // The scope page reads its volts and time per division from the scope state and its notes from
    // the workbench description.
    ReportPageInput input = ReportPageInputFrom(state, document, {});
    EXPECT_EQ(input.scope.voltsPerDivision, 0.02);
    EXPECT_EQ(input.scope.msPerDivision, 0.5);
    EXPECT_EQ(input.scope.notes, "Hum at 50 Hz on channel B");
    EXPECT_TRUE(input.records.empty());
    EXPECT_FALSE(input.plot); // the oscilloscope draws its own

    state.flags.mode = AnalyzerMode::SymmetryTest;
    state.largeSignal.totalSweeps = 3;
    state.largeSignal.symmetryNotes = "Cone rubs at +4 mm";
    for (int m = 1; m <= 3; ++m) {
        // The sweeps get Fs 21, 22 and 23; with three sweeps the lines show 22 Hz, the one from
        // snapshot 2.
        document.Snapshot(m).Fs = 20.0 + m; // the centre sweep is 2
    }
    // The project name comes from the page setup's last field and appears as its own line with a
    // leading newline.
    input = ReportPageInputFrom(state, document, {PageOrientation::Portrait, 0, 0, "bench.laz"});
    EXPECT_EQ(input.symmetryNotes, "Cone rubs at +4 mm");
    const auto& lines = input.symmetryLines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\nProject Filename: bench.laz"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\tf(s) = 22 Hz\n"), lines.end());
}

} // namespace
} // namespace kivo
