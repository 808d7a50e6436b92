// Every sweep is checked against what was played before anything is made of it: a bench that
// misbehaves is named, its sweep rejected and nothing of it kept; a healthy one passes without a
// word, at any level and on any driver.
#include "audio/AudioEngine.h"
#include "audio/SimulatedAudioHost.h"
#include "sim/DriverModel.h"
#include "sim/Preset.h"
#include "state/Levels.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

#include <random>

namespace kivo {
namespace {

using std::chrono::milliseconds;

// The driver's "device" key and object, without commas on either side; Bench splices it between
// the preset's name and its "jig" object, so every bench in this file measures the same woofer.
constexpr const char* kWoofer = R"("device": {"type": "driver", "Re": 5.6, "Fs": 45.4,
    "Qms": 4.1, "Qes": 0.43, "Le": 0.62, "Mms": 14.2, "pistonDiameter": 130})";

// Each test gets its own headless app, initialised and passed through test::NullCalibrated in the
// constructor, so no case inherits a calibration or a failure from another test.
class SweepChecksTest : public ::testing::Test {
protected:
    SweepChecksTest() {
        h.app->InitInstance();
        // The healthy and marginal cases expect no warning about calibration, and the last test
        // shows that a missing or stale null calibration adds one; these cases rely on this call
        // to avoid it.
        test::NullCalibrated(h.State());
    }

    // The woofer on a jig with the options given (the inside of "jig": {...}).
    void Bench(const std::string& jig) {
        // The preset reads {"name": "bench", <device>, "jig": {<jig>}}; an empty jig argument
        // gives an empty jig object.
        h.app->Simulator().SetPreset(sim::ParsePreset(
            std::string("{\"name\": \"bench\", ") + kWoofer + ", \"jig\": {" + jig + "}}", "test"));
    }

    // A free-air measurement run to its end; the Workbench is marked first, so that a rejected
    // sweep can be seen to leave it.
    void Measure(double levelDbu = -10.0) {
        // Two marks that no real sweep of this woofer leaves in place: bin 1000 at 42 and Fs at
        // 33. A stored sweep overwrites at least one of them, and a rejected sweep leaves both.
        CDocZ& workbench = h.app->Document().Workbench();
        workbench.magnitude[1000] = 42.0;
        workbench.Parameters().Fs = 33.0;
        SetSweepLevel(h.State(), levelDbu);
        // Clears the UI records, so Errors, warnings and status seen afterwards belong to this
        // measurement alone and not to an earlier case in the same loop.
        h.ui.ClearRecords();
        ASSERT_TRUE(h.app->Commands().Invoke(cmd::FreeAirParameters));
        // An ASSERT inside a void helper returns only from the helper, so after a timeout the
        // calling test goes on and fails at its own checks.
        ASSERT_TRUE(h.loop.RunUntil([&] { return !h.app->IsBusy(); }, milliseconds(30000)));
    }

    // True when both marks from Measure survived, that is when the sweep was rejected and nothing
    // was written to the Workbench.
    bool Kept() const {
        const CDocZ& workbench = h.app->Document().Workbench();
        return workbench.magnitude[1000] == 42.0 && workbench.Parameters().Fs == 33.0;
    }
    // The notes of the sweep that is now on the Workbench; a rejected sweep leaves whatever was
    // there before.
    const std::vector<std::string>& Warnings() const {
        return h.app->Document().Workbench().content.quality.warnings;
    }

    test::HeadlessApp h;
};

