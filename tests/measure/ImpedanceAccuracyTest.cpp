// The whole chain against the model: generator, simulated jig and device, capture, impedance
// computation, post-processing and parameter extraction.
#include "audio/AudioEngine.h"
#include "audio/SimulatedAudioHost.h"
#include "dsp/RealFft.h"
#include "measure/ImpedanceSweep.h"
#include "sim/DriverModel.h"
#include "sim/PassiveComponents.h"
#include "sim/Population.h"
#include "sim/Preset.h"
#include "state/SampleRates.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <vector>

namespace kivo {
namespace {

using std::chrono::milliseconds;

// Each test gets a fresh HeadlessApp, initialised in SetUp. Measure fails the test if the command
// is refused, the run exceeds 20 s of loop time, or any message is raised.
class ImpedanceAccuracyTest : public ::testing::Test {
protected:
    void SetUp() override { h.app->InitInstance(); }

    // Runs a command and the loop until no procedure or pending measurement is left.
    void Measure(int command) {
        ASSERT_TRUE(h.app->Commands().Invoke(command));
        ASSERT_TRUE(h.loop.RunUntil([&] { return !h.app->IsBusy(); }, milliseconds(20000)));
        ASSERT_TRUE(h.ui.Messages().empty()) << h.ui.Messages().front().text;
    }

    // Unlike SetPreset, this hands the simulator only a device model.
    void Connect(std::unique_ptr<sim::DeviceModel> device) {
        h.app->Simulator().ConnectDevice(std::move(device));
    }

