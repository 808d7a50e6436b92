// The three calibrations on the simulated jig: null trim, impedance factor and test leads.
#include "app/AudioTexts.h"
#include "audio/AudioEngine.h"
#include "audio/SimulatedAudioHost.h"
#include "measure/MeasureTexts.h"
#include "measure/MeterReadings.h"
#include "platform/Printf.h"
#include "sim/PassiveComponents.h"
#include "sim/Preset.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace kivo {
namespace {

using std::chrono::milliseconds;

class CalibrationTest : public ::testing::Test {
protected:
    void SetUp() override { h.app->InitInstance(); }

    void Bench(const std::string& device, const std::string& jig = "{}") {
        h.app->Simulator().SetPreset(sim::ParsePreset(
            R"({"name": "bench", "device": )" + device + R"(, "jig": )" + jig + "}", "test"));
    }
    bool RunToIdle() {
        return h.loop.RunUntil([&] { return !h.app->IsBusy(); }, milliseconds(60000));
    }
    CDocZ& Workbench() { return h.app->Document().Workbench(); }
    AppState& St() { return h.State(); }

    test::HeadlessApp h;
};

// The jig's channel gain is 1.7 % off, so the trim that cancels it satisfies trim × 1.017 = 1,
// about 0.98328; the residual printed is how far the final trim misses that product.
TEST_F(CalibrationTest, TheNullSearchFindsTheChannelMismatch) {
    Bench(R"({"type": "open"})", R"({"gainMismatch": 0.017})");
    // Channel 3 is set before the command so the test can see the search switch to channel 4 while
    // it runs and put 3 back afterwards.
    St().scope.scopeChannel = 3;
    ASSERT_TRUE(h.app->Commands().Invoke(cmd::NullCalibration));
    EXPECT_EQ(St().Mode(), AnalyzerMode::Oscilloscope);
    EXPECT_EQ(St().scope.scopeChannel.load(), 4);
    ASSERT_TRUE(RunToIdle());
    const double trim = St().calibration.nullTrimFactor.load();
    std::printf("gain mismatch 1.7 %%: trim %.6f, residual mismatch %.2e after %d trials\n", trim,
                trim * 1.017 - 1, h.app->Null().Trials());
    EXPECT_NEAR(trim * 1.017, 1.0, 1e-4);
    EXPECT_TRUE(h.app->Null().InFinePhase());
    // Exactly two messages come from a completed search: the caution shown before it starts and
    // the completion notice, in that order.
    ASSERT_EQ(h.ui.Messages().size(), 2u);
    EXPECT_EQ(h.ui.Messages()[0].text, text::NullCaution);
    EXPECT_EQ(h.ui.Messages()[1].text, text::NullComplete);
    EXPECT_EQ(h.ui.StatusText(), Printf(text::NullResult, trim));
    // Everything the search changed is back, and the instrument is quiet.
    EXPECT_EQ(St().Mode(), AnalyzerMode::ImpedanceAnalyzer);
    EXPECT_EQ(St().scope.scopeChannel.load(), 3);
    EXPECT_EQ(St().generator.generatorLevelDbu, -10.0);
    EXPECT_FALSE(St().flags.generatorOn.load());
    EXPECT_FALSE(St().flags.inputRunning.load());
}

TEST_F(CalibrationTest, ANullThatNeverRisesEndsAfterAHundredTrialsWithTheBestApplied) {
    // The trim this jig needs (1 / 0.85) lies beyond the coarse walk: the residual only falls.
    Bench(R"({"type": "open"})", R"({"gainMismatch": -0.15})");
    ASSERT_TRUE(h.app->Commands().Invoke(cmd::NullCalibration));
    ASSERT_TRUE(RunToIdle());
    EXPECT_EQ(h.app->Null().Trials(), 100);
    EXPECT_FALSE(h.app->Null().InFinePhase());
    // Trial k is 0.96 + 0.0016 k; the last, k = 99, had the smallest residual.
    EXPECT_NEAR(St().calibration.nullTrimFactor.load(), 0.96 + 99 * 0.0016, 1e-12);
    EXPECT_EQ(h.ui.Messages().back().text, text::NullComplete);
}

// The search needs about 0.9833, which is roughly step 14.6 of the coarse walk. Escape is pressed
// only after at least 12 trials, so the best trial so far lies early in the walk.
TEST_F(CalibrationTest, EscapeStopsTheNullSearchWithTheBestTrial) {
    Bench(R"({"type": "open"})", R"({"gainMismatch": 0.017})");
    ASSERT_TRUE(h.app->Commands().Invoke(cmd::NullCalibration));
    ASSERT_TRUE(h.loop.RunUntil([&] { return h.app->Null().Trials() >= 12; }, milliseconds(30000)));
    h.ui.SetEscapeDown(true);
    ASSERT_TRUE(RunToIdle());
    EXPECT_EQ(h.ui.Messages().back().text, text::NullStopped);
    // The tolerance of 2.5 steps accepts trims from 0.972 to 0.980, which is trials 8 to 12. This
    // covers the trials that finish between the count reaching 12 and the escape being seen.
    EXPECT_NEAR(St().calibration.nullTrimFactor.load(), 0.96 + 10 * 0.0016, 0.0016 * 2.5);
    EXPECT_EQ(St().Mode(), AnalyzerMode::ImpedanceAnalyzer);
    EXPECT_FALSE(St().flags.generatorOn.load());

    // Cancelling the caution changes nothing.
    h.ui.SetEscapeDown(false);
    const double trim = St().calibration.nullTrimFactor.load();
    // The queued Cancel answers the caution dialog. The command still reports that it was handled,
    // but no search starts and the trim, mode and running flag stay as they were.
    h.ui.QueueAnswer(DialogAnswer::Cancel);
    ASSERT_TRUE(h.app->Commands().Invoke(cmd::NullCalibration));
    EXPECT_EQ(St().calibration.nullTrimFactor.load(), trim);
    EXPECT_EQ(St().Mode(), AnalyzerMode::ImpedanceAnalyzer);
    EXPECT_FALSE(St().flags.nullCalibrationRunning);
}

// Complete is called directly with each measured value of the 0.1 kΩ (100 Ω) reference, with no
// sweep. An accepted reading gives the factor 100 / measured. The cases bracket the bounds: 91 Ω
// gives about 1.0989 and is taken, 90.9 Ω gives about 1.1001 and is refused, and on the other side
// the bound lies between 100 / 108.6 and 100 / 108.8.
TEST_F(CalibrationTest, TheFactorsRangeDecidesOnTheFirstPass) {
    struct Case {
        double measured;
        bool accepted;
    };
    for (const Case c : {Case{100.0, true}, Case{91.0, true}, Case{90.9, false}, Case{108.6, true},
                         Case{108.8, false}}) {
        // Each pass starts from the same factor and an empty message record, so one case's result
        // cannot leak into the next.
        h.ui.ClearRecords();
        St().calibration.primaryCalibrationFactor = 0.98;
        St().calibration.previousPrimaryCalibrationFactor = 0.98;
        St().calibration.calibrationResistorKOhms = 0.1;
        // With verification off, Complete starts no further sweep, and the application must be
        // idle straight after it.
        St().calibration.verifyAfterCalibration = false;
        // As the calibration sweep leaves them.
        St().pending.impedanceCalibrationInProgress = true;
        St().pending.impedanceCalibrationSweep = true;
        St().pending.freeAir = true;
        h.app->ZCalibration().Complete(c.measured);
        EXPECT_NEAR(St().calibration.primaryCalibrationFactor,
                    c.accepted ? 100.0 / c.measured : 0.98, 1e-12)
            << c.measured;
        EXPECT_EQ(h.ui.Messages().size(), c.accepted ? 0u : 1u) << c.measured;
        if (!c.accepted) {
            EXPECT_EQ(h.ui.Messages()[0].text, text::CalibrationOutOfRange);
        }
        EXPECT_FALSE(h.app->IsBusy()) << c.measured;
        EXPECT_FALSE(St().pending.impedanceCalibrationInProgress);
    }
}

TEST_F(CalibrationTest, ACalibrationRecoversAMisScaledJig) {
    // The jig's reference resistor is 3 % high: every impedance reads about 3 % low.
    Bench(R"({"type": "resistor", "R": 100})", R"({"senseResistance": 2.06})");
    St().generator.sweepLevelDbu = -12.0;
    ASSERT_TRUE(h.app->Commands().Invoke(cmd::ImpedanceCalibration));
    DialogModel* dialog = h.ui.TopDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Caption(), "Impedance Calibration");
    EXPECT_EQ(dialog->FieldValue("resistor-kohms"), "0.1");
    EXPECT_TRUE(dialog->SetField(dialog->FieldId("resistor-kohms"), "zero"));
    dialog->Press(DialogModel::kOk);
    // The calibration raises the sweep level to 0 dBu while it runs, and the check further down
    // shows −12 dBu restored afterwards.
    EXPECT_EQ(St().generator.sweepLevelDbu, 0.0) << "calibrations sweep at 0 dBu";
    ASSERT_TRUE(RunToIdle());
    EXPECT_TRUE(h.ui.Messages().empty());
    EXPECT_NEAR(St().calibration.primaryCalibrationFactor, 2.06 / 2.0, 0.002);
    // The verification sweep with the new factor is on the Workbench, Fs cleared.
    EXPECT_NEAR(Workbench().magnitude[1000], 100.0, 0.2);
    EXPECT_EQ(Workbench().Parameters().Fs, 0.0);
    EXPECT_EQ(St().generator.sweepLevelDbu, -12.0);

