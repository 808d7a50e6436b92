/*
 * Tests the simulated measurement jig, the driver model and preset parsing against closed-form
 * numbers. A JigModel wraps one device model with JigOptions and a sample rate. Each test Plays
 * mono output, then Captures the same number of frames as interleaved input, with channel A at
 * even indices and channel B at odd ones. DriverModel tests feed Update an OperatingPoint plus the
 * 2 ohm that the comments add to Re, then read offset, temperature rise and Re. Preset tests parse
 * JSON text or preset files and check both the values and the error messages.
 */
#include "sim/JigModel.h"
#include "sim/DriverModel.h"
#include "sim/PassiveComponents.h"
#include "sim/Preset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

namespace kivo::sim {
namespace {

// Every jig here runs at this rate, and MeasureRatio uses it to turn a frame index into time.
constexpr double kRate = 44100.0;

DriverModelParameters Woofer() {
    DriverModelParameters p;
    p.re = 5.6;
    p.fs = 45.0;
    p.qms = 4.2;
    p.qes = 0.42;
    p.leMilliHenry = 0.6;
    p.mmsGrams = 14.0;
    return p;
}

// Drives the jig with a sine long enough to settle and returns A/B as a complex ratio, from a
// Hann-weighted second half so that the mirror frequency does not leak in.
std::complex<double> MeasureRatio(JigModel& jig, double f) {
    // 24 blocks of 4096 frames, 98304 in all; the first 12 blocks are discarded while the device
    // settles.
    const std::size_t frames = 4096;
    const std::size_t total = 4096 * 24;
    std::vector<float> out(frames);
    std::vector<float> in(2 * frames);
    std::complex<double> a(0, 0);
    std::complex<double> b(0, 0);
    for (std::size_t start = 0; start < total; start += frames) {
        for (std::size_t i = 0; i < frames; ++i) {
            out[i] = static_cast<float>(
                0.01 * std::sin(2 * std::numbers::pi * f * static_cast<double>(start + i) / kRate));
        }
        jig.Play(out.data(), frames);
        jig.Capture(in.data(), frames);
        if (start < total / 2) {
            continue; // let the device settle
        }
        for (std::size_t i = 0; i < frames; ++i) {
            const double phase = 2 * std::numbers::pi * f * static_cast<double>(start + i) / kRate;
            // A raised cosine across the second half (twice a Hann window): it starts and ends at
            // zero, so the block edges add no leakage.
            const double window =
                1 - std::cos(2 * std::numbers::pi * static_cast<double>(start + i - total / 2) /
                             static_cast<double>(total / 2));
            // Multiplying by e^(-j·phase) and summing picks out the component at f on each
            // channel.
            const std::complex<double> reference(window * std::cos(phase),
                                                 -window * std::sin(phase));
            a += static_cast<double>(in[2 * i]) * reference;
            b += static_cast<double>(in[2 * i + 1]) * reference;
        }
    }
    // Both channels share the same window and reference, so the drive level and window gain cancel
    // and only A/B remains.
    return a / b;
}

TEST(JigModelTest, ChannelAFollowsTheTransferOfTheDevice) {
    JigModel jig(std::make_unique<DriverModel>(Woofer()), JigOptions{}, kRate);
    for (const double f : {10.0, 45.0, 60.0, 1000.0, 8000.0}) {
        const std::complex<double> measured = MeasureRatio(jig, f);
        const std::complex<double> expected = jig.Transfer(f);
        // The 1e-6 absolute term keeps the check meaningful where the expected transfer is near
        // zero.
        EXPECT_NEAR(std::abs(measured - expected), 0.0, 2e-4 * std::abs(expected) + 1e-6) << f;
    }
}

TEST(JigModelTest, ChannelAFollowsTheDeviceToTheTopOfTheBand) {
    // An inductor rises to the top of the band; what the converters pass there is the device.
    JigModel jig(std::make_unique<InductorModel>(1e-3, 0.1), JigOptions{}, kRate);
    // These reach up to 21 kHz, just under the 22.05 kHz Nyquist limit at this rate.
    for (const double f : {15000.0, 18000.0, 19000.0, 20000.0, 21000.0}) {
        const std::complex<double> measured = MeasureRatio(jig, f);
        const std::complex<double> expected = jig.Transfer(f);
        EXPECT_NEAR(std::abs(measured - expected), 0.0, 1e-4 * std::abs(expected)) << f;
    }
}

// The band-limited answer of both channels to one output sample: where it peaks, and the
// channel's sum (its gain at DC).
struct ImpulseAnswer {
    std::size_t peak = 0;
    double sum = 0.0;
};

// The peak starts at frame 0, and the strict comparison keeps the earliest frame on ties. For an
// impulse, the sum over all frames is the channel's DC gain.
ImpulseAnswer Answer(const std::vector<float>& in, std::size_t channel) {
    ImpulseAnswer answer;
    for (std::size_t frame = 0; 2 * frame < in.size(); ++frame) {
        const double value = in[2 * frame + channel];
        answer.sum += value;
        if (std::fabs(value) > std::fabs(in[2 * answer.peak + channel])) {
            answer.peak = frame;
        }
    }
    return answer;
}

TEST(JigModelTest, AnOutputSampleIsAnsweredAfterTheLatency) {
    JigOptions options;
    options.latencyFrames = 5000;
    options.leadResistance = 0.5;
    JigModel jig(std::make_unique<ResistorModel>(6.0), options, kRate);
    std::vector<float> out(8192, 0.0f);
    // An impulse at frame 100 with 5000 frames of latency should peak at frame 5100.
    out[100] = 0.5f;
    std::vector<float> in(2 * 16384);
    jig.Play(out.data(), 8192);
    // A second block of silence brings playback to 16384 frames, matching the single 16384-frame
    // capture.
    jig.Play(std::vector<float>(8192, 0.0f).data(), 8192);
    jig.Capture(in.data(), 16384);
    const double b = 0.5 * 27.55 / 1.0902377;
    const ImpulseAnswer answerA = Answer(in, 0);
    const ImpulseAnswer answerB = Answer(in, 1);
    EXPECT_EQ(answerB.peak, 5100u);
    EXPECT_EQ(answerA.peak, 5100u);
    EXPECT_NEAR(answerB.sum, b, 1e-4 * b);
    // 6.5 is the 6 ohm resistor plus the 0.5 ohm lead, so A's sum is 4.5/8.5 of B's, about 0.529
    // b.
    EXPECT_NEAR(answerA.sum, b * (6.5 - 2) / (6.5 + 2), 1e-4 * b);
    // Silence up to the converter filter's reach before the answer.
    for (std::size_t frame = 0; frame + 1024 < 5100; ++frame) {
        ASSERT_NEAR(in[2 * frame + 1], 0.0f, 1e-9) << frame;
    }
}

TEST(JigModelTest, GainMismatchAndNoiseReachTheInputs) {
    JigOptions options;
    options.gainMismatch = 0.017;
    options.noiseRms = 1e-3;
    // Zero latency lets the constant 0.1 output reach the inputs at once, so the averaged second
    // half is steady.
    options.latencyFrames = 0;
    JigModel jig(std::make_unique<OpenModel>(), options, kRate);
    std::vector<float> out(65536, 0.1f);
    std::vector<float> in(2 * 65536);
    jig.Play(out.data(), out.size());
    jig.Capture(in.data(), out.size());
    double sumA = 0;
    double sumB = 0;
    double squares = 0;
    for (std::size_t i = 32768; i < 65536; ++i) {
        sumA += in[2 * i];
        sumB += in[2 * i + 1];
        const double deviation = in[2 * i + 1] - 0.1 * 27.55 / 1.0902377;
        squares += deviation * deviation;
    }
    // The device is open, so A/B is only the gain mismatch: 1 + 0.017.
    EXPECT_NEAR(sumA / sumB, 1.017, 1e-4);
    // Noise is the rms deviation of B from its noiseless level over the 32768 averaged frames.
    EXPECT_NEAR(std::sqrt(squares / 32768), 1e-3, 5e-5);
}

TEST(DriverModelTest, ADcOffsetMovesTheConeAndTheResonance) {
    DriverModelParameters p = Woofer();
    // Entry i multiplies x^(i+1), so these add 0.05·x² to the stiffness and −0.02·x² to BL.
    p.kmsPolynomial = {0.0, 0.05}; // stiffens with the square of the excursion
    p.blPolynomial = {0.0, -0.02};
    DriverModel driver(p);
    const auto peakFrequency = [&driver] {
        double best = 0;
        double bestF = 0;
        // The 0.05 Hz step is far finer than the 1 Hz tolerance on the rest peak.
        for (double f = 20; f < 120; f += 0.05) {
            const double z = std::abs(driver.Impedance(f));
            if (z > best) {
                best = z;
                bestF = f;
            }
        }
        return bestF;
    };
    const double restPeak = peakFrequency();
    EXPECT_NEAR(restPeak, 45.0, 1.0);
    EXPECT_TRUE(driver.Update(OperatingPoint{10.0, 0.0, 0.01}, 2.0));
    EXPECT_GT(driver.StaticOffsetMillimetres(), 1.0);
    EXPECT_GT(peakFrequency(), restPeak * 1.05);
    driver.Update(OperatingPoint{-10.0, 0.0, 0.01}, 2.0);
    EXPECT_LT(driver.StaticOffsetMillimetres(), -1.0);
    EXPECT_FALSE(driver.Update(OperatingPoint{-10.0, 0.0, 0.01}, 2.0));
}

TEST(DriverModelTest, DriveHeatsTheVoiceCoil) {
    DriverModelParameters p = Woofer();
    p.thermalResistance = 10.0;
    p.thermalTimeConstant = 5.0;
    DriverModel driver(p);
    // 200 steps of 0.5 s make 100 s, 20 thermal time constants, so the rise has settled.
    for (int step = 0; step < 200; ++step) {
        driver.Update(OperatingPoint{0.0, 10.0, 0.5}, 2.0);
    }
    // 10 V rms over 5.6 + 2 ohm: 9.7 W in the coil, 97 degrees, Re up by 38 %.
    const double share = 5.6 / 7.6;
    // (10/7.6)²·5.6 = 9.7 W times 10 K/W gives 97 K; 0.00393 per kelvin then raises Re by 38%.
    const double rise = 100.0 * share * share / 5.6 * 10.0;
    EXPECT_NEAR(driver.CurrentRe(), 5.6 * (1 + 0.00393 * rise), 1e-3);
}

TEST(DriverModelTest, DcHeatsTheCoilAndRestCoolsIt) {
    DriverModelParameters p = Woofer();
    p.thermalResistance = 3.0;
    p.thermalTimeConstant = 20.0;
    DriverModel driver(p);
    // 15 V DC through 5.6 + 2 ohm for 3 s: 21.8 W towards 65 degrees, 14 % of the way.
    for (int step = 0; step < 300; ++step) {
        driver.Update(OperatingPoint{15.0, 0.0, 0.01}, 2.0);
    }
    const double share = 5.6 / 7.6;
    const double settled = 225.0 * share * share / 5.6 * 3.0;
    const double rise = settled * (1 - std::exp(-3.0 / 20.0));
    EXPECT_NEAR(driver.TemperatureRise(), rise, 0.01 * rise);
    EXPECT_NEAR(driver.CurrentRe(), 5.6 * (1 + 0.00393 * driver.TemperatureRise()), 1e-9);
    // A minute without drive takes it down to e^-3 of that.
    driver.Update(OperatingPoint{0.0, 0.0, 60.0}, 2.0);
    EXPECT_NEAR(driver.TemperatureRise(), rise * std::exp(-3.0), 1e-9);
}

TEST(DriverModelTest, TheStaticOffsetBalancesMotorForceAndSuspension) {
    DriverModelParameters p = Woofer();
    p.blPolynomial = {0.01, -0.006};
    p.kmsPolynomial = {0.0, 0.008};
    const DriverModel driver(p);
    // The suspension's force, the integral of Kms(x), equals BL(x) I at the offset.
    for (const double amperes : {-2.0, -0.5, 0.3, 2.0}) {
        SCOPED_TRACE(amperes);
        const double x = driver.ExcursionForCurrent(amperes);
        // x is in millimetres, hence the division by 1000. The cubic term is the integral of
        // 0.008·x² from the stiffness polynomial.
        const double restoring = driver.Stiffness() * (x + 0.008 * x * x * x / 3) / 1000.0;
        EXPECT_NEAR(restoring, driver.ForceFactorAt(x) * amperes, 1e-9);
        EXPECT_EQ(std::signbit(x), amperes < 0);
    }
    // At x = 2 mm: 0.01·2 = 0.02 and −0.006·4 = −0.024.
    EXPECT_NEAR(driver.ForceFactorAt(2.0), driver.ForceFactor() * (1 + 0.02 - 0.024), 1e-12);
    // 0.008·(−2)² = 0.032; the even term makes stiffness symmetric in the sign of x.
    EXPECT_NEAR(driver.StiffnessAt(-2.0), driver.Stiffness() * (1 + 0.032), 1e-9);
}

TEST(JigModelTest, AnInvertingAmplifierDrivesTheDcTheOtherWay) {
    DriverModelParameters p = Woofer();
    p.thermalResistance = 3.0;
    JigOptions options;
    options.latencyFrames = 0;
    options.outputVoltsPerUnit = 38.96;
    options.invertingOutput = true;
    JigModel jig(std::make_unique<DriverModel>(p), options, kRate);
    // A negative sample of 0.1 full scale puts +3.896 V on the terminals: the cone moves out.
    std::vector<float> out(4096, -0.1f);
    std::vector<float> in(2 * 4096);
    // 20 blocks of 4096 frames is about 1.86 s of drive, enough to heat the coil measurably.
    for (int block = 0; block < 20; ++block) {
        jig.Play(out.data(), out.size());
        jig.Capture(in.data(), out.size());
    }
    const auto& driver = dynamic_cast<const DriverModel&>(jig.Device());
    EXPECT_GT(driver.StaticOffsetMillimetres(), 0.0);
    EXPECT_NEAR(in[1], 0.1 * 38.96 / 1.0902377, 1e-5); // channel B reads the terminals
    const double hot = driver.CurrentRe();
    EXPECT_GT(hot, p.re);
    jig.Rest(120.0);
    // Two minutes of rest must remove at least 99% of the heat rise and return the offset exactly
    // to zero.
    EXPECT_LT(driver.CurrentRe(), p.re + 0.01 * (hot - p.re));
    EXPECT_EQ(driver.StaticOffsetMillimetres(), 0.0);
}

TEST(PresetTest, ReadsDevicesAndRejectsWhatItDoesNotKnow) {
    const Preset woofer = ParsePreset(R"({"name": "w", "device": {"type": "driver", "Re": 5.6,
        "Fs": 45, "Qms": 4.2, "Qes": 0.42, "Le": 0.6, "pistonDiameter": 130},
        "jig": {"noise": 1e-6}})",
                                      "woofer.json");
    EXPECT_EQ(woofer.name, "w");
    // At 0 Hz the driver's impedance is just Re.
    EXPECT_NEAR(std::abs(woofer.device->Impedance(0.0)), 5.6, 1e-12);
    EXPECT_EQ(woofer.jig.noiseRms, 1e-6);
    EXPECT_FALSE(woofer.jig.invertingOutput);

    // The large-signal drivers hang on the jig's DC-coupled inverting amplifier.
    for (const char* name : {"symmetric", "offset", "stiff"}) {
        SCOPED_TRACE(name);
        const Preset preset =
            LoadPreset(std::string(KIVO_PRESET_DIR) + "/largesignal-" + name + ".json");
        EXPECT_TRUE(preset.jig.invertingOutput);
        EXPECT_EQ(preset.jig.outputVoltsPerUnit, 38.96);
        const auto& driver = dynamic_cast<const DriverModel&>(*preset.device);
        EXPECT_GT(driver.Parameters().thermalResistance, 0.0);
        EXPECT_FALSE(driver.Parameters().kmsPolynomial.empty());
    }

    const Preset capacitor =
        ParsePreset(R"({"device": {"type": "capacitor", "C": 100, "ESR": 0.1}})", "c.json");
    // C is read in microfarads: 1/(2π·1000·100e-6) = 1/(2π·0.1), about 1.59 ohm, with a negative
    // imaginary part.
    EXPECT_NEAR(capacitor.device->Impedance(1000.0).imag(), -1.0 / (2 * std::numbers::pi * 0.1),
                1e-9);

    const std::pair<const char*, const char*> broken[] = {
        {"{", "not valid JSON"},
        {R"({"device": {"type": "driver", "Re": 5.6, "Fs": 45, "Qms": 4}})", "\"Qes\" is missing"},
        {R"({"device": {"type": "resistor", "R": 8.2, "Ohms": 3}})", "unknown field \"Ohms\""},
        {R"({"device": {"type": "transistor"}})", "unknown device type"},
        {R"({"device": {"type": "inductor", "L": -1}})", "\"L\" must be above 0"},
        {R"({"device": {"type": "open"}, "jig": {"latencyFrames": 1e9}})", "at most 500000"},
        {R"({"device": {"type": "open"}, "jig": {"outputVoltsPerUnit": 0}})", "must be above 0"},
        {R"({"device": {"type": "open"}, "jig": {"invertingOutput": 1}})", "true or false"},
    };
    // Each broken text must throw a PresetError. ADD_FAILURE records any text that parses. The
    // message must contain the expected fragment and begin with the file name, since rfind from
    // position 0 is a prefix test.
    for (const auto& [json, message] : broken) {
        try {
            ParsePreset(json, "bad.json");
            ADD_FAILURE() << json;
        } catch (const PresetError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
            EXPECT_EQ(std::string(error.what()).rfind("bad.json", 0), 0u);
        }
    }
}

} // namespace
} // namespace kivo::sim
