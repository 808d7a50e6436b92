/*
 * Drives the whole app through its command table on the headless harness and checks how generator,
 * input streams and the sweep procedure respond. SetUp initializes the app before each test; Run
 * and RunUntil advance the test loop so stream callbacks and timers act between checks.
 */
#include "app/AudioTexts.h"
#include "audio/AudioEngine.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kivo {
namespace {

using std::chrono::milliseconds;

class InstrumentControlTest : public ::testing::Test {
protected:
    void SetUp() override { h.app->InitInstance(); }
    bool Invoke(int id) { return h.app->Commands().Invoke(id); }
    AudioEngine& Engine() { return h.app->Engine(); }
    void Run(milliseconds duration) { h.loop.RunFor(duration); }

    test::HeadlessApp h;
};

TEST_F(InstrumentControlTest, GeneratorCommandStartsAndStopsGeneratorAndInputTogether) {
    ASSERT_TRUE(Invoke(cmd::GeneratorToggle));
    EXPECT_TRUE(h.State().flags.generatorOn.load());
    EXPECT_TRUE(h.State().flags.inputRunning.load());
    EXPECT_TRUE(Engine().IsOutputStreamActive());
    EXPECT_TRUE(Engine().IsInputStreamActive());
    EXPECT_TRUE(h.app->Commands().State(cmd::GeneratorToggle).checked);
    Run(milliseconds(500));
    ASSERT_TRUE(Invoke(cmd::GeneratorToggle));
    EXPECT_FALSE(h.State().flags.generatorOn.load());
    EXPECT_FALSE(h.State().flags.inputRunning.load());
    EXPECT_FALSE(Engine().IsOutputStreamActive());
    EXPECT_FALSE(Engine().IsInputStreamActive());
}

TEST_F(InstrumentControlTest, GeneratorCommandDoesNothingInTheLinearityMode) {
    // In linearity mode the generator command is expected to change no flag and start no stream.
    Invoke(cmd::ModeLinearity);
    Invoke(cmd::GeneratorToggle);
    EXPECT_FALSE(h.State().flags.generatorOn.load());
    EXPECT_FALSE(Engine().IsOutputStreamActive());
    EXPECT_FALSE(Engine().IsInputStreamActive());
}

TEST_F(InstrumentControlTest, GeneratorLevelsAreClampedWhenItStarts) {
    h.State().generator.generatorLevelDbu = 30.0;
    Invoke(cmd::GeneratorToggle);
    // 30 dBu is clamped to 20, and the amplitude follows from the clamped level: 10^(20/20) = 10,
    // times 0.774597, over 27.55, about 0.2812.
    EXPECT_EQ(h.State().generator.generatorLevelDbu, 20.0);
    EXPECT_NEAR(h.State().generator.generatorAmplitude, 10.0 * 0.774597 / 27.55, 1e-12);
    // Stopping first lets the next start apply the lower clamp.
    Invoke(cmd::GeneratorToggle);
    h.State().generator.generatorLevelDbu = -300.0;
    Invoke(cmd::GeneratorToggle);
    EXPECT_EQ(h.State().generator.generatorLevelDbu, -200.0);
}

TEST_F(InstrumentControlTest, TheScopeShowsTheJigWhileTheGeneratorPlays) {
    Invoke(cmd::ModeOscilloscope);
    h.State().scope.scopeChannel = 2; // channel B: the amplifier's output
    h.State().generator.generatorFrequency = 1000.0;
    h.State().generator.generatorLevelDbu = 0.0;
    Invoke(cmd::GeneratorToggle);
    Run(milliseconds(1000));
    EXPECT_EQ(h.ui.StatusText(), text::AnalyzerRunning);
    // Channel B carries the output voltage in captured units; the sine's peak is the level's
    // voltage, 0.774597 V at 0 dBu.
    double peak = 0;
    for (std::size_t i = 0; i < 8192; ++i) {
        peak = std::max(peak, std::fabs(Engine().Capture().CaptureA()[i]));
    }
    EXPECT_NEAR(peak, 0.774597 / 1.0902377, 1e-4);
    // Switching the mode restarts the input; the generator keeps playing.
    Invoke(cmd::ModeImpedance);
    EXPECT_TRUE(h.State().flags.generatorOn.load());
    Invoke(cmd::ModeOscilloscope);
    EXPECT_TRUE(h.State().flags.generatorOn.load());
    EXPECT_TRUE(Engine().IsInputStreamActive());
    EXPECT_TRUE(Engine().IsOutputStreamActive());
}

TEST_F(InstrumentControlTest, ASweepOfAResistorCapturesTheJigRelation) {
    h.app->Instrument().StartSweepAcquisition();
    EXPECT_TRUE(h.State().flags.procedureBusy.load());
    // The procedure ends by stopping the input; 7 s of loop time is the limit allowed.
    ASSERT_TRUE(
        h.loop.RunUntil([&] { return !h.State().flags.inputRunning.load(); }, milliseconds(7000)));
    // 19 blocks counted but 16 × 8192 frames kept, matching the three dropped blocks of an
    // acquisition.
    EXPECT_EQ(h.State().stream.sweepBlockCounter.load(), 19);
    EXPECT_EQ(h.State().stream.capturePosition.load(), 16 * 8192);
    EXPECT_EQ(h.State().generator.waveform.load(), 1);
    EXPECT_FALSE(h.State().flags.generatorOn.load());
    // Fails only if the watchdog timer is still active after the busy flag has cleared.
    EXPECT_FALSE(h.loop.IsTimerActive(InstrumentControl::kSweepWatchdogTimer) &&
                 h.State().flags.procedureBusy.load() == false);
    // 8.2 ohm on the jig: A = B (8.2 - 2) / (8.2 + 2), sample by sample.
    const double expected = 6.2 / 10.2;
    const double* a = Engine().Capture().CaptureA();
    const double* b = Engine().Capture().CaptureB();
    double energyB = 0;
    double worst = 0;
    for (std::size_t i = 0; i < 131072; ++i) {
        energyB += b[i] * b[i];
        worst = std::max(worst, std::fabs(a[i] - expected * b[i]));
    }
    // B must carry real energy, or an all-zero capture would pass the ratio check of about 0.6078
    // trivially.
    EXPECT_GT(energyB, 1.0);
    EXPECT_LT(worst, 1e-5);
}

TEST_F(InstrumentControlTest, WaveformCommandsAreIgnoredWhileAProcedureRuns) {
    Invoke(cmd::WaveSquare);
    EXPECT_EQ(h.State().generator.waveform.load(), 2);
    Invoke(cmd::WaveSweep2);
    EXPECT_EQ(h.State().generator.waveform.load(), 5);
    EXPECT_EQ(h.State().generator.sweepLength, 32768);
    EXPECT_TRUE(h.app->Commands().State(cmd::WaveSweep2).checked);
    // Setting the busy flag directly stands for a running procedure; the white-noise command must
    // leave the sweep waveform in place.
    h.State().flags.procedureBusy = true;
    h.app->Commands().Execute(cmd::WaveWhiteNoise);
    EXPECT_EQ(h.State().generator.waveform.load(), 5);
}

} // namespace
} // namespace kivo