    test::HeadlessApp h;
};

// The quantisation noise of a 16-bit converter, in captured units (full scale 1).
constexpr double kSixteenBitNoise = 2.0 / 65536 / 3.4641016151377544;

// Each of 1, 8.2 and 100 Ω is measured with and without 16-bit noise. The bins from 5 Hz to 10 kHz
// must stay within 0.2 % of the value and 0.5° of zero phase. Fs must stay 0, since a resistor has
// no resonance, and Re must come within 0.1 %.
TEST_F(ImpedanceAccuracyTest, ResistorsMeasureTheirValueAndNoPhase) {
    for (const double noise : {0.0, kSixteenBitNoise}) {
        for (const double ohms : {1.0, 8.2, 100.0}) {
            sim::Preset preset;
            preset.device = std::make_unique<sim::ResistorModel>(ohms);
            preset.jig.noiseRms = noise;
            h.app->Simulator().SetPreset(std::move(preset));
            Measure(cmd::FreeAirParameters);
            const CDocZ& wb = h.app->Document().Workbench();
            double worstMagnitude = 0;
            double worstPhase = 0;
            for (std::size_t k = 0; k < wb.BinCount(); ++k) {
                // Bin k lies at k × binWidth, so the band limits apply to each bin's frequency.
                const double f = static_cast<double>(k) * wb.binWidth;
                if (f < 5.0 || f > 10000.0) {
                    continue;
                }
                // The default calibration factor of a new settings file is 1.
                worstMagnitude = std::max(worstMagnitude, std::fabs(wb.magnitude[k] / ohms - 1));
                worstPhase = std::max(worstPhase, std::fabs(wb.phase[k]) * 180 / std::numbers::pi);
            }
            std::printf("%g ohm, noise %.1e: |Z| within %.4f %%, phase within %.4f degrees\n", ohms,
                        noise, 100 * worstMagnitude, worstPhase);
            EXPECT_LT(worstMagnitude, 0.002) << ohms;
            EXPECT_LT(worstPhase, 0.5) << ohms;
            EXPECT_EQ(wb.Parameters().Fs, 0.0);
            EXPECT_NEAR(wb.Parameters().Re / ohms, 1.0, 0.001);
        }
    }
}

TEST_F(ImpedanceAccuracyTest, ReactiveDevicesMeasureTheirModelToTheTopOfTheBand) {
    // The shown |Z| against the device's own, up to 20 kHz, where an inductor's and a
    // driver's voice coil rise and a capacitor falls towards its ESR.
    sim::DriverModelParameters woofer;
    woofer.fs = 45.4;
    woofer.re = 5.6;
    woofer.qms = 4.1;
    woofer.qes = 0.43;
    woofer.leMilliHenry = 0.62;
    woofer.mmsGrams = 14.2;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<sim::DeviceModel>()> make;
    };
    const std::vector<Case> cases = {
        {"1 mH inductor", [] { return std::make_unique<sim::InductorModel>(1e-3, 0.3); }},
        {"0.1 mH inductor", [] { return std::make_unique<sim::InductorModel>(1e-4, 0.1); }},
        {"100 uF capacitor", [] { return std::make_unique<sim::CapacitorModel>(100e-6, 0.05); }},
        {"6.5-inch woofer", [&] { return std::make_unique<sim::DriverModel>(woofer); }},
    };
    // Without noise the measurement itself (resistance and reactance, bin by bin); with a
    // 16-bit converter's noise the curve shown, which two passes of 0.22-octave smoothing lift
    // by about 0.6 % where it rises as an inductor's.
    for (const Case& c : cases) {
        // A second instance serves as the reference, because the preset takes ownership of the
        // model it is given; make is called afresh for each noise pass.
        const std::unique_ptr<sim::DeviceModel> truth = c.make();
        std::array<double, 2> worst{};
        for (const double noise : {0.0, kSixteenBitNoise}) {
            sim::Preset preset;
            preset.device = c.make();
            preset.jig.noiseRms = noise;
            h.app->Simulator().SetPreset(std::move(preset));
            Measure(cmd::ImpedanceSweep);
            const CDocZ& wb = h.app->Document().Workbench();
            // Bin 0 is skipped, and only 1 to 20 kHz is compared, where the reactance matters
            // most.
            for (std::size_t k = 1; k < wb.BinCount(); ++k) {
                const double f = static_cast<double>(k) * wb.binWidth;
                if (f < 1000.0 || f > 20000.0) {
                    continue;
                }
                const double truthMagnitude = std::abs(truth->Impedance(f));
                // The noise-free pass rebuilds |Z| from resistance and reactance, which tests the
                // raw measurement. The noisy pass reads the smoothed magnitude actually shown.
                const double value =
                    noise == 0.0 ? std::hypot(wb.resistance[k], wb.reactance[k]) : wb.magnitude[k];
                // worst[0] collects the noise-free error and worst[1] the noisy one, each the
                // largest relative deviation over the band.
                double& w = worst[noise == 0.0 ? 0 : 1];
                w = std::max(w, std::fabs(value / truthMagnitude - 1));
            }
        }
        std::printf("%s from 1 to 20 kHz: measured |Z| within %.3f %%, shown within %.3f %%\n",
                    c.name, 100 * worst[0], 100 * worst[1]);
        EXPECT_LT(worst[0], 0.005) << c.name;
        EXPECT_LT(worst[1], 0.007) << c.name;
    }
}

// At each offered rate the bin width is rate / 131072; at 44100 Hz that is about 0.3365 Hz, so 1
// kHz falls in bin 2972.
TEST_F(ImpedanceAccuracyTest, EachOfferedSampleRateMeasuresAResistorAndADriver) {
    for (const int rate : kMeasurementRates) {
        h.State().stream.inputRate = rate;
        h.State().stream.outputRate = rate;
        Connect(std::make_unique<sim::ResistorModel>(8.2));
        Measure(cmd::ImpedanceSweep);
        const CDocZ& wb = h.app->Document().Workbench();
        EXPECT_DOUBLE_EQ(wb.binWidth, rate / 131072.0);
        for (const double f : {10.0, 100.0, 1000.0, 10000.0}) {
            // Truncating f / binWidth picks the bin at or just below f, and an 8.2 Ω resistor
            // reads the same in any bin.
            const auto k = static_cast<std::size_t>(f / wb.binWidth);
            EXPECT_NEAR(wb.magnitude[k], 8.2, 0.01) << rate << " Hz at " << f;
        }
        sim::DriverModelParameters truth;
        truth.fs = 45.4;
        truth.re = 5.6;
        truth.qms = 4.1;
        truth.qes = 0.43;
        truth.leMilliHenry = 0.62;
        truth.mmsGrams = 14.2;
        Connect(std::make_unique<sim::DriverModel>(truth));
        Measure(cmd::FreeAirParameters);
        const DriverParameters& p = wb.Parameters();
        std::printf("%d Hz: Fs %.3f Re %.4f Qts %.4f\n", rate, p.Fs, p.Re, p.Qts);
        EXPECT_NEAR(p.Fs / truth.fs, 1.0, 0.005) << rate;
        EXPECT_NEAR(p.Re / truth.re, 1.0, 0.005) << rate;
        // The true Qts is Qms·Qes/(Qms + Qes) = 4.1 × 0.43 / 4.53, about 0.389, and it is checked
        // within 2 %.
        EXPECT_NEAR(p.Qts / (truth.qms * truth.qes / (truth.qms + truth.qes)), 1.0, 0.02) << rate;
    }
}

// Driver i of 0 to 19 has Fs spaced logarithmically from 20 Hz (i = 0) to 200 Hz (i = 19). The
// other parameters are scattered by (i × 7), (i × 13), (i × 3) and (i × 11) mod 20. For i = 1: Fs
// ≈ 22.6, Qts 0.60, Re ≈ 11.89, Qms ≈ 3.263, Qes ≈ 0.735, Le ≈ 0.911 mH and Mms 10 g.
sim::DriverModelParameters SyntheticDriver(int i) {
    const double spread = i / 19.0;
    sim::DriverModelParameters p;
    p.fs = 20.0 * std::pow(10.0, spread);
    const double qts = 0.25 + 0.95 * ((i * 7) % 20) / 19.0;
    p.re = 3.0 + 13.0 * ((i * 13) % 20) / 19.0;
    // Keeping Qms at least 3 × Qts leaves Qms − Qts positive, so the Qes derived below is finite
    // and positive.
    p.qms = std::max(2.0 + 8.0 * ((i * 3) % 20) / 19.0, 3 * qts);
    p.qes = qts * p.qms / (p.qms - qts);
    p.leMilliHenry = 0.1 + 1.4 * ((i * 11) % 20) / 19.0;
    p.mmsGrams = 5 + 95 * spread;
    return p;
}

constexpr int kParameterCount = 6;
constexpr const char* kNames[kParameterCount] = {"Fs", "Re", "Zmax", "Qms", "Qes", "Qts"};

// The order matches kNames, which the error messages index by the same position.
std::array<double, kParameterCount> Read(const DriverParameters& p) {
    return {p.Fs, p.Re, p.Zmax, p.Qms, p.Qes, p.Qts};
}

// The capture a perfect jig would deliver for the sweep just played: channel B the output,
// channel A the output filtered by (Z - 2) / (Z + 2) exactly, in the frequency domain over a
// span far longer than the sweep and every response.
void IdealCapture(const sim::DriverModel& model, const AppState& state, const double* sweep,
                  double* captureA, double* captureB) {
    // Filtering over 2^20 points, eight times the 131072-sample sweep, lets every response die out
    // before the circular wrap-around could fold it back.
    const std::size_t m = std::size_t{1} << 20;
    const double channelBPerUnit = 27.55 / 1.0902377;
    std::vector<double> b(m, 0.0);
    for (std::size_t s = 0; s < 131072; ++s) {
        // The generator hands the sound card single-precision samples.
        const auto output = static_cast<float>(1.966 * state.generator.sweepAmplitude * sweep[s]);
        b[s] = channelBPerUnit * output;
    }
    // Channel A starts as a copy of channel B and is filtered in place. The packed spectrum holds
    // bin k's real part at k and its imaginary part at m − k.
    std::vector<double> a = b;
    RealFft(a.data(), m);
    for (std::size_t k = 0; k <= m / 2; ++k) {
        const double f = static_cast<double>(k) * 44100.0 / static_cast<double>(m);
        const std::complex<double> z = model.Impedance(f);
        const std::complex<double> h = (z - 2.0) / (z + 2.0);
        // The DC and Nyquist bins carry only a real part, so only the real part of h scales them.
        if (k == 0 || k == m / 2) {
            a[k] *= h.real();
            continue;
        }
        const std::complex<double> x = std::complex<double>(a[k], a[m - k]) * h;
        a[k] = x.real();
        a[m - k] = x.imag();
    }
    InverseRealFft(a.data(), m);
    // The jig answers 24576 frames late, and the first 24576 captured frames are discarded.
    std::copy(a.begin(), a.begin() + 262144, captureA);
    // Only the first 262144 frames, twice the sweep, are handed on as the capture.
    std::copy(b.begin(), b.begin() + 262144, captureB);
}

// Each of the 20 synthetic drivers is measured through the simulated chain, then its analysis is
// repeated on an ideally filtered capture of the same sweep. The six parameters must agree within
// 0.1 %.
TEST_F(ImpedanceAccuracyTest, SweptDriversMatchTheAnalysisOfAPerfectCapture) {
    // Generator, simulated jig, streams and capture add nothing to what the analysis of an
    // exactly filtered sweep gives.
    double worst = 0;
    for (int i = 0; i < 20; ++i) {
        const sim::DriverModel model(SyntheticDriver(i));
        Connect(model.Clone());
        Measure(cmd::FreeAirParameters);
        const auto swept = Read(h.app->Document().Workbench().Parameters());

        std::vector<double> a(1048576, 0.0);
        std::vector<double> b(1048576, 0.0);
        IdealCapture(model, h.State(), h.app->Engine().Generator().SweepTable(), a.data(),
                     b.data());
        CDocZ& wb = h.app->Document().Workbench();
        const ImpedanceSettings settings = ImpedanceSettingsFrom(h.State());
        ImpedanceComputation computation;
        // All four lead-correction arrays point to one zeroed buffer, so the ideal analysis
        // applies no lead correction.
        std::vector<double> leads(131072, 0.0);
        std::vector<double> ring(1048576, 0.0);
        computation.Compute(a.data(), b.data(), settings, wb.Arrays(),
                            {leads.data(), leads.data(), leads.data(), leads.data()}, ring.data(),
                            ring.size());
        // PostProcess and FreeAir().Compute() overwrite the Workbench's curves and parameters with
        // the ideal result, so they are read only after the swept ones were saved.
        computation.PostProcess(settings, wb.Arrays(), wb.binWidth);
        h.app->FreeAir().Compute();
        const auto ideal = Read(wb.Parameters());
        for (int v = 0; v < kParameterCount; ++v) {
            const double deviation = std::fabs(
                swept[static_cast<std::size_t>(v)] / ideal[static_cast<std::size_t>(v)] - 1);
            worst = std::max(worst, deviation);
            EXPECT_LT(deviation, 1e-3) << "driver " << i << " " << kNames[v];
        }
    }
    std::printf("swept against a perfect capture: worst deviation %.2e\n", worst);
}

// Drivers across the range the instrument meets: woofers (Fs 20 to 90 Hz, Qms 2 to 12),
// full-range drivers (Fs 70 to 250 Hz) and tweeters (Fs 400 to 1600 Hz), some with a lossy
// (semi-)inductance.
std::vector<sim::DriverModelParameters> DriverTable() {
    // The table holds 20 drivers: 16 with a plain inductance, then 4 with a semi-inductance. For
    // those four, Qes is 0.5 below 500 Hz and 1.5 for the 900 Hz unit.
    std::vector<sim::DriverModelParameters> table;
    const auto add = [&](double fs, double re, double qms, double qes, double le) {
        sim::DriverModelParameters p;
        p.fs = fs;
        p.re = re;
        p.qms = qms;
        p.qes = qes;
        p.leMilliHenry = le;
        table.push_back(p);
    };
    add(20, 5.6, 2.0, 0.30, 1.2);
    add(22, 3.4, 12.0, 0.45, 2.0);
    add(28, 6.2, 6.0, 0.38, 1.5);
    add(35, 7.0, 9.0, 0.60, 0.9);
    add(45.4, 5.6, 4.1, 0.43, 0.62);
    add(55, 3.2, 3.0, 0.52, 0.45);
    add(68, 6.4, 7.5, 0.80, 0.30);
    add(90, 5.8, 2.5, 0.95, 0.25);
    add(70, 7.2, 3.5, 0.70, 0.20);
    add(110, 6.8, 4.5, 0.90, 0.15);
    add(160, 3.6, 2.2, 1.10, 0.10);
    add(250, 7.5, 5.0, 1.40, 0.08);
    add(400, 5.2, 1.6, 1.20, 0.05);
    add(700, 4.2, 2.4, 1.60, 0.04);
    add(1000, 3.6, 1.2, 1.80, 0.03);
    add(1600, 6.0, 3.0, 2.50, 0.02);
    for (const double fs : {30.0, 60.0, 130.0, 900.0}) {
        sim::DriverModelParameters p;
        p.fs = fs;
        p.re = 5.8;
        p.qms = 4.0;
        p.qes = fs < 500 ? 0.5 : 1.5;
        p.semiInductance = true;
        p.kr = 0.0045;
        p.xr = 0.68;
        p.ki = 0.021;
        p.xi = 0.74;
        table.push_back(p);
    }
    return table;
}

// These are the model's true values in the order they are compared, with Le1k as the inductance in
// mH at 1 kHz.
struct Truth {
    double fs, re, zmax, qms, qes, qts, le1k;
};

// Zmax is found by scanning 0.8 to 1.25 × Fs in steps of Fs × 1e-5, about 45000 points. For a
// semi-inductance, Le1k = 1000 × Ki × ω^(Xi − 1); with Ki 0.021 and Xi 0.74 at ω = 2π × 1000, that
// is about 2.16 mH.
Truth TruthOf(const sim::DriverModelParameters& p) {
    const sim::DriverModel model(p);
    double zmax = 0.0;
    for (double f = 0.8 * p.fs; f < 1.25 * p.fs; f += p.fs * 1e-5) {
        zmax = std::max(zmax, std::abs(model.Impedance(f)));
    }
    const double omega = 2 * std::numbers::pi * 1000.0;
    const double le1k =
        p.semiInductance ? 1000.0 * p.ki * std::pow(omega, p.xi - 1.0) : p.leMilliHenry;
    return {p.fs, p.re, zmax, p.qms, p.qes, p.qms * p.qes / (p.qms + p.qes), le1k};
}

constexpr int kCompared = 7;
constexpr const char* kComparedNames[kCompared] = {"Fs", "Re", "Zmax", "Qms", "Qes", "Qts", "Le1k"};
// Fs and Re must come within 0.5 %, Zmax within 1 %, the Qs within 2 % and Le1k within 5 %.
constexpr double kTolerance[kCompared] = {0.005, 0.005, 0.01, 0.02, 0.02, 0.02, 0.05};

// Each error is signed and relative: 45.6 Hz measured against 45.4 Hz gives about +0.0044.
std::array<double, kCompared> Errors(const std::array<double, kCompared>& got, const Truth& t) {
    const double truth[kCompared] = {t.fs, t.re, t.zmax, t.qms, t.qes, t.qts, t.le1k};
    std::array<double, kCompared> errors{};
    for (std::size_t v = 0; v < kCompared; ++v) {
        errors[v] = got[v] / truth[v] - 1;
    }
    return errors;
}

void PrintWorst(const char* title, const std::array<double, kCompared>& worst) {
    std::printf("%s, worst:", title);
    for (std::size_t v = 0; v < kCompared; ++v) {
        std::printf(" %s %.3f %%", kComparedNames[v], 100 * worst[v]);
    }
    std::printf("\n");
}

TEST_F(ImpedanceAccuracyTest, TheChainMeasuresDriversAsTheirModelsAre) {
    // Through generator, jig with 16-bit noise, capture and analysis, at two round trips of
    // the jig, the classic parameters and the model fit both against the model's own values.
    std::array<double, kCompared> worstClassic{};
    std::array<double, kCompared> worstFit{};
    const std::vector<sim::DriverModelParameters> drivers = DriverTable();
    for (std::size_t i = 0; i < drivers.size(); ++i) {
        const sim::DriverModelParameters& parameters = drivers[i];
        const Truth truth = TruthOf(parameters);
        // Each driver is run at two jig latencies, 24576 and 26900 frames, so the analysis is
        // tested for independence from the round trip. Seed i + 1 gives each driver its own noise.
        for (const int latency : {24576, 26900}) {
            sim::Preset preset;
            preset.name = "driver";
            preset.device = std::make_unique<sim::DriverModel>(parameters);
            preset.jig.noiseRms = kSixteenBitNoise;
            preset.jig.latencyFrames = latency;
            preset.jig.noiseSeed = i + 1;
            h.app->Simulator().SetPreset(std::move(preset));
            Measure(cmd::FreeAirParameters);
            const CDocZ& wb = h.app->Document().Workbench();
            const DriverParameters& p = wb.Parameters();
            const ModelFitResult& fit = wb.content.fit;
            ASSERT_TRUE(fit.valid) << "driver " << i;
            const auto classic = Errors({p.Fs, p.Re, p.Zmax, p.Qms, p.Qes, p.Qts, p.Le1k}, truth);
            // The fit's Zmax column reuses the classic Zmax, so the fit is never judged on a peak
            // value of its own.
            const auto fitted = Errors({fit.Fs.value, fit.Re.value, p.Zmax, fit.Qms.value,
                                        fit.Qes.value, fit.Qts.value, fit.Le1k.value},
                                       truth);
            for (std::size_t v = 0; v < kCompared; ++v) {
                EXPECT_LT(std::fabs(classic[v]), kTolerance[v])
                    << "driver " << i << " (Fs " << parameters.fs << ") classic "
                    << kComparedNames[v];
                EXPECT_LT(std::fabs(fitted[v]), kTolerance[v])
                    << "driver " << i << " (Fs " << parameters.fs << ") fit " << kComparedNames[v];
                worstClassic[v] = std::max(worstClassic[v], std::fabs(classic[v]));
                worstFit[v] = std::max(worstFit[v], std::fabs(fitted[v]));
            }
            // The curve shown agrees with the parameters: its highest bin is Zmax, as close as
            // the bins allow where the peak is only a few of them wide (Qms 12 at 22 Hz).
            const double peakBins = parameters.fs / parameters.qms / wb.binWidth;
            double peak = 0.0;
            for (std::size_t k = 1; k < wb.BinCount(); ++k) {
                const double f = static_cast<double>(k) * wb.binWidth;
                if (f > 0.8 * p.Fs && f < 1.25 * p.Fs) {
                    peak = std::max(peak, wb.magnitude[k]);
                }
            }
            EXPECT_NEAR(peak / p.Zmax, 1.0, peakBins >= 20 ? 0.005 : 0.015) << "driver " << i;
        }
    }
    PrintWorst("classic parameters against the models", worstClassic);
    PrintWorst("model fit against the models", worstFit);
}

// Twelve noise seeds on one semi-inductance driver check the recovered Xr, Xi, Kr and Ki. The fit
// must choose the semi-inductance model every time, and Kr from both methods must spread by less
// than 5 % across seeds.
TEST_F(ImpedanceAccuracyTest, TheSemiInductanceComesBackAndStaysPutUnderNoise) {
    sim::DriverModelParameters parameters;
    parameters.fs = 38.0;
    parameters.re = 6.1;
    parameters.qms = 5.0;
    parameters.qes = 0.42;
    parameters.semiInductance = true;
    parameters.kr = 0.0045;
    parameters.xr = 0.68;
    parameters.ki = 0.021;
    parameters.xi = 0.74;
    std::vector<double> kr;
    std::vector<double> fitKr;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        sim::Preset preset;
        preset.device = std::make_unique<sim::DriverModel>(parameters);
        preset.jig.noiseRms = kSixteenBitNoise;
        preset.jig.noiseSeed = seed;
        h.app->Simulator().SetPreset(std::move(preset));
        Measure(cmd::FreeAirParameters);
        const DriverParameters& p = h.app->Document().Workbench().Parameters();
        const ModelFitResult& fit = h.app->Document().Workbench().content.fit;
        EXPECT_NEAR(p.Xr, parameters.xr, 0.05) << seed;
        EXPECT_NEAR(p.Xi, parameters.xi, 0.02) << seed;
        EXPECT_NEAR(p.Kr / parameters.kr, 1.0, 0.3) << seed;
        EXPECT_NEAR(p.Ki / parameters.ki, 1.0, 0.1) << seed;
        ASSERT_TRUE(fit.valid && fit.semiInductance) << seed;
        EXPECT_NEAR(fit.Xr.value, parameters.xr, 0.02) << seed;
        EXPECT_NEAR(fit.Xi.value, parameters.xi, 0.01) << seed;
        kr.push_back(p.Kr);
        fitKr.push_back(fit.Kr.value);
    }
    // Spread is (max − min) / min over the seeds, so it assumes every Kr is positive.
    const auto spread = [](const std::vector<double>& v) {
        const auto [low, high] = std::minmax_element(v.begin(), v.end());
        return (*high - *low) / *low;
    };
    std::printf("Kr over 12 noise seeds: classic spread %.2f %%, fit spread %.2f %%\n",
                100 * spread(kr), 100 * spread(fitKr));
    EXPECT_LT(spread(kr), 0.05);
    EXPECT_LT(spread(fitKr), 0.05);
}

