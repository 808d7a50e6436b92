// The real audio path: PortAudio's JACK host, a JACK server with its dummy driver, and
// kivo-virtual-jig registered as "USB AUDIO  CODEC" with an 8.2-ohm resistor on its leads.
// test.sh starts both and sets KIVO_JACK_E2E=1; without it these tests are skipped.
#include "app/CApp.h"
#include "app/CommandIds.h"
#include "audio/AudioEngine.h"
#include "audio/PortAudioHost.h"
#include "display/pure/RealFft.h"
#include "platform/PosixEventLoop.h"
#include "platform/ScriptedUiHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace kivo {
namespace {

using std::chrono::milliseconds;

bool JackAvailable() {
    const char* flag = std::getenv("KIVO_JACK_E2E");
    return flag != nullptr && std::string(flag) == "1";
}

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
    if (!JackAvailable()) {
        GTEST_SKIP() << "needs the JACK server and kivo-virtual-jig (test.sh starts them)";
    }
    test::TempDir dir;
    ScriptedUiHost ui;
    PosixEventLoop loop;
    AudioSetup setup;
    setup.library = std::make_unique<PortAudioHost>();
    setup.noiseSeed = 1;
    CApp app(ui, loop, dir / "kivo-la.ini", std::move(setup));
    app.InitInstance();
    ASSERT_TRUE(ui.Messages().empty()) << ui.Messages().front().text;
    const AppState& st = app.State();
    ASSERT_TRUE(st.hardwareReady);
    EXPECT_FALSE(st.usingSimulatedJig);
    EXPECT_NE(st.inputDeviceName.find("USB AUDIO"), std::string::npos) << st.inputDeviceName;

    app.Instrument().StartSweepAcquisition();
    ASSERT_EQ(app.Engine().LastError(), 0) << app.Engine().LastErrorText();
    ASSERT_TRUE(loop.RunUntil([&] { return !st.inputRunning.load(); }, milliseconds(10000)))
        << "blocks seen: " << st.sweepBlockCounter.load();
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

} // namespace
} // namespace kivo
