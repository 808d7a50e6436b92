// The jig self-test on the simulated jig, whose leads follow the prompts: a healthy jig passes
// every check, a faulty one fails the check that names its fault, and nothing the user had is
// touched.
#include "audio/SimulatedAudioHost.h"
#include "sim/Preset.h"
#include "state/Levels.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

using std::chrono::milliseconds;

struct SelfTestRun {
    explicit SelfTestRun(const std::string& jig) {
        h.app->InitInstance();
        h.app->Simulator().SetPreset(sim::ParsePreset(
            R"({"name": "bench", "device": {"type": "resistor", "R": 6.8}, "jig": {)" + jig + "}}",
            "test"));
        workbench().magnitude[1000] = 42.0;
        transferBefore = h.app->Simulator().Transfer(1000.0);
        SetSweepLevel(h.State(), -10.0);
        h.ui.ClearRecords();
        EXPECT_TRUE(h.app->Commands().Invoke(cmd::JigSelfTest));
        EXPECT_TRUE(h.loop.RunUntil([&] { return !h.app->IsBusy(); }, milliseconds(120000)));
    }
    CDocZ& workbench() { return h.app->Document().Workbench(); }
    const SelfTestCheck& Check(const std::string& name) const {
        for (const SelfTestCheck& check : h.app->SelfTest().Checks()) {
            if (check.name == name) {
                return check;
            }
        }
        ADD_FAILURE() << "no check " << name;
        static const SelfTestCheck none;
        return none;
    }
    std::vector<std::string> Failed() const {
        std::vector<std::string> names;
        for (const SelfTestCheck& check : h.app->SelfTest().Checks()) {
            if (!check.passed) {
                names.push_back(check.name);
            }
        }
        return names;
    }

    test::HeadlessApp h;
    std::complex<double> transferBefore;
};

TEST(JigSelfTestTest, AHealthyJigPassesEveryCheckAndNothingOfTheUsersIsTouched) {
    SelfTestRun run(R"("noise": 2e-6, "leadResistance": 0.05)");
    EXPECT_TRUE(run.h.app->SelfTest().Passed());
    EXPECT_EQ(run.h.app->SelfTest().Checks().size(), 7u);
    EXPECT_NEAR(run.Check("Lead resistance").value, 0.05, 0.002);
    EXPECT_NEAR(run.Check("Known resistor").value, 100.05, 0.1);
    EXPECT_NEAR(run.Check("Channel order").value, (100.05 - 2) / (100.05 + 2), 0.002);
    EXPECT_EQ(run.Check("Largest clean level").value, 27.0);
    // The prompts came in order; the result is shown and kept.
    const std::vector<ShownMessage>& messages = run.h.ui.Messages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_NE(messages[0].text.find("disconnect everything"), std::string::npos);
    EXPECT_NE(messages[1].text.find("Short the test leads"), std::string::npos);
    EXPECT_NE(messages[2].text.find("calibration resistor (100 ohms)"), std::string::npos);
    EXPECT_NE(messages[3].text.find("Known resistor       PASS"), std::string::npos);
    EXPECT_EQ(run.h.State().calibration.selfTestResult, "PASS");
    EXPECT_FALSE(run.h.State().calibration.selfTestDate.empty());
    // The Workbench, the sweep level and what hangs on the simulated jig are as they were.
    EXPECT_EQ(run.workbench().magnitude[1000], 42.0);
    EXPECT_EQ(run.h.State().generator.sweepLevelDbu, -10.0);
    EXPECT_EQ(run.h.app->Simulator().Transfer(1000.0), run.transferBefore);
}

TEST(JigSelfTestTest, AFaultyJigFailsTheCheckThatNamesItsFault) {
    struct Case {
        const char* fault;
        const char* jig;
        std::vector<std::string> failed;
    };
    const Case cases[] = {
        {"inputs swapped",
         R"("noise": 2e-6, "faults": {"swapInputsAt": 0})",
         {"Channel order", "Known resistor"}},
        {"channel A 1 % hot",
         R"("noise": 2e-6, "gainMismatch": 0.01)",
         {"Channel balance", "Known resistor"}},
        {"long leads",
         R"("noise": 2e-6, "leadResistance": 3.0)",
         {"Lead resistance", "Known resistor"}},
        // Noise and hum blur the resistor's reading too; hum is part of the noise floor.
        {"a noisy jig", R"("noise": 0.02)", {"Known resistor", "Noise floor"}},
        {"hum", R"("noise": 2e-6, "faults": {"hum": 0.02})", {"Noise floor", "Mains hum"}},
        {"converters that clip above 0 dBu", R"("noise": 2e-6, "inputFullScale": 1.0)", {}},
        // Sweeps at the usual level clip: the resistor and the silence before them too.
        {"converters that clip below the sweep level",
         R"("noise": 2e-6, "inputFullScale": 0.1)",
         {"Known resistor", "Noise floor", "Largest clean level"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SelfTestRun run(c.jig);
        EXPECT_EQ(run.Failed(), c.failed);
        EXPECT_EQ(run.h.State().calibration.selfTestResult.starts_with("FAIL"), !c.failed.empty());
    }
}

TEST(JigSelfTestTest, ACancelledPromptEndsTheTestWithNothingChanged) {
    test::HeadlessApp h;
    h.app->InitInstance();
    h.ui.QueueAnswer(DialogAnswer::Ok);
    h.ui.QueueAnswer(DialogAnswer::Cancel); // at the shorted leads
    ASSERT_TRUE(h.app->Commands().Invoke(cmd::JigSelfTest));
    ASSERT_TRUE(h.loop.RunUntil([&] { return !h.app->IsBusy(); }, milliseconds(120000)));
    EXPECT_TRUE(h.app->SelfTest().Checks().empty());
    EXPECT_EQ(h.ui.StatusText(), "The jig self-test was cancelled.");
    EXPECT_NEAR(std::abs(h.app->Simulator().Transfer(1000.0)), (8.2 - 2) / (8.2 + 2), 1e-12);
}

} // namespace
} // namespace kivo
