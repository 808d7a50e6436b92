// The rub and buzz production test: the comparison with the reference, and whole sequences on
// the simulated jig with a good and a rubbing driver.
#include "audio/SimulatedAudioHost.h"
#include "measure/MeasureTexts.h"
#include "measure/RubAndBuzzEvaluation.h"
#include "sim/Preset.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

using std::chrono::milliseconds;

TEST(RubAndBuzzEvaluationTest, ErrorsAndVerdicts) {
    struct Case {
        double ft;
        double zt;
        double fsError;
        double zmaxError;
        bool passed;
    };
    // Reference Fs 50 Hz and Zmax 40 ohm; tolerances 40 % and 100 %.
    const Case cases[] = {
        {50, 40, 0, 0, true},
        {35.72, 40, -28.6, 0, true},  // just above 50 / 1.4 = 35.714
        {35.70, 40, -28.6, 0, false}, // just below
        {69.9, 40, 39.8, 0, true},
        {70.0, 40, 40, 0, false}, // the bounds are strict
        {50, 20, 0, -100, false}, // 20 is not above 40 / 2
        {50, 60, 0, 50, true},
        {50.6, 40.3, 1.2, 0.75, true}, // below 10 % two significant digits
        {62.34, 40, 24.7, 0, true},    // three significant digits
        {0, 40, -100, 0, false},       // no resonance found
    };
    for (const Case& c : cases) {
        const RubAndBuzzResult r = CompareWithReference(50, 40, c.ft, c.zt, 40, 100);
        EXPECT_NEAR(r.fsErrorPercent, c.fsError, 1e-9) << c.ft;
        EXPECT_NEAR(r.zmaxErrorPercent, c.zmaxError, 1e-9) << c.zt;
        EXPECT_EQ(r.passed, c.passed) << c.ft << " Hz, " << c.zt << " ohm";
    }
}

class RubAndBuzzTest : public ::testing::Test {
protected:
    void SetUp() override { h.app->InitInstance(); }

    void Connect(const char* friction) {
        h.app->Simulator().SetPreset(sim::ParsePreset(
            std::string(R"({"name": "unit", "device": {"type": "driver", "Re": 5.6, "Fs": 45.4,
               "Qms": 4.1, "Qes": 0.43, "Le": 0.62, "Mms": 14.2, "pistonDiameter": 130)") +
                friction + "}}",
            "test"));
    }
    // Runs until the instrument is free or a result dialog waits.
    DialogModel* RunToResult() {
        const int opened = h.ui.DialogsOpened();
        EXPECT_TRUE(
            h.loop.RunUntil([&] { return !h.app->IsBusy() || h.ui.DialogsOpened() > opened; },
                            milliseconds(30000)));
        return h.ui.TopDialog();
    }

    test::HeadlessApp h;
};

TEST_F(RubAndBuzzTest, AGoodUnitPassesAndARubbingOneFails) {
    h.State().measurement.rnbContinuousTesting = false;
    Connect("");
    ASSERT_TRUE(h.app->Commands().Invoke(cmd::RubAndBuzz));
    DialogModel* setup = h.ui.TopDialog();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->FieldValue("test-level"), "-30");
    // Values outside the ranges are clamped when the dialog is accepted.
    ASSERT_FALSE(setup->SetField(setup->FieldId("fs-tolerance"), "1000"));
    setup->Press(setup->ButtonId("initialize"));
    EXPECT_EQ(h.State().measurement.rnbFsTolerance, 500.0);
    EXPECT_EQ(h.ui.Messages().back().text, text::RnbConnectUnit);
    h.State().measurement.rnbFsTolerance = 40;

    // Reference, then the question, then the unit at -30 dB.
    DialogModel* result = RunToResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(h.ui.Messages().back().text, text::RnbInitialized);
    EXPECT_EQ(result->Caption(), "Rub and Buzz Test PASSED") << result->FieldValue("fs-error");
    EXPECT_EQ(result->FieldValue("verdict"), "PASS");
    EXPECT_EQ(result->FieldValue("next"), "");
    std::printf("good unit: F(s) error %+.3g %%, Z(max) error %+.3g %%\n",
                h.app->RubBuzz().LastResult().fsErrorPercent,
                h.app->RubBuzz().LastResult().zmaxErrorPercent);
    EXPECT_TRUE(h.app->Document().Record(1).used);
    EXPECT_NE(h.app->Document().Workbench().Description().find("PASSED the rub and buzz test"),
              std::string::npos);
    result->Press(DialogModel::kOk);
    EXPECT_FALSE(h.app->IsBusy());

    // A rubbing unit against the same reference: its resonance climbs at the low level.
    Connect(R"(, "frictionFsShift": 1.0, "frictionQmsFactor": 0.4)");
    ASSERT_TRUE(h.app->Commands().Invoke(cmd::RubAndBuzzResume));
    result = RunToResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Caption(), "Rub and Buzz Test FAILED");
    EXPECT_GT(h.app->RubBuzz().LastResult().fsErrorPercent, 40);
    std::printf("rubbing unit: F(s) error %+.3g %%, Z(max) error %+.3g %%\n",
                h.app->RubBuzz().LastResult().fsErrorPercent,
                h.app->RubBuzz().LastResult().zmaxErrorPercent);
    result->Press(DialogModel::kCancel);
    EXPECT_FALSE(h.app->IsBusy());
}

TEST_F(RubAndBuzzTest, ContinuousTestingWithSkippedPromptsGoesFromUnitToUnit) {
    h.State().measurement.rnbContinuousTesting = true;
    h.State().measurement.rnbSkipConnectDialog = true;
    Connect("");
    ASSERT_TRUE(h.app->Commands().Invoke(cmd::RubAndBuzzInitialize));
    DialogModel* result = RunToResult();
    ASSERT_NE(result, nullptr);
    // Only the initialisation question was asked.
    ASSERT_EQ(h.ui.Messages().size(), 1u);
    EXPECT_EQ(h.ui.Messages()[0].text, text::RnbInitializedContinuous);
    EXPECT_EQ(result->FieldValue("next"), text::RnbConnectNext);
    int units = 1;
    for (const char* friction : {"", R"(, "frictionFsShift": 1.0)", ""}) {
        Connect(friction);
        result->Press(DialogModel::kOk); // starts the next sweep at once
        EXPECT_TRUE(h.State().flags.procedureBusy.load());
        result = RunToResult();
        ASSERT_NE(result, nullptr);
        ++units;
        EXPECT_EQ(result->FieldValue("verdict"), friction[0] == '\0' ? "PASS" : "FAIL") << units;
    }
    EXPECT_EQ(h.ui.Messages().size(), 1u) << "no prompt between the units";
    result->Press(DialogModel::kCancel);
    EXPECT_FALSE(h.app->IsBusy());
    EXPECT_EQ(units, 4);
}

} // namespace
} // namespace kivo
