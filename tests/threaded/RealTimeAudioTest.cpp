// The simulated jig paced in real time on its own threads, with the real-time event loop: the
// audio callbacks run concurrently with the UI thread, as with a real device.
#include "app/CApp.h"
#include "audio/AudioEngine.h"
#include "display/scope/ScopeScales.h"
#include "platform/PosixEventLoop.h"
#include "platform/ScriptedUiHost.h"
#include "sim/Preset.h"
#include "state/CommandIds.h"
#include "support/HeadlessApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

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
        app = std::make_unique<CApp>(ui, loop, dir / "kivo-la.ini",
                                     test::RealTimeSimulation(std::move(preset)));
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

// A 1 kHz sine at 0 dBu on the right input (the generator's drive, channel B), the scope at
// 2 ms and 0.5 V per division triggering on that channel: every block the UI thread drains is
// drawn from a rising edge in the trigger window, and the meters read the level the generator
// plays, computed independently from its definition (0 dBu is the peak of the sine).
TEST_F(RealTimeAudioTest, TheScopeTriggersOnEveryBlockAndTheMetersReadTheGeneratorLevel) {
    AppState& st = app->State();
    app->Commands().Invoke(cmd::ModeOscilloscope);
    app->Commands().Invoke(cmd::ScopeRight);
    app->Commands().Invoke(cmd::WaveSine);
    for (const int meter : {cmd::MeterInputOffset, cmd::MeterLevelMv, cmd::MeterLevelDb,
                            cmd::MeterCrestFactor, cmd::MeterCrestFactorDb}) {
        app->Commands().Invoke(meter);
    }
    st.generator.generatorFrequency = 1000.0;
    st.generator.generatorLevelDbu = 0.0;
    ASSERT_EQ(st.scope.scopeTimePerDivision, 2.0);
    ASSERT_EQ(st.scope.scopeVoltsPerDivision, 0.5);
    ASSERT_TRUE(app->Commands().Invoke(cmd::GeneratorToggle));
    ASSERT_TRUE(st.flags.inputRunning.load());

    const InputCapture& capture = app->Engine().Capture();
    // One block of both channels holds the whole trigger search at this time base.
    EXPECT_EQ(capture.TraceLength(), 16384u);
    const double peakUnits = AppState::dbuReference / 1.0902377; // the jig's volts per unit
    const double omega = 2 * std::numbers::pi * 1000.0 / 44100.0;
    // The jig answers three blocks after the generator starts.
    ASSERT_TRUE(loop.RunUntil([&] { return capture.RingSamplesWritten() >= 5 * 16384; },
                              milliseconds(5000)));
    std::vector<double> phases;
    ScopeScene scene;
    for (int block = 0; block < 50; ++block) {
        const std::size_t before = capture.RingSamplesWritten();
        ASSERT_TRUE(loop.RunUntil([&] { return capture.RingSamplesWritten() > before; },
                                  milliseconds(3000)))
            << block;
        app->Scope().BuildLiveScene(scene, 1920, 1080);
        ASSERT_TRUE(scene.traceDrawn) << block;
        ASSERT_NE(scene.trigger, 0u) << block;
        ASSERT_EQ(scene.trigger % 2, 1u) << block; // the right channel's sample
        // The phase of the right channel at the trace's first frame, from it and the next one.
        const double* ring = capture.ScopeRing();
        const auto start = static_cast<std::size_t>(scene.traceStart);
        const double now = ring[start + 1] / peakUnits;
        const double next = ring[start + 3] / peakUnits;
        ASSERT_GT(next, now) << block << ": the trace starts on a rising slope";
        phases.push_back(std::atan2(now * std::sin(omega), next - now * std::cos(omega)));
    }
    const auto [low, high] = std::minmax_element(phases.begin(), phases.end());
    double mean = 0.0;
    for (const double phase : phases) {
        mean += phase / static_cast<double>(phases.size());
    }
    const double degrees = 180.0 / std::numbers::pi;
    std::printf("trace start phase over 50 blocks: mean %.2f deg, spread %.2f deg (%.3f frames)\n",
                mean * degrees, (*high - *low) * degrees, (*high - *low) / omega);
    // Three frames after the trigger the mean of four samples two frames apart lies in the
    // window [0.01, 0.02] (units), or just below it when the edge steps over the window within
    // one frame; the trace starts one frame after the trigger. So every start lies between the
    // phase one frame before the window's bottom and the phase of its top.
    const double g = (std::cos(3 * omega) + std::cos(omega)) / 2;
    const double earliest = std::asin(0.01 / (peakUnits * g)) - 3 * omega;
    const double latest = std::asin(0.02 / (peakUnits * g)) - 2 * omega;
    const double tolerance = 0.5 / degrees;
    EXPECT_GT(*low, earliest - tolerance);
    EXPECT_LT(*high, latest + tolerance);
    EXPECT_GT(mean, earliest);
    EXPECT_LT(mean, latest);

    // By now several readings of 65536 samples have been stored.
    const ScopeMeterRecord& record = app->Document().MeterRecord(0);
    ASSERT_TRUE(record.visible);
    const double rmsMv = AppState::dbuReference * 1000 / std::sqrt(2.0);
    const double peakMv = AppState::dbuReference * 1000;
    const auto db = [](double ratio) { return 20 * std::log10(ratio); };
    std::printf("meters: %.3f mV rms (expected %.3f, %+.4f dB), %.3f mV peak (expected %.3f, "
                "%+.4f dB); shown %.4f dBu rms, %.4f dBu peak, crest %.4f, %.4f dB\n",
                record.rmsMv, rmsMv, db(record.rmsMv / rmsMv), record.peakMv, peakMv,
                db(record.peakMv / peakMv), scene.meters.rmsLevel, scene.meters.peakLevel,
                scene.meters.crestFactor, scene.meters.crestFactorDb);
    EXPECT_NEAR(db(record.rmsMv / rmsMv), 0.0, 0.1);
    EXPECT_NEAR(db(record.peakMv / peakMv), 0.0, 0.1);
    EXPECT_EQ(scene.meterSlot, 0);
    EXPECT_NEAR(scene.meters.rmsLevel, db(1 / std::sqrt(2.0)), 0.1);
    EXPECT_NEAR(scene.meters.peakLevel, 0.0, 0.1);
    EXPECT_NEAR(scene.meters.crestFactorDb, db(std::sqrt(2.0)), 0.1);

    app->Commands().Invoke(cmd::GeneratorToggle);
    EXPECT_EQ(capture.DroppedBlocks(), 0u);
}

} // namespace
} // namespace kivo