// Each case adds one fault to a quiet bench (noise 2e-6) and expects an error that holds its
// message, both marks intact and a failure text recorded on the document.
TEST_F(SweepChecksTest, EachFaultOfTheBenchRejectsTheSweepWithItsOwnMessage) {
    struct Case {
        const char* fault;
        const char* jig;
        double levelDbu;
        const char* message;
    };
    // The messages are matched as substrings, so a fragment such as "Channel A read up to" accepts
    // any percentage. Only the clipping case measures at +10 dBu against an input full scale of
    // 1.0; the others use -10 dBu.
    const Case cases[] = {
        {"muted output", R"("noise": 2e-6, "outputVoltsPerUnit": 1e-9)", -10,
         "No sweep reached the jig's input"},
        {"output lead pulled mid-sweep", R"("noise": 2e-6, "faults": {"muteOutputAt": 1.5})", -10,
         "The drive was lost during the sweep (89.6 Hz to 20 kHz"},
        {"inputs swapped", R"("noise": 2e-6, "faults": {"swapInputsAt": 0.3})", -10,
         "The jig's input channels are swapped"},
        {"channel A 50 % hot", R"("noise": 2e-6, "gainMismatch": 0.5)", -10,
         "Channel A read up to 49 % more than channel B"},
        {"channel A drifting", R"("noise": 2e-6, "faults": {"gainDrift": 0.02})", -10,
         "Channel A read up to"},
        {"capture misses the sweep", R"("noise": 2e-6, "latencyFrames": 2000)", -10,
         "No sweep reached the jig's input"},
        {"sweep arrives too late", R"("noise": 2e-6, "latencyFrames": 32000)", -10,
         "The sweep arrived 168 ms later than the jig's round trip allows"},
        {"block dropped", R"("noise": 2e-6, "faults": {"dropBlockAt": 1.0})", -10,
         "Samples were lost during the sweep: the computer paused the audio for 0.19 s"},
        {"block repeated", R"("noise": 2e-6, "faults": {"repeatBlockAt": 1.0})", -10,
         "The audio device delivered the same samples twice"},
        {"computer stalled", R"("noise": 2e-6, "faults": {"stallAt": 1.2, "stallSeconds": 0.1})",
         -10, "the computer paused the audio for 0.19 s"},
        {"callback late", R"("noise": 2e-6, "faults": {"lateAt": 1.0, "lateSeconds": 0.3})", -10,
         "The sweep's samples arrived 0.3 s late"},
        {"inputs clipping", R"("noise": 2e-6, "inputFullScale": 1.0)", 10,
         "The jig's inputs clipped during the sweep"},
        {"mains hum stronger than the sweep", R"("noise": 2e-6, "faults": {"hum": 0.003})", -10,
         "Mains hum at 50 Hz was stronger than the sweep there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Bench(c.jig);
        Measure(c.levelDbu);
        // This stops the test at the first fault that raised no error, because back() on an empty
        // list would be undefined.
        ASSERT_FALSE(h.ui.Errors().empty());
        EXPECT_NE(h.ui.Errors().back().find(c.message), std::string::npos) << h.ui.Errors().back();
        EXPECT_TRUE(Kept()) << "nothing of a rejected sweep is kept";
        EXPECT_FALSE(h.app->Document().workbenchFailure.empty());
    }
}

// A marginal fault still lets the sweep be stored: there is no error, the marks are overwritten,
// and the first warning must show on the status line and in the description after "Sweep check: ".
TEST_F(SweepChecksTest, AMarginalSweepIsKeptAndSaysSoInItsNotesAndStatus) {
    struct Case {
        const char* fault;
        const char* jig;
        const char* warning;
    };
    const Case cases[] = {
        {"weak hum", R"("noise": 2e-6, "faults": {"hum": 0.0002})", "Mains hum at 50 Hz, only"},
        {"DC offset", R"("noise": 2e-6, "faults": {"dcOffset": 3.5})",
         "The inputs carry a DC offset of 5 % of full scale."},
        {"output 6 dB low", R"("noise": 2e-6, "outputVoltsPerUnit": 13.8)",
         "The drive read -6.0 dB off the jig's calibration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Bench(c.jig);
        Measure();
        EXPECT_TRUE(h.ui.Errors().empty());
        EXPECT_FALSE(Kept());
        // Guards the front() calls below against an empty list.
        ASSERT_FALSE(Warnings().empty());
        EXPECT_NE(Warnings().front().find(c.warning), std::string::npos) << Warnings().front();
        EXPECT_NE(h.ui.StatusText().find(Warnings().front()), std::string::npos);
        EXPECT_NE(
            h.app->Document().Workbench().Description().find("Sweep check: " + Warnings().front()),
            std::string::npos);
    }
}

TEST_F(SweepChecksTest, AHealthyJigPassesAtTheLevelsItMeasuresAtAndOnAnyDriver) {
    Bench(R"("noise": 2e-6)");
    // The same healthy bench at -40, -10 and +27 dBu must give no error, no warning and a plain
    // "Ready" status.
    for (const double level : {-40.0, -10.0, 27.0}) {
        Measure(level);
        EXPECT_TRUE(h.ui.Errors().empty()) << level;
        // Google Test evaluates the streamed message only when the check fails, so front() is
        // reached only when there is a warning.
        EXPECT_TRUE(Warnings().empty()) << level << ": " << Warnings().front();
        EXPECT_EQ(h.ui.StatusText(), "Ready");
    }
    // Random drivers with the usual converter noise: no false alarm.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double lowestSnr = 1e9;
    for (int i = 0; i < 50; ++i) {
        sim::DriverModelParameters p;
        // Fs is log-uniform from 20 Hz to 20 x 10^1.3, about 399 Hz; Re spans 3 to 16 ohm, Qms 2
        // to 12, Qes 0.2 to 1.4, Le 0.05 to 1.55 mH and Mms 3 to 103 g.
        p.fs = 20.0 * std::pow(10.0, 1.3 * unit(random));
        p.re = 3.0 + 13.0 * unit(random);
        p.qms = 2.0 + 10.0 * unit(random);
        p.qes = 0.2 + 1.2 * unit(random);
        p.leMilliHenry = 0.05 + 1.5 * unit(random);
        p.mmsGrams = 3 + 100 * unit(random);
        sim::Preset preset;
        preset.device = std::make_unique<sim::DriverModel>(p);
        preset.jig.noiseRms = 2e-6;
        // Seeds 1 to 50 give each driver its own noise.
        preset.jig.noiseSeed = static_cast<std::uint64_t>(i + 1);
        h.app->Simulator().SetPreset(std::move(preset));
        Measure();
        ASSERT_TRUE(h.ui.Errors().empty()) << "driver " << i << ": " << h.ui.Errors().front();
        EXPECT_TRUE(Warnings().empty()) << "driver " << i << ": " << Warnings().front();
        // The lowest band signal to noise over all 50 drivers is only printed, not asserted.
        for (const BandQuality& band : h.app->Document().Workbench().content.quality.bands) {
            lowestSnr = std::min(lowestSnr, band.snrDb);
        }
    }
    std::printf("50 random drivers: the lowest band signal to noise %.1f dB\n", lowestSnr);
}

TEST_F(SweepChecksTest, AMeasurementWithoutTheJigsOwnNullCalibrationSaysSo) {
    // A 1 % channel mismatch on its own must raise no warning: the cases below expect exactly one
    // warning, the calibration one, or none.
    Bench(R"("noise": 2e-6, "gainMismatch": 0.01)");
    struct Case {
        const char* calibratedOn;
        const char* warning;
    };
    const Case cases[] = {
        {"", "No null calibration has been made with this jig"},
        {"alsa CODEC usb 08bb:2901 at 001/005", "was made before this jig was last connected"},
        {"Simulated Jig", nullptr},
    };
    for (const Case& c : cases) {
        // The jig recorded for the null calibration is compared with the bench now connected. An
        // empty name gives the never-calibrated warning, another device's name the stale one, and
        // the simulated jig's own name none.
        h.State().calibration.nullCalibrationJig = c.calibratedOn;
        Measure();
        EXPECT_TRUE(h.ui.Errors().empty());
        if (c.warning == nullptr) {
            EXPECT_TRUE(Warnings().empty()) << Warnings().front();
        } else {
            ASSERT_EQ(Warnings().size(), 1u);
            EXPECT_NE(Warnings().front().find(c.warning), std::string::npos) << Warnings().front();
        }
    }
}

} // namespace
} // namespace kivo
