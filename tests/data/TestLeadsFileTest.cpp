#include "data/TestLeadsFile.h"
#include "platform/FileIo.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kivo {
namespace {

// "TestLeads.cal" beside the settings file of a headless application.
class TestLeadsFileTest : public ::testing::Test {
protected:
    std::filesystem::path CalFile() const { return h.dir / "TestLeads.cal"; }

    test::HeadlessApp h;
};

TEST_F(TestLeadsFileTest, AVersionThreeFileKeepsTheSpectraAndThePolarity) {
    EXPECT_EQ(h.app->TestLeadsFile().File(), CalFile());
    TestLeadCorrection& leads = h.app->TestLeads();
    leads.magnitude[0] = 0.25;
    leads.phase[131071] = -0.5;
    leads.resistance[7] = 0.125;
    leads.reactance[9] = 0.0625;
    h.State().calibration.inputPolarity = -1;
    ASSERT_TRUE(h.app->TestLeadsFile().Save());
    EXPECT_TRUE(h.State().calibration.testLeadsFileExists);

    const std::string bytes = ReadWholeFile(CalFile());
    ASSERT_EQ(bytes.size(), 4 + 131072 * 4 * 8 + 4);
    std::int32_t version = 0;
    std::memcpy(&version, bytes.data(), 4);
    EXPECT_EQ(version, 3);
    double bin7Resistance = 0;
    std::memcpy(&bin7Resistance, bytes.data() + 4 + (7 * 4 + 2) * 8, 8);
    EXPECT_EQ(bin7Resistance, 0.125);

    const TestLeadCorrection saved = leads;
    leads.Zero();
    h.State().calibration.inputPolarity = 1;
    h.State().calibration.testLeadsFileExists = false;
    ASSERT_TRUE(h.app->TestLeadsFile().Load());
    EXPECT_TRUE(h.State().calibration.testLeadsFileExists);
    EXPECT_EQ(h.State().calibration.inputPolarity, -1);
    EXPECT_EQ(leads.magnitude, saved.magnitude);
    EXPECT_EQ(leads.phase, saved.phase);
    EXPECT_EQ(leads.resistance, saved.resistance);
    EXPECT_EQ(leads.reactance, saved.reactance);
}

TEST_F(TestLeadsFileTest, AnOlderFileHasNoPolarity) {
    std::string bytes(4 + 131072 * 4 * 8, '\0');
    const std::int32_t version = 2;
    std::memcpy(bytes.data(), &version, 4);
    const double magnitude = 0.3;
    std::memcpy(bytes.data() + 4, &magnitude, 8);
    test::WriteText(CalFile(), bytes);
    h.State().calibration.inputPolarity = -1;
    ASSERT_TRUE(h.app->TestLeadsFile().Load());
    EXPECT_EQ(h.app->TestLeads().magnitude[0], 0.3);
    EXPECT_EQ(h.State().calibration.inputPolarity, -1);
}

TEST_F(TestLeadsFileTest, AMissingOrCutFileTurnsTheCorrectionOff) {
    for (const bool cut : {false, true}) {
        if (cut) {
            test::WriteText(CalFile(), std::string(1000, '\0'));
        }
        h.State().calibration.testLeadsFileExists = true;
        h.ui.ClearRecords();
        EXPECT_FALSE(h.app->TestLeadsFile().Load());
        EXPECT_FALSE(h.State().calibration.testLeadsFileExists);
        ASSERT_EQ(h.ui.Messages().size(), 1U);
        EXPECT_NE(h.ui.Messages()[0].text.find("could not be read"), std::string::npos);
    }
}

TEST(TestLeadsStartup, TheCalibrationIsLoadedWhenTheCorrectionIsOn) {
    test::HeadlessApp first;
    first.app->TestLeads().magnitude[3] = 0.75;
    ASSERT_TRUE(first.app->TestLeadsFile().Save());
    std::filesystem::copy_file(first.dir / "TestLeads.cal", first.dir / "kept.cal");

    for (const bool on : {true, false}) {
        test::HeadlessApp h(std::string("[Impedance Setup]\nTest Leads Calibration File Exists=") +
                            (on ? "1" : "0") + "\n");
        std::filesystem::copy_file(first.dir / "kept.cal", h.dir / "TestLeads.cal");
        h.app->InitInstance();
        EXPECT_EQ(h.app->TestLeads().magnitude[3], on ? 0.75 : 0.0);
        EXPECT_EQ(h.State().calibration.testLeadsFileExists, on);
    }
}

} // namespace
} // namespace kivo
