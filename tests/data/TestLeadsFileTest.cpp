/*
 * Tests that the test-lead correction is saved to and loaded from "TestLeads.cal" on a headless
 * application. Save writes a 4-byte version of 3, then 131072 bins of four interleaved doubles
 * (magnitude, phase, resistance, reactance), then 4 more bytes whose reload restores the input
 * polarity. A version-2 file lacks those last bytes and leaves the polarity as it is. Load sets
 * the calibration's file-exists flag on success. It clears the flag and posts one message when the
 * file is missing, too short, or holds values outside the limits for test leads, and then it keeps
 * the correction in force. At start-up the file is loaded only when the settings turn the
 * correction on.
 */
#include "data/TestLeadsFile.h"
#include "audio/SimulatedAudioHost.h"
#include "platform/FileIo.h"
#include "sim/Preset.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace kivo {
namespace {

// "TestLeads.cal" beside the settings file of a headless application.
class TestLeadsFileTest : public ::testing::Test {
protected:
    // The file the tests expect, in the headless application's own directory.
    std::filesystem::path CalFile() const { return h.dir / "TestLeads.cal"; }

    // A fresh headless application for each test, so files and state never carry over between
    // tests.
    test::HeadlessApp h;
};

TEST_F(TestLeadsFileTest, AVersionThreeFileKeepsTheSpectraAndThePolarity) {
    EXPECT_EQ(h.app->TestLeadsFile().File(), CalFile());
    TestLeadCorrection& leads = h.app->TestLeads();
    // One value in each of the four spectra, at the first bin, the last bin (131071) and two bins
    // in between, so each array is shown to be written and read at its own place.
    leads.magnitude[0] = 0.25;
    leads.phase[131071] = -0.5;
    leads.resistance[7] = 0.125;
    leads.reactance[9] = 0.0625;
    h.State().calibration.inputPolarity = -1;
    ASSERT_TRUE(h.app->TestLeadsFile().Save());
    EXPECT_TRUE(h.State().calibration.testLeadsFileExists);

    const std::string bytes = ReadWholeFile(CalFile());
    // 4 version bytes + 131072 bins × 4 spectra × 8 bytes + 4 bytes after the spectra = 4194312
    // bytes.
    ASSERT_EQ(bytes.size(), 4 + 131072 * 4 * 8 + 4);
    std::int32_t version = 0;
    std::memcpy(&version, bytes.data(), 4);
    EXPECT_EQ(version, 3);
    double bin7Resistance = 0;
    // Bins interleave their four doubles and resistance is spectrum 2, so bin 7's resistance
    // starts at 4 + (7 × 4 + 2) × 8 = 244.
    std::memcpy(&bin7Resistance, bytes.data() + 4 + (7 * 4 + 2) * 8, 8);
    EXPECT_EQ(bin7Resistance, 0.125);

    // A copy taken before Zero, to compare against what Load puts back.
    const TestLeadCorrection saved = leads;
    leads.Zero();
    // Polarity and flag are set away from the saved values, so only Load can restore them.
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
    // The version-2 layout: the same spectra but without the 4 bytes after them.
    std::string bytes(4 + 131072 * 4 * 8, '\0');
    const std::int32_t version = 2;
    std::memcpy(bytes.data(), &version, 4);
    const double magnitude = 0.3;
    // Offset 4 is bin 0's magnitude, the first double after the version.
    std::memcpy(bytes.data() + 4, &magnitude, 8);
    test::WriteText(CalFile(), bytes);
    // A polarity of -1 surviving the load shows that an older file does not reset it.
    h.State().calibration.inputPolarity = -1;
    ASSERT_TRUE(h.app->TestLeadsFile().Load());
    EXPECT_EQ(h.app->TestLeads().magnitude[0], 0.3);
    EXPECT_EQ(h.State().calibration.inputPolarity, -1);
}

TEST_F(TestLeadsFileTest, AMissingOrCutFileTurnsTheCorrectionOff) {
    // In the first pass no file exists yet. In the second, 1000 zero bytes stand for a file cut
    // far short of the full layout.
    for (const bool cut : {false, true}) {
        if (cut) {
            test::WriteText(CalFile(), std::string(1000, '\0'));
        }
        // The flag is set first so that a failed Load is seen to clear it.
        h.State().calibration.testLeadsFileExists = true;
        // Records are cleared so the one message counted belongs to this Load alone.
        h.ui.ClearRecords();
        EXPECT_FALSE(h.app->TestLeadsFile().Load());
        EXPECT_FALSE(h.State().calibration.testLeadsFileExists);
        ASSERT_EQ(h.ui.Messages().size(), 1U);
        EXPECT_NE(h.ui.Messages()[0].text.find("could not be read"), std::string::npos);
    }
}

// Values no test leads can have, patched into a file saved whole: the file is refused with the
// limits named, the correction in force stays and is off.
TEST_F(TestLeadsFileTest, ValuesNoTestLeadsCanHaveRefuseTheFile) {
    // A whole, valid file is saved once and then patched one double at a time for each case.
    ASSERT_TRUE(h.app->TestLeadsFile().Save());
    const std::string saved = ReadWholeFile(CalFile());
    struct Case {
        // Index of the double within a bin; the same offset rule as in the first test.
        int spectrum; // magnitude, phase, resistance, reactance
        std::size_t bin;
        double value;
        const char* why;
    };
    // Each value lies past a limit named in the message: magnitude below 0 or above 10, resistance
    // below -0.5 or above 10, reactance below -10. The phase case and the NaN case are reported
    // with their own texts.
    const Case cases[] = {
        {0, 100, -0.01, "Its magnitude of bin 100 is -0.01 ohms"},
        {0, 7, 25.0, "Its magnitude of bin 7 is 25 ohms"},
        {1, 9, 3.5, "Its phase of bin 9 is 3.5 radians"},
        {2, 65535, -0.75, "Its resistance of bin 65535 is -0.75 ohms"},
        {2, 5, 1e300, "Its resistance of bin 5 is 1e+300 ohms"},
        {3, 131071, -12.0, "Its reactance of bin 131071 is -12 ohms"},
        {3, 3, std::numeric_limits<double>::quiet_NaN(), "1 of its values are not numbers"},
    };
    for (const Case& c : cases) {
        std::string bytes = saved;
        std::memcpy(bytes.data() + 4 + (c.bin * 4 + static_cast<std::size_t>(c.spectrum)) * 8,
                    &c.value, 8);
        test::WriteText(CalFile(), bytes);
        // A known value stands for the correction in force. Finding it unchanged after the refusal
        // shows that no part of the refused file was copied in.
        h.app->TestLeads().magnitude[3] = 0.125; // the correction in force
        h.State().calibration.testLeadsFileExists = true;
        h.ui.ClearRecords();
        EXPECT_FALSE(h.app->TestLeadsFile().Load()) << c.why;
        EXPECT_FALSE(h.State().calibration.testLeadsFileExists);
        EXPECT_EQ(h.app->TestLeads().magnitude[3], 0.125) << "nothing of the file was taken";
        ASSERT_EQ(h.ui.Messages().size(), 1U);
        const std::string& text = h.ui.Messages()[0].text;
        EXPECT_NE(text.find(c.why), std::string::npos) << text;
        // Besides the case's own reason, every refusal names all three ohm ranges.
        EXPECT_NE(text.find("Test leads read 0 to 10 ohms of magnitude, -0.5 to 10 ohms of "
                            "resistance, -10 to 10 ohms of reactance"),
                  std::string::npos)
            << text;
    }
}

// Runs the calibration command against simulated leads. It then checks that the file the command
// saved loads back without a message and gives the measured resistance.
TEST(TestLeadsCalibrationFile, WhatTheCalibrationOfHealthyLeadsSavesReadsBack) {
    // Short leads of a few tenths of an ohm; a short on a jig whose channels are 1.5 % out of
    // balance (more is refused by the sweep's checks), which reads a little below zero ohms;
    // leads just under the 2.5-ohm limit.
    const char* jigs[] = {R"({"leadResistance": 0.3})",
                          R"({"leadResistance": 0.0, "noise": 2e-5, "gainMismatch": 0.015})",
                          R"({"leadResistance": 2.4, "noise": 2e-5})"};
    for (const char* jig : jigs) {
        // A new application for each jig, so each calibration writes and reads its own file.
        test::HeadlessApp h;
        h.app->InitInstance();
        // The preset's JSON is a short as the device, with the jig's JSON spliced in as its "jig"
        // member.
        h.app->Simulator().SetPreset(sim::ParsePreset(
            std::string(R"({"name": "leads", "device": {"type": "short"}, "jig": )") + jig + "}",
            "test"));
        ASSERT_TRUE(h.app->Commands().Invoke(cmd::TestLeadsCalibration));
        // The calibration runs while the application is busy. The loop is pumped until it is idle
        // or a minute passes.
        ASSERT_TRUE(h.loop.RunUntil([&] { return !h.app->IsBusy(); }, std::chrono::minutes(1)));
        ASSERT_TRUE(h.State().calibration.testLeadsFileExists) << jig;
        const TestLeadCorrection measured = h.app->TestLeads();
        h.app->TestLeads().Zero();
        h.ui.ClearRecords();
        EXPECT_TRUE(h.app->TestLeadsFile().Load()) << jig;
        // The streamed operand is evaluated only when the expectation fails, so Messages()[0] is
        // read only when a message exists.
        EXPECT_TRUE(h.ui.Messages().empty()) << h.ui.Messages()[0].text;
        // Resistance alone is compared with the measurement.
        EXPECT_EQ(h.app->TestLeads().resistance, measured.resistance) << jig;
    }
}

// A file saved by one application is copied into new applications whose settings turn the
// correction on and then off.
TEST(TestLeadsStartup, TheCalibrationIsLoadedWhenTheCorrectionIsOn) {
    test::HeadlessApp first;
    first.app->TestLeads().magnitude[3] = 0.75;
    ASSERT_TRUE(first.app->TestLeadsFile().Save());
    std::filesystem::copy_file(first.dir / "TestLeads.cal", first.dir / "kept.cal");

    for (const bool on : {true, false}) {
        // The settings file's text, in INI form, sets the file-exists flag to 1 or 0.
        test::HeadlessApp h(std::string("[Impedance Setup]\nTest Leads Calibration File Exists=") +
                            (on ? "1" : "0") + "\n");
        std::filesystem::copy_file(first.dir / "kept.cal", h.dir / "TestLeads.cal");
        h.app->InitInstance();
        // With the flag off, the file is never read and magnitude[3] keeps 0.0.
        EXPECT_EQ(h.app->TestLeads().magnitude[3], on ? 0.75 : 0.0);
        EXPECT_EQ(h.State().calibration.testLeadsFileExists, on);
    }
}

} // namespace
} // namespace kivo