TEST_F(ImpedanceAccuracyTest, TheFitSettlesOnEveryDriverPresetAndOnTheRealCurves) {
    for (const auto& entry : std::filesystem::directory_iterator(KIVO_PRESET_DIR)) {
        // A file that loads as a population is skipped, since only single-unit presets are
        // measured here.
        if (sim::Population::Load(entry.path())) {
            continue; // a line of units, whose nominal one the production tests measure
        }
        sim::Preset preset = sim::LoadPreset(entry.path());
        const auto* driver = dynamic_cast<const sim::DriverModel*>(preset.device.get());
        // The presets of a misbehaving bench are for its checks.
        if (driver == nullptr || preset.jig.faults != sim::JigFaults{}) {
            continue;
        }
        h.app->Simulator().SetPreset(std::move(preset));
        Measure(cmd::FreeAirParameters);
        const ModelFitResult& fit = h.app->Document().Workbench().content.fit;
        EXPECT_TRUE(fit.valid) << entry.path();
        EXPECT_LT(fit.rmsRelativeResidual, 0.002) << entry.path();
    }
    for (const char* file :
         {"L16RNX_0g_242_27mV.zma", "L16RNX_8_017g_242_27mV.zma", "L16RNX_16_048g_242_27mV.zma"}) {
        // Importing a curve alone is expected to produce a valid fit on the Workbench, with no
        // sweep run.
        ASSERT_TRUE(h.app->Exchange().ImportFile(std::string(KIVO_DATA_DIR "/real/") + file));
        const CDocZ& wb = h.app->Document().Workbench();
        const ModelFitResult& fit = wb.content.fit;
        ASSERT_TRUE(fit.valid) << file;
        std::printf("%s: classic Re %.3f Fs %.2f Qts %.3f; fit Re %.3f +- %.3f, Fs %.2f +- %.2f, "
                    "Qts %.3f +- %.3f, RMS residual %.1f %%\n",
                    file, wb.Parameters().Re, wb.Parameters().Fs, wb.Parameters().Qts, fit.Re.value,
                    fit.Re.uncertainty, fit.Fs.value, fit.Fs.uncertainty, fit.Qts.value,
                    fit.Qts.uncertainty, 100 * fit.rmsRelativeResidual);
        // Where established fitting tools put this driver's Re.
        EXPECT_GT(fit.Re.value, 5.6) << file;
        EXPECT_LT(fit.Re.value, 6.0) << file;
        EXPECT_LT(fit.rmsRelativeResidual, 0.05) << file;
    }
}

} // namespace
} // namespace kivo
