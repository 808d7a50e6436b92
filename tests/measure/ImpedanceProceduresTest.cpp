/*
 * Drives the impedance procedures through the headless app and checks what they leave behind:
 * sweeps started from other modes, a playing generator, the connect prompt, plot auto-ranging,
 * frequency-range fitting and the acquisition-time text. The fixture's SetUp initialises the app
 * and applies NullCalibrated before any test runs. Commands go through the command table, then the
 * event loop is pumped until the app is no longer busy. The ranging and frequency tests call their
 * functions directly on the state and the Workbench.
 */
#include "audio/AudioEngine.h"
#include "measure/AcquisitionTime.h"
#include "measure/MeasureTexts.h"
#include "measure/PlotRanging.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kivo {
namespace {

using std::chrono::milliseconds;

class ImpedanceProceduresTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.app->InitInstance();
        test::NullCalibrated(h.State());
    }
    bool Invoke(int id) { return h.app->Commands().Invoke(id); }
    // Pumps the headless loop until IsBusy clears, returning false if 20 seconds pass first, so
    // callers assert on it before reading any result.
    bool RunToIdle() {
        return h.loop.RunUntil([&] { return !h.app->IsBusy(); }, milliseconds(20000));
    }
    CDocZ& Workbench() { return h.app->Document().Workbench(); }

    test::HeadlessApp h;
};

TEST_F(ImpedanceProceduresTest, ASweepRunsInTheImpedanceModeFromAnyMode) {
    for (const int modeCommand : {cmd::ModeOscilloscope, cmd::ModeSymmetry, cmd::ModeLinearity}) {
        Invoke(modeCommand);
        ASSERT_TRUE(Invoke(cmd::ImpedanceSweep));
        EXPECT_EQ(h.State().Mode(), AnalyzerMode::ImpedanceAnalyzer);
        EXPECT_EQ(h.ui.StatusText(), text::SweepInProgress);
        ASSERT_TRUE(RunToIdle());
        EXPECT_EQ(h.State().Mode(), AnalyzerMode::ImpedanceAnalyzer);
        EXPECT_EQ(h.ui.StatusText(), "Ready");
    }
    // Sets the legacy impedance mode directly; the Impedance mode command must still show checked,
    // and a sweep from it must end in ImpedanceAnalyzer.
    h.State().flags.mode = AnalyzerMode::ImpedanceLegacy; // as after a project load
    EXPECT_TRUE(h.app->Commands().State(cmd::ModeImpedance).checked);
    ASSERT_TRUE(Invoke(cmd::ImpedanceSweep));
    ASSERT_TRUE(RunToIdle());
    EXPECT_EQ(h.State().Mode(), AnalyzerMode::ImpedanceAnalyzer);
}

TEST_F(ImpedanceProceduresTest, APlayingGeneratorIsStoppedAndStaysOffAfterTheSweep) {
    Invoke(cmd::WaveSquare);
    Invoke(cmd::GeneratorToggle);
    ASSERT_TRUE(h.State().flags.generatorOn.load());
    // While the generator (and with it the input) runs, the sweep command is disabled; a
    // procedure calling it stops the generator first.
    EXPECT_FALSE(h.app->Commands().State(cmd::ImpedanceSweep).enabled);
    // Execute is called rather than Invoke, as a procedure would do; the checks below show the
    // generator stopped, its output stream inactive, the toggle unchecked and the waveform still
    // 2.
    h.app->Commands().Execute(cmd::ImpedanceSweep);
    ASSERT_TRUE(RunToIdle());
    EXPECT_FALSE(h.State().flags.generatorOn.load());
    EXPECT_FALSE(h.app->Engine().IsOutputStreamActive());
    EXPECT_EQ(h.State().generator.waveform.load(), 2);
    EXPECT_FALSE(h.app->Commands().State(cmd::GeneratorToggle).checked);
    EXPECT_TRUE(Workbench().used && Workbench().visible);
    EXPECT_FALSE(Workbench().content.acquisitionTime.empty());
}

TEST_F(ImpedanceProceduresTest, TheBinWidthFollowsTheSampleRate) {
    h.State().stream.inputRate = 48000;
    h.State().stream.outputRate = 48000;
    Invoke(cmd::ImpedanceSweep);
    ASSERT_TRUE(RunToIdle());
    // The bin width is the input rate over 131072 bins: 48000 / 131072 is about 0.3662 Hz, so bin
    // 3000 sits near 1099 Hz, where the magnitude is checked against 8.2.
    EXPECT_DOUBLE_EQ(Workbench().binWidth, 48000.0 / 131072);
    EXPECT_NEAR(Workbench().binWidth, 0.366, 0.0005);
    EXPECT_NEAR(Workbench().magnitude[3000], 8.2, 0.02);
}

