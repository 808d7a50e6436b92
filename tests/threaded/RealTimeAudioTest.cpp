// The simulated jig paced in real time on its own threads, with the real-time event loop: the
// audio callbacks run concurrently with the UI thread, as with a real device.
#include "app/CApp.h"
#include "audio/AudioEngine.h"
#include "platform/PosixEventLoop.h"
#include "platform/ScriptedUiHost.h"
#include "state/CommandIds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kivo {
namespace {

using std::chrono::milliseconds;

class RealTimeAudioTest : public ::testing::Test {
protected:
    RealTimeAudioTest() {
        AudioSetup setup;
        setup.forceSimulation = true;
        setup.noiseSeed = 1;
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
        milliseconds(6500)));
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

} // namespace
} // namespace kivo