    // Swapping in an 8.2 Ω device on the same jig checks that the new factor also corrects a value
    // far from the 100 Ω reference, to within 0.2 %.
    Bench(R"({"type": "resistor", "R": 8.2})", R"({"senseResistance": 2.06})");
    ASSERT_TRUE(h.app->Commands().Invoke(cmd::ImpedanceSweep));
    ASSERT_TRUE(RunToIdle());
    const double reading = ReadResistor(Workbench(), 5);
    std::printf("8.2 ohm on a jig 3 %% off, after calibration: %.5f ohm (%.3f %%)\n", reading,
                100 * (reading / 8.2 - 1));
    EXPECT_NEAR(reading / 8.2, 1.0, 0.002);
}

// An 88 Ω device against the 100 Ω reference would need a factor of about 1.136, outside the
// accepted range. The old 1.01 must therefore stay, and no verification sweep should follow.
TEST_F(CalibrationTest, AnOutOfRangeResistorKeepsTheOldFactorAfterOneSweep) {
    Bench(R"({"type": "resistor", "R": 88})");
    St().calibration.primaryCalibrationFactor = 1.01;
    ASSERT_TRUE(h.app->Commands().Invoke(cmd::ImpedanceCalibration));
    h.ui.TopDialog()->Press(DialogModel::kOk);
    int sweeps = 0;
    bool wasBusy = false;
    ASSERT_TRUE(h.loop.RunUntil(
        [&] {
            // Each rise of procedureBusy from false to true counts as one sweep, so a second sweep
            // started after the refusal would make the count 2.
            const bool busy = St().flags.procedureBusy.load();
            sweeps += busy && !wasBusy ? 1 : 0;
            wasBusy = busy;
            return !h.app->IsBusy();
        },
        milliseconds(60000)));
    EXPECT_EQ(sweeps, 1);
    EXPECT_EQ(St().calibration.primaryCalibrationFactor, 1.01);
    ASSERT_EQ(h.ui.Messages().size(), 1u);
    EXPECT_EQ(h.ui.Messages()[0].text, text::CalibrationOutOfRange);
}

