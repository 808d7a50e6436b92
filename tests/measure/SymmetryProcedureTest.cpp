// The Symmetry test as the instrument runs it: the series on the simulated jig in lockstep with
// the virtual clock, its cool-down waits, Cancel, a failed sweep, and what a finished test leaves
// in the document, the export and a project read back.
#include "audio/AudioEngine.h"
#include "measure/MeasureTexts.h"
#include "measure/largesignal/LargeSignalTexts.h"
#include "platform/FileIo.h"
#include "platform/Printf.h"
#include "support/LargeSignalBench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kivo {
namespace {

using namespace std::chrono_literals;

// n sweeps each way without "SEW and LVL", so that short series are allowed.
void Configure(AppState& state, int n, double maxDc, double coolTime = 0.0) {
    // Only these four settings change, so each test states exactly the series length, the largest
    // DC and the cool-down time it depends on.
    LargeSignalSettings& ls = state.largeSignal;
    ls.sewAndLvl = false;
    ls.sweepsEachWay = n;
    ls.maxDcOffset = maxDc;
    ls.maxCoolTime = coolTime;
}

// The lengths of the cool-down waits, read from the status pane's countdown.
std::vector<int> CoolDownWaits(const std::vector<std::string>& statusTexts) {
    // Each exact CoolingStatus text opens a new wait at zero, and each countdown line after it
    // adds one, so CoolingStatus followed by 15 countdown lines gives {15}. Countdown lines before
    // the first CoolingStatus are ignored, as there is no wait yet to add to.
    std::vector<int> waits;
    for (const std::string& status : statusTexts) {
        if (status == text::CoolingStatus) {
            waits.push_back(0);
        } else if (!waits.empty() && status.starts_with("Cooling the unit under test for ")) {
            ++waits.back();
        }
    }
    return waits;
}

TEST(SymmetryProcedureTest, AFinishedSeriesIsKeptExportedAndReadBack) {
    test::LargeSignalBench bench("largesignal-symmetric");
    Configure(bench.State(), 2, 10.0);
    bench.app->Document().Record(7).used = true; // from before: the test starts with none
    // UseOwnSettings before the run and OwnSettingsAreBack after it check that the settings in
    // place before the test are restored once it finishes.
    bench.UseOwnSettings();
    ASSERT_TRUE(bench.RunSymmetryTest());
    EXPECT_TRUE(bench.ui.Errors().empty());
    bench.OwnSettingsAreBack();

    const CAppDoc& doc = bench.app->Document();
    const SymmetryTest& test = bench.app->Symmetry();
    EXPECT_FALSE(test.InProgress());
    EXPECT_FALSE(bench.State().largeSignal.symmetryInProgress);
    EXPECT_FALSE(test.ProgressDialog().IsOpen());
    // The mode stays on the symmetry test after it finishes, while the progress flags are cleared
    // and the command is enabled again.
    EXPECT_EQ(bench.State().Mode(), AnalyzerMode::SymmetryTest);
    EXPECT_EQ(bench.ui.StatusText(), "Ready");
    EXPECT_TRUE(bench.app->Commands().State(cmd::SymmetryTest).enabled);

    // Memory m holds the offset E[m]; the sweeps ran 0, -5, +5, -10, +10 V.
    struct Expected {
        int memory;
        double vout;
        int sweepNumber;
    };
    // Memories follow the voltage, not the run order. With two sweeps each way up to 10 V the step
    // is 5 V, so the -10 V sweep, the fourth one run, lands in memory 1.
    const Expected expected[] = {{1, -10, 4}, {2, -5, 2}, {3, 0, 1}, {4, 5, 3}, {5, 10, 5}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.memory);
        const CDoc_LA_Sym& snapshot = doc.Snapshot(e.memory);
        EXPECT_TRUE(snapshot.used);
        EXPECT_DOUBLE_EQ(snapshot.Vout, e.vout);
        // counters[2] is the sweep's own place in the run; counters[1] is the total, 2 x 2 + 1 =
        // 5, the same in every snapshot.
        EXPECT_EQ(snapshot.counters[2], e.sweepNumber);
        EXPECT_EQ(snapshot.counters[1], 5);
        EXPECT_TRUE(doc.Record(e.memory).used);
        EXPECT_DOUBLE_EQ(doc.Record(e.memory).Parameters().Re, snapshot.Re);
        // The voice coil sees the share of Re in the divider with the sense resistor.
        EXPECT_NEAR(snapshot.Vvc, e.vout * snapshot.Re / (snapshot.Re + 2.0), 1e-9);
        // With the 2 ohm sense resistor and an Re of 6 ohms, the -10 V sweep puts -10 x 6 / 8 =
        // -7.5 V on the coil and -1.25 A through it.
        EXPECT_NEAR(snapshot.Ivc, snapshot.Vvc / snapshot.Re, 1e-12);
        // The excursion takes the sign of the DC and is exactly zero only for the 0 V sweep.
        EXPECT_EQ(std::signbit(snapshot.excursion), e.vout < 0);
        EXPECT_EQ(snapshot.excursion == 0.0, e.vout == 0.0);
    }
    // Nothing is stored past memory 5: memory 6 stays empty, and memory 7, marked used before the
    // run, was cleared when the test started.
    EXPECT_FALSE(doc.Record(6).used);
    EXPECT_FALSE(doc.Record(7).used);
    EXPECT_FALSE(doc.Snapshot(6).used);
    EXPECT_TRUE(doc.Record(CAppDoc::kSymmetryReference).used);
    EXPECT_DOUBLE_EQ(doc.Record(CAppDoc::kSymmetryReference).Parameters().Fs, doc.Snapshot(3).Fs);
    // The 0 V sweep's parameters are the Workbench's again.
    EXPECT_DOUBLE_EQ(doc.Workbench().Parameters().BL, doc.Snapshot(3).BL);
    EXPECT_DOUBLE_EQ(doc.Workbench().Parameters().Fs, doc.Snapshot(3).Fs);
    ASSERT_FALSE(test.Analysis().curves.Empty());
    EXPECT_DOUBLE_EQ(doc.SymmetryCurve(3)[500], test.Analysis().curves.BL[500]);

