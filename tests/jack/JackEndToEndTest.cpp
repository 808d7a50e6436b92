// The real audio path: PortAudio's JACK host, a JACK server with its dummy driver, and
// kivo-virtual-jig registered as "USB AUDIO  CODEC". test.sh starts both and names the preset on
// the virtual jig's leads in KIVO_JACK_E2E ("resistor-8r2" or "woofer-6.5"); each test runs with
// its own preset and is skipped otherwise.
#include "app/CApp.h"
#include "audio/AudioEngine.h"
#include "audio/PortAudioHost.h"
#include "display/scope/ScopeScene.h"
#include "dsp/RealFft.h"
#include "platform/PosixEventLoop.h"
#include "platform/ScriptedUiHost.h"
#include "platform/VirtualEventLoop.h"
#include "sim/Preset.h"
#include "state/CommandIds.h"
#include "support/HeadlessApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace kivo {
namespace {

using std::chrono::milliseconds;

// As long as the instrument itself waits for a sweep, and two seconds more for the real path.
milliseconds SweepDeadline(CApp& app) {
    return InstrumentControl::SweepWatchdogInterval(app.State().stream) + milliseconds(2000);
}

bool JigHolds(const std::string& preset) {
    const char* flag = std::getenv("KIVO_JACK_E2E");
    return flag != nullptr && preset == flag;
}

struct JackBench {
    JackBench() {
        AudioSetup setup;
        setup.library = std::make_unique<PortAudioHost>();
        setup.noiseSeed = 1;
        app = std::make_unique<CApp>(ui, loop, dir / "kivo-la.ini", std::move(setup));
        app->InitInstance();
        // The virtual jig answers its probe before it is used.
        EXPECT_TRUE(loop.RunUntil([&] { return !app->IsBusy(); }, milliseconds(10000)));
        EXPECT_TRUE(app->State().hardware.hardwareReady);
    }

    test::TempDir dir;
    ScriptedUiHost ui;
    PosixEventLoop loop;
    std::unique_ptr<CApp> app;
};

// The lag that best aligns the captured channel B with the sweep the generator played: capture
// frame c holds output sample c + 3 x 8192 - roundTrip.
long RoundTripFrames(const double* captureB, const double* sweep) {
    const std::size_t n = 262144;
    std::vector<double> x(n, 0.0);
    std::vector<double> y(n, 0.0);
    std::copy(captureB, captureB + 131072, x.begin());
    std::copy(sweep, sweep + 131072, y.begin());
    RealFft(x.data(), n);
    RealFft(y.data(), n);
    // Cross-correlation: X conj(Y), back to time.
    std::vector<double> c(n, 0.0);
    c[0] = x[0] * y[0];
    c[n / 2] = x[n / 2] * y[n / 2];
    for (std::size_t k = 1; k < n / 2; ++k) {
        c[k] = x[k] * y[k] + x[n - k] * y[n - k];
        c[n - k] = x[n - k] * y[k] - x[k] * y[n - k];
    }
    InverseRealFft(c.data(), n);
    std::size_t best = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (std::fabs(c[i]) > std::fabs(c[best])) {
            best = i;
        }
    }
    // c[m] peaks where captureB[i] matches sweep[i - m].
    const long lag =
        best < n / 2 ? static_cast<long>(best) : static_cast<long>(best) - static_cast<long>(n);
    return lag + 3 * 8192;
}

TEST(JackEndToEndTest, AFullDuplexSweepThroughTheVirtualJigCapturesTheResistor) {
    if (!JigHolds("resistor-8r2")) {
        GTEST_SKIP() << "needs the JACK server and kivo-virtual-jig with resistor-8r2.json";
    }
    JackBench bench;
    CApp& app = *bench.app;
    ScriptedUiHost& ui = bench.ui;
    PosixEventLoop& loop = bench.loop;
    ASSERT_TRUE(ui.Messages().empty()) << ui.Messages().front().text;
    const AppState& st = app.State();
    ASSERT_TRUE(st.hardware.hardwareReady);
    EXPECT_FALSE(st.hardware.usingSimulatedJig);
    EXPECT_NE(st.hardware.inputDeviceName.find("USB AUDIO"), std::string::npos)
        << st.hardware.inputDeviceName;

    app.Instrument().StartSweepAcquisition();
    ASSERT_EQ(app.Engine().LastError(), 0) << app.Engine().LastErrorText();
    ASSERT_TRUE(loop.RunUntil([&] { return !st.flags.inputRunning.load(); }, SweepDeadline(app)))
        << "blocks seen: " << st.stream.sweepBlockCounter.load();
    EXPECT_TRUE(ui.Messages().empty());

    const double* a = app.Engine().Capture().CaptureA();
    const double* b = app.Engine().Capture().CaptureB();
    double energy = 0;
    double worst = 0;
    for (std::size_t i = 0; i < 131072; ++i) {
        energy += b[i] * b[i];
        worst = std::max(worst, std::fabs(a[i] - 6.2 / 10.2 * b[i]));
    }
    EXPECT_GT(energy, 1.0);
    EXPECT_LT(worst, 1e-5);

    const long roundTrip = RoundTripFrames(b, app.Engine().Generator().SweepReference());
    std::cout << "round trip through PortAudio, JACK and the virtual jig: " << roundTrip
              << " frames\n";
    // Within these bounds the analysis window holds the whole sweep.
    EXPECT_GE(roundTrip, 24062);
    EXPECT_LE(roundTrip, 28750);
}