// The restore button sets the factor to 0.99999 and closes the dialog without starting any sweep.
TEST_F(CalibrationTest, RestoreDefaultCalibrationTakesTheDefaultFactor) {
    St().calibration.primaryCalibrationFactor = 1.05;
    ASSERT_TRUE(h.app->Commands().Invoke(cmd::ImpedanceCalibration));
    DialogModel* dialog = h.ui.TopDialog();
    dialog->Press(dialog->ButtonId("restore"));
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(St().calibration.primaryCalibrationFactor, 0.99999);
    EXPECT_FALSE(h.app->IsBusy());
}

TEST_F(CalibrationTest, TheLeadsCalibrationRemovesTheLeads) {
    // A short on 0.3 Ω leads reads as the lead resistance alone. It is read once before the leads
    // calibration, then again after, when the stored 0.3 Ω should be taken off the reading.
    Bench(R"({"type": "short"})", R"({"leadResistance": 0.3})");
    ASSERT_TRUE(h.app->Commands().Invoke(cmd::ResistorMeter));
    h.ui.TopDialog()->Press(DialogModel::kOk);
    ASSERT_TRUE(RunToIdle());
    const double before = ReadResistor(Workbench(), 5);
    EXPECT_NEAR(before, 0.3, 0.003);

    ASSERT_TRUE(h.app->Commands().Invoke(cmd::TestLeadsCalibration));
    EXPECT_EQ(h.ui.Messages().back().text, text::ShortTheLeads);
    ASSERT_TRUE(RunToIdle());
    EXPECT_NEAR(St().calibration.testLeadResistance, 0.3, 0.003);
    EXPECT_TRUE(St().calibration.testLeadsFileExists);
    // The correction is saved as TestLeads.cal in the test's own directory, and
    // testLeadsFileExists records that the file is there.
    EXPECT_TRUE(std::filesystem::exists(h.dir / "TestLeads.cal"));
    EXPECT_EQ(h.ui.StatusText(), "Ready");
    EXPECT_EQ(Workbench().magnitude[500], kEmptyBin) << "the Workbench is cleared";

    // The dialog on top after the calibration is confirmed to measure the shorted leads again, now
    // with the correction applied.
    h.ui.TopDialog()->Press(DialogModel::kOk);
    ASSERT_TRUE(RunToIdle());
    const double after = ReadResistor(Workbench(), 5);
    std::printf("shorted 0.3-ohm leads: %.4f ohm before, %.5f ohm after the calibration\n", before,
                after);
    EXPECT_LT(std::fabs(after), 0.01);
}