    // The export, through its file dialog; Cancel writes nothing.
    const std::filesystem::path exported = bench.dir / "Exported Symmetry Data.txt";
    // A file dialog answered with no file acts as Cancel: the command still reports success, but
    // no file appears.
    bench.ui.QueueFile(std::nullopt);
    ASSERT_TRUE(bench.app->Commands().Invoke(cmd::SymmetryExport));
    EXPECT_FALSE(std::filesystem::exists(exported));
    bench.ui.QueueFile(exported.string());
    ASSERT_TRUE(bench.app->Commands().Invoke(cmd::SymmetryExport));
    const std::string text = ReadWholeFile(exported);
    EXPECT_TRUE(text.starts_with("Loudspeaker Symmetry measurements by KIVO LA from Fenmark, V"));
    EXPECT_NE(text.find("Total Number of Sweeps = 5\n"), std::string::npos);
    // The row for the +10 V sweep, which is both sweep 5 and memory 5; the whole file is printed
    // if the row is missing.
    EXPECT_NE(text.find("\n  5  10.00"), std::string::npos) << text;
    // Writing into a folder that does not exist fails and reports one error, the first since the
    // run left Errors empty.
    EXPECT_FALSE(bench.app->SymmetryExport().WriteTo((bench.dir / "no/such/folder.txt").string()));
    EXPECT_EQ(bench.ui.Errors().size(), 1u);

    // A project read back recomputes the curves and limits from its snapshots.
    const std::string project = (bench.dir / "symmetry.laz").string();
    ASSERT_TRUE(bench.app->Project().SaveTo(project));
    // A separate app that has run nothing reads the project, so its curves and limits can only
    // come from the saved snapshots.
    test::HeadlessApp reader;
    reader.app->InitInstance();
    ASSERT_TRUE(reader.app->Project().Open(project));
    EXPECT_EQ(reader.State().Mode(), AnalyzerMode::SymmetryTest);
    const symmetry::SymmetryAnalysis& read = reader.app->Symmetry().Analysis();
    ASSERT_FALSE(read.curves.Empty());
    EXPECT_EQ(read.curves.BL, test.Analysis().curves.BL);
    EXPECT_EQ(read.curves.excursionOfVvc, test.Analysis().curves.excursionOfVvc);
    // Gathers the six limit excursions and the rest slope so that one comparison covers them all.
    const auto pairs = [](const symmetry::SymmetryLimits& l) {
        return std::vector<double>{l.bl82.negative.excursion,
                                   l.bl82.positive.excursion,
                                   l.cms90.negative.excursion,
                                   l.cms90.positive.excursion,
                                   l.x90.negative.excursion,
                                   l.x90.positive.excursion,
                                   l.restSlope};
    };
    EXPECT_EQ(pairs(read.limits), pairs(test.Analysis().limits));
}

