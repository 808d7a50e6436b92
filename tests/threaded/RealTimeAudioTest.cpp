// The simulated jig paced in real time on its own threads, with the real-time event loop: the
// audio callbacks run concurrently with the UI thread, as with a real device.
#include "app/CApp.h"
#include "audio/AudioEngine.h"
#include "platform/PosixEventLoop.h"
#include "platform/ScriptedUiHost.h"
#include "sim/Preset.h"
#include "state/CommandIds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kivo {
namespace {

using std::chrono::milliseconds;

class RealTimeAudioTest : public ::testing::Test {
protected:
    // As long as the instrument itself waits for a sweep, and a second more.
    milliseconds SweepDeadline() const {
        return InstrumentControl::SweepWatchdogInterval(app->State().stream) + milliseconds(1000);
    }

    RealTimeAudioTest() { Start(sim::DefaultPreset()); }

    void Start(sim::Preset preset) {
        app.reset();
        AudioSetup setup;
        setup.forceSimulation = true;
        setup.noiseSeed = 1;
        setup.preset = std::move(preset);
        app = std::make_unique<CApp>(ui, loop, dir / "kivo-la.ini", std::move(setup));
        app->InitInstance();
    }

    test::TempDir dir;
    ScriptedUiHost ui;
    PosixEventLoop loop;
    std::unique_ptr<CApp> app;
};

TEST_F(RealTimeAudioTest, TheScopeFollowsTheGeneratorWhileBothRun) {
    app->Commands().Invoke(cmd::ModeOscilloscope);
    app->Commands().Invoke(cmd::GeneratorToggle);
    const InputCapture& capture = app->Engine().Capture();
    EXPECT_TRUE(loop.RunUntil([&] { return capture.RingSamplesWritten() >= 4 * 8192 * 2; },
                              milliseconds(5000)));
    app->Commands().Invoke(cmd::GeneratorToggle);
    EXPECT_FALSE(app->Engine().IsInputStreamActive());
    EXPECT_FALSE(app->Engine().IsOutputStreamActive());
    const std::size_t written = capture.RingSamplesWritten();
    loop.RunUntil([] { return false; }, milliseconds(400));
    EXPECT_EQ(capture.RingSamplesWritten(), written);
}

TEST_F(RealTimeAudioTest, ASweepAcquisitionCompletesOnTheUiThread) {
    app->Instrument().StartSweepAcquisition();
    ASSERT_TRUE(loop.RunUntil(
        [&] {
            return !app->State().flags.procedureBusy.load() ||
                   !app->State().flags.inputRunning.load();
        },
        SweepDeadline()));
    EXPECT_FALSE(app->Engine().IsInputStreamActive());
    EXPECT_GE(app->State().stream.sweepBlockCounter.load(), 19);
    const double* a = app->Engine().Capture().CaptureA();
    const double* b = app->Engine().Capture().CaptureB();
    double worst = 0;
    for (std::size_t i = 0; i < 131072; ++i) {
        worst = std::max(worst, std::fabs(a[i] - 6.2 / 10.2 * b[i]));
    }
    EXPECT_LT(worst, 1e-5);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(RealTimeAudioTest, TheNullSearchTakesItsBlocksFromTheQueueWhileTheInputRuns) {
    Start(sim::LoadPreset(KIVO_PRESET_DIR "/open-mismatched.json"));
    ASSERT_TRUE(app->Commands().Invoke(cmd::NullCalibration));
    ASSERT_TRUE(loop.RunUntil([&] { return app->Null().Trials() >= 12; }, milliseconds(8000)));
    ui.SetEscapeDown(true);
    ASSERT_TRUE(loop.RunUntil([&] { return !app->State().flags.nullCalibrationRunning; },
                              milliseconds(3000)));
    EXPECT_FALSE(app->Engine().IsInputStreamActive());
    EXPECT_FALSE(app->Engine().IsOutputStreamActive());
    EXPECT_EQ(app->Engine().Capture().DroppedBlocks(), 0u);
    // The coarse walk from 0.96 has passed the mismatch's trim of 1 / 1.017 = 0.983.
    EXPECT_NEAR(app->State().calibration.nullTrimFactor.load(), 0.983, 0.01);
}

TEST_F(RealTimeAudioTest, ARepeatingSweepPlaysOnWhileItsTableIsRebuilt) {
    app->Commands().Invoke(cmd::ModeOscilloscope);
    app->Commands().Invoke(cmd::WaveSweep1);
    ASSERT_TRUE(app->Commands().Invoke(cmd::GeneratorToggle));
    const InputCapture& capture = app->Engine().Capture();
    for (const int sweep : {cmd::WaveSweep2, cmd::WaveSweep1, cmd::WaveSweep3, cmd::WaveSweep2}) {
        const std::size_t before = capture.RingSamplesWritten();
        app->Commands().Invoke(sweep);
        EXPECT_TRUE(loop.RunUntil([&] { return capture.RingSamplesWritten() > before + 16384; },
                                  milliseconds(3000)));
    }
    app->Commands().Invoke(cmd::GeneratorToggle);
    EXPECT_FALSE(app->State().flags.generatorOn.load());
}

} // namespace
} // namespace kivo