TEST_F(CalibrationTest, AFailedSweepLeavesTheCalibrationsAsTheyWere) {
    // Device 12345 makes the sweep fail before any data is captured. The failure message must
    // begin with the StreamFailed text, and rfind at position 0 tests exactly that prefix.
    St().hardware.inputDevice = 12345; // no such device: the stream never opens
    St().generator.sweepLevelDbu = -12.0;
    St().calibration.primaryCalibrationFactor = 1.02;
    ASSERT_TRUE(h.app->Commands().Invoke(cmd::ImpedanceCalibration));
    h.ui.TopDialog()->Press(DialogModel::kOk);
    ASSERT_TRUE(RunToIdle());
    EXPECT_EQ(h.ui.Messages().back().text.rfind(text::StreamFailed, 0), 0u);
    EXPECT_EQ(St().calibration.primaryCalibrationFactor, 1.02);
    EXPECT_EQ(St().generator.sweepLevelDbu, -12.0);

    // Abandon is called with no leads calibration running and must leave the state as it is.
    h.app->LeadsCalibration().Abandon(); // nothing to undo when it did not run
    // A correction already in force, bin 9 at 0.25 Ω with its file flagged present, must survive a
    // leads calibration whose sweep fails.
    h.app->TestLeads().resistance[9] = 0.25;
    St().calibration.testLeadsFileExists = true;
    ASSERT_TRUE(h.app->Commands().Invoke(cmd::TestLeadsCalibration));
    ASSERT_TRUE(RunToIdle());
    EXPECT_EQ(h.app->TestLeads().resistance[9], 0.25) << "the correction in force stays";
    EXPECT_EQ(St().generator.sweepLevelDbu, -12.0);
}

// Complete reads the lead resistance from the Workbench, whose first 1000 bins are filled with the
// test value. A reading of 2.5 Ω is taken, while 2.51 Ω is refused with one message, keeps the
// previous 0.1 Ω and clears the file flag.
TEST_F(CalibrationTest, TheLeadResistanceLimitIsTwoAndAHalfOhms) {
    for (const double ohms : {2.5, 2.51}) {
        h.ui.ClearRecords();
        St().calibration.testLeadResistance = 0.1;
        St().calibration.previousTestLeadResistance = 0.1;
        St().calibration.testLeadsFileExists = false;
        St().pending.testLeadsCalibration = true;
        for (std::size_t k = 0; k < 1000; ++k) {
            Workbench().magnitude[k] = ohms;
        }
        h.app->LeadsCalibration().Complete();
        const bool accepted = ohms <= 2.5;
        EXPECT_EQ(St().calibration.testLeadResistance, accepted ? ohms : 0.1) << ohms;
        EXPECT_EQ(h.ui.Messages().size(), accepted ? 0u : 1u) << ohms;
        EXPECT_EQ(St().calibration.testLeadsFileExists, accepted) << ohms;
        EXPECT_FALSE(St().pending.testLeadsCalibration);
    }
}

// A rising ramp gives polarity 1 and the same ramp negated gives −1. A flat capture also gives −1,
// so any capture without a rise counts as inverted.
TEST(InputPolarityTest, FollowsTheDirectionOfChannelA) {
    std::vector<double> capture(20000);
    for (std::size_t i = 0; i < capture.size(); ++i) {
        capture[i] = static_cast<double>(i);
    }
    EXPECT_EQ(TestLeadsCalibration::InputPolarity(capture.data()), 1);
    for (double& value : capture) {
        value = -value;
    }
    EXPECT_EQ(TestLeadsCalibration::InputPolarity(capture.data()), -1);
    std::fill(capture.begin(), capture.end(), 0.0); // no rise at all
    EXPECT_EQ(TestLeadsCalibration::InputPolarity(capture.data()), -1);
}

} // namespace
} // namespace kivo