TEST(SymmetryProcedureTest, CoolDownWaitsFollowTheDcOfThePreviousSweep) {
    // Tc = 60 s at the full 22 V: nothing after 0 V, 60 x 11^2 / 22^2 = 15 s after +-11 V, and
    // the whole minute after -22 V. The coil cools meanwhile, so the last sweep finds it cooler.
    struct Run {
        double coolTime;
        std::vector<int> waits;
    };
    // Without cool time there are no waits. With 60 s, the order 0, -11, +11, -22, +22 V puts the
    // waits before the third, fourth and fifth sweeps.
    const Run runs[] = {{0.0, {}}, {60.0, {15, 15, 60}}};
    std::vector<double> durations;
    std::vector<double> lastRe;
    for (const Run& run : runs) {
        SCOPED_TRACE(run.coolTime);
        test::LargeSignalBench bench("largesignal-symmetric");
        Configure(bench.State(), 2, 22.0, run.coolTime);
        const auto start = bench.loop.Now();
        ASSERT_TRUE(bench.RunSymmetryTest());
        durations.push_back(std::chrono::duration<double>(bench.loop.Now() - start).count());
        EXPECT_EQ(CoolDownWaits(bench.ui.StatusTexts()), run.waits);
        lastRe.push_back(bench.app->Document().Snapshot(5).Re);
    }
    // The waits, 15 + 15 + 60 = 90 s on the loop's clock, account for the whole difference between
    // the two runs.
    EXPECT_NEAR(durations[1] - durations[0], 90.0, 1e-6);
    EXPECT_LT(lastRe[1], lastRe[0]);
}

TEST(SymmetryProcedureTest, CancelKeepsTheSweepsMadeAndAnalysesNothing) {
    test::LargeSignalBench bench("largesignal-symmetric");
    // Three sweeps each way up to 15 V make seven sweeps in 5 V steps, so memories 1 to 7 hold -15
    // to +15 V and the 0 V sweep goes to memory 4.
    Configure(bench.State(), 3, 15.0);
    bench.UseOwnSettings();
    ASSERT_TRUE(bench.app->Commands().Invoke(cmd::SymmetryTest));
    const SymmetryTest& test = bench.app->Symmetry();
    // Waits until sweep 3 is under way and the procedure is busy, so that Cancel is pressed in the
    // middle of a sweep.
    ASSERT_TRUE(bench.loop.RunUntil(
        [&] { return test.Run().sweepNumber == 3 && bench.State().flags.procedureBusy.load(); },
        60s));
    DialogModel* dialog = bench.ui.TopDialog();
    ASSERT_EQ(dialog, &bench.app->Symmetry().ProgressDialog());
    // Sweep 2 ran at -5 V into memory 3: its DC power for 3.16 s.
    const CDoc_LA_Sym& second = bench.app->Document().Snapshot(3);
    // The energy as the dialog reports it: the coil's DC power, Vvc^2 / Re, over 3.16 s.
    const double joules = second.Vvc * second.Vvc / second.Re * 3.16;
    EXPECT_EQ(dialog->FieldValue("line-1"), "Sweep 2 of 7 deposited " + Printf("%0.1f", joules) +
                                                " Joules of energy in the voice coil.");
    EXPECT_EQ(dialog->FieldValue("energy"), Printf("%0.1f", joules));
    EXPECT_EQ(dialog->FieldValue("sweep"), "Sweep 3 of 7 ");
    dialog->Press(DialogModel::kCancel);

    EXPECT_FALSE(test.InProgress());
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_FALSE(bench.app->IsBusy());
    EXPECT_FALSE(bench.app->Engine().IsOutputStreamActive());
    EXPECT_FALSE(bench.app->Engine().IsInputStreamActive());
    EXPECT_TRUE(bench.app->Commands().State(cmd::SymmetryTest).enabled);
    bench.OwnSettingsAreBack();
    const CAppDoc& doc = bench.app->Document();
    for (int m = 1; m <= 7; ++m) {
        SCOPED_TRACE(m);
        // Only the two sweeps finished before Cancel, 0 V and -5 V, stay stored; the +5 V sweep
        // that was running is not kept.
        EXPECT_EQ(doc.Record(m).used, m == 3 || m == 4); // M[2] and M[1]
        // No excursion was computed for any memory, as the analysis never ran.
        EXPECT_EQ(doc.Snapshot(m).excursion, 0.0);
    }
    EXPECT_TRUE(test.Analysis().curves.Empty());
    // Thirty more seconds on the loop let any pending step of the cancelled run fire; memory 2,
    // the -10 V place, must stay empty.
    bench.loop.RunFor(30s); // nothing of the cancelled test comes back
    EXPECT_FALSE(doc.Record(2).used);
}

