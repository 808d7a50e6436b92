// The Linearity test as the instrument runs it: its set-up dialog, the refusals, and runs of
// sweeps on the large-signal drivers of the simulated jig, compared with the drivers' values.
#include "measure/MeasureTexts.h"
#include "measure/largesignal/LargeSignalTexts.h"
#include "support/LargeSignalBench.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kivo {
namespace {

using namespace std::chrono_literals;

// Runs the Linearity command and returns the dialog held by the Linearity part; the checks that
// follow read it at once, with no loop run in between.
CLA_Lin_Test_Dlg& OpenDialog(test::LargeSignalBench& bench) {
    bench.app->Commands().Execute(cmd::LinearityTest);
    return bench.app->Linearity().Dialog();
}

TEST(LinearityProcedureTest, TheDialogKeepsItsEntriesInRange) {
    test::LargeSignalBench bench("largesignal-symmetric");
    CLA_Lin_Test_Dlg& dialog = OpenDialog(bench);
    ASSERT_EQ(bench.ui.TopDialog(), &dialog);
    EXPECT_EQ(dialog.Caption(), "Linearity Test");
    EXPECT_EQ(bench.State().Mode(), AnalyzerMode::LinearityTest);
    EXPECT_TRUE(bench.State().largeSignal.linearityDialogOpen);
    EXPECT_EQ(dialog.FieldValue("highest-level"), "27");
    EXPECT_EQ(dialog.FieldValue("sweeps"), "3");
    EXPECT_EQ(dialog.FieldValue("direction"), "increasing");
    struct Entry {
        const char* key;
        const char* typed;
        const char* shown;
    };
    // Each typed text is clamped into its range and then shown as the clamped value: highest level
    // -10 to 20 dBu, sweeps 1 to 20, dB change 0.1 to 20. In-range values such as 5, 4 and 7.5 are
    // kept as typed.
    const Entry entries[] = {
        {"highest-level", "30", "20"}, {"highest-level", "-15", "-10"},
        {"highest-level", "5", "5"},   {"sweeps", "0", "1"},
        {"sweeps", "25", "20"},        {"sweeps", "4", "4"},
        {"db-change", "0.05", "0.1"},  {"db-change", "21", "20"},
        {"db-change", "7.5", "7.5"},   {"direction", "decreasing", "decreasing"},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(std::string(e.key) + " " + e.typed);
        // SetField gives false for every numeric entry here, whether clamped or not. Only the
        // non-numeric "many" further down gives true, and it leaves the field at its last value.
        EXPECT_FALSE(dialog.SetField(dialog.FieldId(e.key), e.typed));
        EXPECT_EQ(dialog.FieldValue(e.key), e.shown);
    }
    // Values() reads the last entry of each field, so the setup holds the values typed last, not
    // the defaults.
    const linearity::LinearitySetup setup = dialog.Values();
    EXPECT_EQ(setup.highestLevel, 5.0);
    EXPECT_EQ(setup.sweepCount, 4);
    EXPECT_EQ(setup.levelStep, 7.5);
    EXPECT_TRUE(setup.decreasing);
    EXPECT_TRUE(dialog.SetField(dialog.FieldId("sweeps"), "many"));
    EXPECT_EQ(dialog.FieldValue("sweeps"), "4");

    // Cancel is checked on both the dialog and the state flag, because each records the close.
    dialog.Press(DialogModel::kCancel);
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_FALSE(bench.State().largeSignal.linearityDialogOpen);
}

// Each refusal is made on a fresh bench. The first case has a zero piston diameter with M(md)
// present; the second has a diameter but neither SPL nor M(md).
TEST(LinearityProcedureTest, RefusesWithoutDiameterOrSensitivityAndMass) {
    struct Case {
        const char* what;
        double diameter;
        double mmd;
        std::string_view message;
    };
    const Case cases[] = {
        {"no piston diameter", 0.0, 20.0, text::PistonDiameterZero},
        {"neither SPL nor M(md)", 165.0, 0.0, text::LinearityNoSplNoMmd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::LargeSignalBench bench("largesignal-symmetric");
        DriverParameters& p = bench.app->Document().Workbench().Parameters();
        p.pistonDiameter = c.diameter;
        p.Mmd = c.mmd;
        // Both sensitivity fields are zeroed, so M(md) is the only value that could let the second
        // case pass.
        p.SPL = 0.0;
        p.SPL2V83 = 0.0;
        // Memory 4 is marked used so the checks below can show that a refused run leaves the
        // memories as they were, whereas an accepted run clears them.
        bench.app->Document().Record(4).used = true;
        CLA_Lin_Test_Dlg& dialog = OpenDialog(bench);
        dialog.Press(DialogModel::kOk);
        // A refusal shows exactly one error, keeps the dialog open for another try and leaves the
        // busy flag unset.
        ASSERT_EQ(bench.ui.Errors().size(), 1u);
        EXPECT_EQ(bench.ui.Errors()[0], c.message);
        EXPECT_TRUE(dialog.IsOpen());
        EXPECT_FALSE(bench.State().flags.procedureBusy.load());
        EXPECT_TRUE(bench.app->Document().Record(4).used);
    }
}

TEST(LinearityProcedureTest, RunsItsLevelsIntoTheMemoriesWithTheDriversValues) {
    struct Case {
        const char* preset;
        double highest;
        int count;
        double step;
        bool decreasing;
        std::vector<double> levels;
        int floorMessages;
    };
    // Increasing from 0 dBu in 10 dB steps gives -20, -10 and 0. Decreasing from -10 dBu in 20 dB
    // steps gives -10, -30 and then -50, which is raised to -40, hence one floor message.
    const Case cases[] = {
        {"largesignal-symmetric", 0, 3, 10, false, {-20, -10, 0}, 0},
        {"largesignal-stiff", -10, 3, 20, true, {-10, -30, -40}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        test::LargeSignalBench bench(c.preset);
        CDocZ& workbench = bench.app->Document().Workbench();
        // With no sensitivity on the Workbench, the run must take its force factor from M(md).
        workbench.Parameters().SPL = 0.0;
        workbench.Parameters().SPL2V83 = 0.0;
        for (int m = 1; m <= 20; ++m) {
            bench.app->Document().Record(m).used = true; // the run clears them
        }
        // UseOwnSettings pairs with the OwnSettingsAreBack check made after the run.
        bench.UseOwnSettings();
        CLA_Lin_Test_Dlg& dialog = OpenDialog(bench);
        // std::to_string writes doubles with six decimals, such as "-10.000000", and the dialog
        // takes these like typed text.
        dialog.SetField(CLA_Lin_Test_Dlg::kLevelEdit, std::to_string(c.highest));
        dialog.SetField(CLA_Lin_Test_Dlg::kCountEdit, std::to_string(c.count));
        dialog.SetField(CLA_Lin_Test_Dlg::kStepEdit, std::to_string(c.step));
        dialog.SetField(CLA_Lin_Test_Dlg::kDirection, c.decreasing ? "decreasing" : "increasing");
        dialog.Press(DialogModel::kOk);
        // Waits up to 120 s for the run to go idle; if it does not, the case stops here instead of
        // checking half-written memories.
        ASSERT_TRUE(bench.RunUntilIdle(120s));
        EXPECT_TRUE(bench.ui.Errors().empty());
        // Not the last sweep's level: the generator plays at the user's again.
        bench.OwnSettingsAreBack();

        // Counts only the level-floor notices among all the messages shown during the run.
        int floorMessages = 0;
        for (const ShownMessage& message : bench.ui.Messages()) {
            floorMessages += message.text == text::LinearityLevelFloor ? 1 : 0;
        }
        EXPECT_EQ(floorMessages, c.floorMessages);
        EXPECT_FALSE(dialog.IsOpen());
        EXPECT_FALSE(bench.State().largeSignal.linearityDialogOpen);
        EXPECT_EQ(bench.State().Mode(), AnalyzerMode::ImpedanceAnalyzer);
        // The driver's inputs stay on the Workbench through the run.
        EXPECT_EQ(workbench.Parameters().pistonDiameter, test::LargeSignalBench::kPistonDiameter);

        const sim::DriverModel& driver = *bench.truth;
        // All 20 memories were marked used before the run, so any memory above the sweep count
        // that now reads unused shows the run cleared it.
        for (int k = 1; k <= 20; ++k) {
            SCOPED_TRACE(k);
            const CDocZ& memory = bench.app->Document().Record(k);
            ASSERT_EQ(memory.used, k <= c.count);
            if (k > c.count) {
                continue;
            }
            // Memory k holds sweep k and is described with the k-th level of the case.
            EXPECT_EQ(memory.Description(), linearity::LinearityDescription(
                                                k, c.levels[static_cast<std::size_t>(k - 1)]));
            // Without a sensitivity the force factor comes from M(md) alone; the drive does not
            // move the cone off rest, so each level finds the rest values.
            const DriverParameters& p = memory.Parameters();
            // BL must be within 2 % and Kms within 3 % of the model's values, and the moving mass
            // within 1 mg.
            EXPECT_NEAR(p.BL, driver.ForceFactor(), 0.02 * driver.ForceFactor());
            EXPECT_NEAR(p.Kms, driver.Stiffness(), 0.03 * driver.Stiffness());
            EXPECT_NEAR(p.MmsKg, driver.MovingMassKg(), 1e-6);
        }
    }
}

} // namespace
} // namespace kivo