// The live scope through PortAudio's input-only and output streams: the generator's 1 kHz sine
// at 0 dBu on channel B, every drained block triggered, the meters at the generator's level,
// and no block lost while the UI thread draws.
TEST(JackEndToEndTest, TheLiveScopeTriggersAndMetersTheGeneratorThroughTheVirtualJig) {
    if (!JigHolds("resistor-8r2")) {
        GTEST_SKIP() << "needs the JACK server and kivo-virtual-jig with resistor-8r2.json";
    }
    JackBench bench;
    CApp& app = *bench.app;
    AppState& st = app.State();
    ASSERT_TRUE(st.hardware.hardwareReady);
    app.Commands().Invoke(cmd::ModeOscilloscope);
    app.Commands().Invoke(cmd::ScopeRight);
    app.Commands().Invoke(cmd::WaveSine);
    st.generator.generatorFrequency = 1000.0;
    st.generator.generatorLevelDbu = 0.0;
    ASSERT_TRUE(app.Commands().Invoke(cmd::GeneratorToggle));
    ASSERT_TRUE(st.flags.inputRunning.load()) << app.Engine().LastErrorText();
    const InputCapture& capture = app.Engine().Capture();
    const std::size_t block = 2 * static_cast<std::size_t>(st.stream.framesPerBuffer);
    // The round trip is about three blocks; a reading needs eight more.
    ASSERT_TRUE(bench.loop.RunUntil([&] { return capture.RingSamplesWritten() >= 4 * block; },
                                    milliseconds(5000)));
    ScopeScene scene;
    for (int n = 0; n < 20; ++n) {
        const std::size_t before = capture.RingSamplesWritten();
        ASSERT_TRUE(bench.loop.RunUntil([&] { return capture.RingSamplesWritten() > before; },
                                        milliseconds(3000)));
        app.Scope().BuildLiveScene(scene, 1920, 1080);
        EXPECT_NE(scene.trigger, 0u) << n;
    }
    const ScopeMeterRecord& record = app.Document().MeterRecord(0);
    ASSERT_TRUE(record.visible);
    const double rmsMv = AppState::dbuReference * 1000 / std::sqrt(2.0);
    std::cout << "scope meters through JACK: " << record.rmsMv << " mV rms, " << record.peakMv
              << " mV peak\n";
    EXPECT_NEAR(20 * std::log10(record.rmsMv / rmsMv), 0.0, 0.1);
    EXPECT_NEAR(20 * std::log10(record.peakMv / (rmsMv * std::sqrt(2.0))), 0.0, 0.1);
    EXPECT_EQ(capture.DroppedBlocks(), 0u);
    app.Commands().Invoke(cmd::GeneratorToggle);
    EXPECT_FALSE(app.Engine().IsInputStreamActive());
}

TEST(JackEndToEndTest, ADriverMeasuresAsOnTheSimulatedJig) {
    if (!JigHolds("woofer-6.5")) {
        GTEST_SKIP() << "needs the JACK server and kivo-virtual-jig with woofer-6.5.json";
    }
    JackBench bench;
    ASSERT_TRUE(bench.ui.Messages().empty()) << bench.ui.Messages().front().text;
    bench.app->Commands().Invoke(cmd::FreeAirParameters);
    ASSERT_TRUE(
        bench.loop.RunUntil([&] { return !bench.app->IsBusy(); }, SweepDeadline(*bench.app)));
    ASSERT_TRUE(bench.ui.Messages().empty()) << bench.ui.Messages().front().text;
    const DriverParameters jack = bench.app->Document().Workbench().Parameters();

    // The same preset on the simulated jig, in lockstep.
    test::TempDir dir;
    ScriptedUiHost ui;
    VirtualEventLoop loop;
    CApp simulated(
        ui, loop, dir / "kivo-la.ini",
        test::LockstepSimulation(loop, sim::LoadPreset(KIVO_PRESET_DIR "/woofer-6.5.json")));
    simulated.InitInstance();
    simulated.Commands().Invoke(cmd::FreeAirParameters);
    ASSERT_TRUE(loop.RunUntil([&] { return !simulated.IsBusy(); }, SweepDeadline(simulated)));
    const DriverParameters sim = simulated.Document().Workbench().Parameters();

    const std::pair<double, double> values[] = {{jack.Fs, sim.Fs},     {jack.Re, sim.Re},
                                                {jack.Zmax, sim.Zmax}, {jack.Qms, sim.Qms},
                                                {jack.Qes, sim.Qes},   {jack.Qts, sim.Qts}};
    for (const auto& [measured, reference] : values) {
        EXPECT_NEAR(measured / reference, 1.0, 0.01) << measured << " against " << reference;
    }
    std::cout << "through JACK: Fs " << jack.Fs << " Re " << jack.Re << " Zmax " << jack.Zmax
              << " Qms " << jack.Qms << " Qes " << jack.Qes << " Qts " << jack.Qts << '\n';
}

} // namespace
} // namespace kivo