TEST(SymmetryProcedureTest, AFailedSweepLeavesTheTestWaitingForCancel) {
    test::LargeSignalBench bench("largesignal-symmetric");
    // One sweep each way makes three sweeps; the unplugged-jig preset makes the run fail with a
    // single error.
    Configure(bench.State(), 1, 10.0);
    bench.app->Simulator().SetPreset(sim::LoadPreset(KIVO_PRESET_DIR "/jig-unplugged.json"));
    ASSERT_TRUE(bench.app->Commands().Invoke(cmd::SymmetryTest));
    ASSERT_TRUE(bench.RunUntilIdle(60s));
    ASSERT_EQ(bench.ui.Errors().size(), 1u);
    const SymmetryTest& test = bench.app->Symmetry();
    // After the failure the test stays in progress but idle, with its command disabled, until
    // Cancel is pressed in the progress dialog.
    EXPECT_TRUE(test.InProgress());
    EXPECT_FALSE(test.Working());
    EXPECT_FALSE(bench.app->Commands().State(cmd::SymmetryTest).enabled);
    EXPECT_FALSE(bench.State().flags.procedureBusy.load());
    // Memory 2, where the 0 V sweep of a three-sweep series belongs, stays empty.
    EXPECT_FALSE(bench.app->Document().Snapshot(2).used);
    ASSERT_EQ(bench.ui.TopDialog(), &bench.app->Symmetry().ProgressDialog());
    bench.ui.TopDialog()->Press(DialogModel::kCancel);
    EXPECT_FALSE(test.InProgress());
    EXPECT_TRUE(bench.app->Commands().State(cmd::SymmetryTest).enabled);
}

TEST(SymmetryProcedureTest, RefusesWithoutPistonDiameterOrWhileAnotherTestRuns) {
    test::LargeSignalBench bench("largesignal-symmetric");
    CAppDoc& doc = bench.app->Document();
    // Memory 5 is marked used to show that a refused start clears nothing.
    doc.Record(5).used = true;
    doc.Workbench().Parameters().pistonDiameter = 0.0;
    bench.app->Commands().Execute(cmd::SymmetryTest);
    ASSERT_EQ(bench.ui.Errors().size(), 1u);
    EXPECT_EQ(bench.ui.Errors()[0], text::PistonDiameterZero);
    EXPECT_FALSE(bench.app->Symmetry().InProgress());
    EXPECT_TRUE(doc.Record(5).used);

    doc.Workbench().Parameters().pistonDiameter = 165.0;
    // While the linearity dialog is open the symmetry command is disabled, and executing it anyway
    // starts no test.
    bench.app->Commands().Execute(cmd::LinearityTest);
    ASSERT_TRUE(bench.State().largeSignal.linearityDialogOpen);
    EXPECT_FALSE(bench.app->Commands().State(cmd::SymmetryTest).enabled);
    bench.app->Commands().Execute(cmd::SymmetryTest);
    EXPECT_FALSE(bench.app->Symmetry().InProgress());
    EXPECT_TRUE(doc.Record(5).used);
}

} // namespace
} // namespace kivo