TEST_F(ImpedanceProceduresTest, TheConnectPromptCanCancelAFreeAirMeasurement) {
    h.State().measurement.skipConnectDialog = false;
    h.ui.QueueAnswer(DialogAnswer::Cancel);
    // The first run meets the queued Cancel and leaves nothing pending or busy; the second, with
    // no answer queued, goes on to run the test.
    Invoke(cmd::FreeAirParameters);
    ASSERT_EQ(h.ui.Messages().size(), 1u);
    EXPECT_EQ(h.ui.Messages()[0].text, text::ConnectDriver);
    EXPECT_FALSE(h.State().pending.freeAir);
    EXPECT_FALSE(h.State().flags.procedureBusy.load());
    Invoke(cmd::FreeAirParameters);
    EXPECT_EQ(h.ui.StatusText(), text::TestInProgress);
    ASSERT_TRUE(RunToIdle());
    EXPECT_EQ(h.ui.StatusText(), "Ready");
}

struct RangeCase {
    double zmin;
    double zmax;
    bool rubAndBuzzReference;
    double linear;
    double logUpper;
    double logLower;
};

TEST_F(ImpedanceProceduresTest, AutoRangingPicksTheScalesFromTheCurve) {
    const RangeCase cases[] = {
        {3.0, 8.5, false, 10, 10, 2},
        {3.0, 9.0, false, 15, 20, 2},
        {5.6, 59.0, false, 70, 100, 5},
        {5.6, 59.0, true, 100, 100, 5},
        {0.05, 6800, false, 10000, 10000, 0.05},
        {1000, 2500, false, 3000, 5000, 500},
        {0.5, 1.0, false, 10, 2, 0.2},
    };
    CDocZ& wb = Workbench();
    for (const RangeCase& c : cases) {
        for (std::size_t k = 0; k < 131072; ++k) {
            // Builds a flat curve at zmin with a single spike to zmax at bin 20000, so the ranging
            // sees exactly those two extremes. For example, a zmax of 8.5 still fits a linear
            // scale of 10, while 9.0 moves it to 15 and the log top to 20.
            wb.magnitude[k] = c.zmin + (c.zmax - c.zmin) * (k == 20000 ? 1.0 : 0.0);
        }
        h.State().pending.rubAndBuzzReference = c.rubAndBuzzReference;
        AutoRangeImpedancePlot(h.State(), wb, h.ui);
        EXPECT_EQ(h.State().display.maxZLin, c.linear) << c.zmax;
        EXPECT_EQ(h.State().display.maxZLog, c.logUpper) << c.zmax;
        EXPECT_EQ(h.State().display.minZLog, c.logLower) << c.zmin;
    }
    h.State().pending.vas = true;
    h.State().display.maxZLin = 1.5;
    AutoRangeImpedancePlot(h.State(), wb, h.ui);
    EXPECT_EQ(h.State().display.maxZLin, 1.5); // not while a V(as) measurement is pending
}

TEST_F(ImpedanceProceduresTest, TheFrequencyRangeWidensToIncludeTheResonance) {
    struct Case {
        double low, high, fs, expectedLow, expectedHigh;
    };
    // A low edge of 50 widens to 20 around fs 45.4, a high edge of 1000 rises to 2000 for fs 1500,
    // 0.5 is raised to 1 and 30000 capped at 20000, and fs 3.2 lowers the low edge to 2.
    const Case cases[] = {
        {20, 20000, 45.4, 20, 20000}, {50, 20000, 45.4, 20, 20000}, {5, 1000, 1500, 5, 2000},
        {0.5, 30000, 100, 1, 20000},  {10, 20000, 3.2, 2, 20000},
    };
    for (const Case& c : cases) {
        h.State().display.zMinFrequency = c.low;
        h.State().display.zMaxFrequency = c.high;
        FitPlotFrequencyRange(h.State(), c.fs, h.ui);
        EXPECT_EQ(h.State().display.zMinFrequency, c.expectedLow) << c.fs;
        EXPECT_EQ(h.State().display.zMaxFrequency, c.expectedHigh) << c.fs;
    }
}

TEST(AcquisitionTimeTest, HoursRunFromOneToTwelveWithTheirHalfOfTheDay) {
    std::tm time{};
    // tm_year counts from 1900 and tm_mon from 0, so these fields give December 2026; tm_wday 0 is
    // Sunday. Hours 0 and 12 must print as 12 AM and 12 PM.
    time.tm_year = 126;
    time.tm_mon = 11;
    time.tm_mday = 13;
    time.tm_wday = 0;
    const std::pair<int, const char*> cases[] = {{21, "Sunday, 13Dec2026, 9:05 PM"},
                                                 {0, "Sunday, 13Dec2026, 12:05 AM"},
                                                 {12, "Sunday, 13Dec2026, 12:05 PM"},
                                                 {9, "Sunday, 13Dec2026, 9:05 AM"}};
    for (const auto& [hour, expected] : cases) {
        time.tm_hour = hour;
        time.tm_min = 5;
        EXPECT_EQ(FormatAcquisitionTime(time), expected);
    }
}

} // namespace
} // namespace kivo
