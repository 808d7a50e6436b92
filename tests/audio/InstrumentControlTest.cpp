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
    EXPECT_TRUE(h.State().generatorOn.load());
    EXPECT_TRUE(h.State().inputRunning.load());
    EXPECT_TRUE(Engine().IsOutputStreamActive());
    EXPECT_TRUE(Engine().IsInputStreamActive());
    EXPECT_TRUE(h.app->Commands().State(cmd::GeneratorToggle).checked);
    Run(milliseconds(500));
    ASSERT_TRUE(Invoke(cmd::GeneratorToggle));
    EXPECT_FALSE(h.State().generatorOn.load());
    EXPECT_FALSE(h.State().inputRunning.load());
    EXPECT_FALSE(Engine().IsOutputStreamActive());
    EXPECT_FALSE(Engine().IsInputStreamActive());
}

TEST_F(InstrumentControlTest, GeneratorCommandDoesNothingInTheLinearityMode) {
    Invoke(cmd::ModeLinearity);
    Invoke(cmd::GeneratorToggle);
    EXPECT_FALSE(h.State().generatorOn.load());
    EXPECT_FALSE(Engine().IsOutputStreamActive());
    EXPECT_FALSE(Engine().IsInputStreamActive());
}

TEST_F(InstrumentControlTest, GeneratorLevelsAreClampedWhenItStarts) {
    h.State().generatorLevelDbu = 30.0;
    Invoke(cmd::GeneratorToggle);
    EXPECT_EQ(h.State().generatorLevelDbu, 20.0);
    EXPECT_NEAR(h.State().generatorAmplitude, 10.0 * 0.774597 / 27.55, 1e-12);
    Invoke(cmd::GeneratorToggle);
    h.State().generatorLevelDbu = -300.0;
    Invoke(cmd::GeneratorToggle);
    EXPECT_EQ(h.State().generatorLevelDbu, -200.0);
}

TEST_F(InstrumentControlTest, TheScopeShowsTheJigWhileTheGeneratorPlays) {
    Invoke(cmd::ModeOscilloscope);
    h.State().scopeChannel = 2; // channel B: the amplifier's output
    h.State().generatorFrequency = 1000.0;
    h.State().generatorLevelDbu = 0.0;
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
    EXPECT_TRUE(h.State().generatorOn.load());
    Invoke(cmd::ModeOscilloscope);
    EXPECT_TRUE(h.State().generatorOn.load());
    EXPECT_TRUE(Engine().IsInputStreamActive());
    EXPECT_TRUE(Engine().IsOutputStreamActive());
}

TEST_F(InstrumentControlTest, ASweepOfAResistorCapturesTheJigRelation) {
    h.app->Instrument().StartSweepAcquisition();
    EXPECT_TRUE(h.State().procedureBusy.load());
    ASSERT_TRUE(
        h.loop.RunUntil([&] { return !h.State().inputRunning.load(); }, milliseconds(7000)));
    EXPECT_EQ(h.State().sweepBlockCounter.load(), 19);
    EXPECT_EQ(h.State().capturePosition.load(), 16 * 8192);
    EXPECT_EQ(h.State().waveform.load(), 1);
    EXPECT_FALSE(h.State().generatorOn.load());
    EXPECT_FALSE(h.loop.IsTimerActive(InstrumentControl::kSweepWatchdogTimer) &&
                 h.State().procedureBusy.load() == false);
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
    EXPECT_GT(energyB, 1.0);
    EXPECT_LT(worst, 1e-5);
}

TEST_F(InstrumentControlTest, ASweepWhoseBlocksNeverArriveEndsAfterSevenSeconds) {
    h.State().inputDevice = 12345; // no such device: the stream never opens
    h.State().pending.freeAir = true;
    h.app->Instrument().StartSweepAcquisition();
    EXPECT_NE(Engine().LastError(), 0);
    h.loop.RunFor(milliseconds(6999));
    EXPECT_TRUE(h.ui.Messages().empty());
    EXPECT_TRUE(h.State().procedureBusy.load());
    h.loop.RunFor(milliseconds(1));
    ASSERT_EQ(h.ui.Messages().size(), 1u);
    EXPECT_EQ(h.ui.Messages()[0].text, text::SweepNotDetected);
    EXPECT_FALSE(h.State().procedureBusy.load());
    EXPECT_FALSE(h.State().sweepInProgress.load());
    EXPECT_FALSE(h.State().inputRunning.load());
    EXPECT_FALSE(h.State().generatorOn.load());
    EXPECT_FALSE(h.State().pending.freeAir);
    EXPECT_FALSE(h.loop.IsTimerActive(InstrumentControl::kSweepWatchdogTimer));
    h.loop.RunFor(milliseconds(60000));
    EXPECT_EQ(h.ui.Messages().size(), 1u);
}

TEST_F(InstrumentControlTest, WaveformCommandsAreIgnoredWhileAProcedureRuns) {
    Invoke(cmd::WaveSquare);
    EXPECT_EQ(h.State().waveform.load(), 2);
    Invoke(cmd::WaveSweep2);
    EXPECT_EQ(h.State().waveform.load(), 5);
    EXPECT_EQ(h.State().sweepLength, 32768);
    EXPECT_TRUE(h.app->Commands().State(cmd::WaveSweep2).checked);
    h.State().procedureBusy = true;
    h.app->Commands().Execute(cmd::WaveWhiteNoise);
    EXPECT_EQ(h.State().waveform.load(), 5);
}

} // namespace
} // namespace kivo
