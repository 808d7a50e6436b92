// The whole chain against the model: generator, simulated jig and device, capture, impedance
// computation, post-processing and parameter extraction.
#include "audio/AudioEngine.h"
#include "audio/SimulatedAudioHost.h"
#include "display/pure/RealFft.h"
#include "measure/ImpedanceSweep.h"
#include "sim/DriverModel.h"
#include "sim/PassiveComponents.h"
#include "state/SampleRates.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>

namespace kivo {
namespace {

using std::chrono::milliseconds;

class ImpedanceAccuracyTest : public ::testing::Test {
protected:
    void SetUp() override { h.app->InitInstance(); }

    // Runs a command and the loop until no procedure or pending measurement is left.
    void Measure(int command) {
        ASSERT_TRUE(h.app->Commands().Invoke(command));
        ASSERT_TRUE(h.loop.RunUntil([&] { return !h.app->IsBusy(); }, milliseconds(20000)));
        ASSERT_TRUE(h.ui.Messages().empty()) << h.ui.Messages().front().text;
    }

    void Connect(std::unique_ptr<sim::DeviceModel> device) {
        h.app->Simulator().ConnectDevice(std::move(device));
    }

    test::HeadlessApp h;
};

TEST_F(ImpedanceAccuracyTest, ResistorsMeasureTheirValueAndNoPhase) {
    for (const double ohms : {1.0, 8.2, 100.0}) {
        Connect(std::make_unique<sim::ResistorModel>(ohms));
        Measure(cmd::ImpedanceSweep);
        const CDocZ& wb = h.app->Document().Workbench();
        double worstMagnitude = 0;
        double worstPhase = 0;
        for (std::size_t k = 0; k < wb.BinCount(); ++k) {
            const double f = static_cast<double>(k) * wb.binWidth;
            if (f < 5.0 || f > 10000.0) {
                continue;
            }
            // The default calibration factor of a new settings file is 1.
            worstMagnitude = std::max(worstMagnitude, std::fabs(wb.magnitude[k] / ohms - 1));
            worstPhase = std::max(worstPhase, std::fabs(wb.phase[k]) * 180 / std::numbers::pi);
        }
        std::printf("%g ohm: |Z| within %.4f %%, phase within %.4f degrees\n", ohms,
                    100 * worstMagnitude, worstPhase);
        EXPECT_LT(worstMagnitude, 0.002) << ohms;
        EXPECT_LT(worstPhase, 0.5) << ohms;
        EXPECT_EQ(wb.Parameters().Fs, 0.0);
    }
}

TEST_F(ImpedanceAccuracyTest, EachOfferedSampleRateMeasuresAResistorAndADriver) {
    for (const int rate : kMeasurementRates) {
        h.State().stream.inputRate = rate;
        h.State().stream.outputRate = rate;
        Connect(std::make_unique<sim::ResistorModel>(8.2));
        Measure(cmd::ImpedanceSweep);
        const CDocZ& wb = h.app->Document().Workbench();
        EXPECT_DOUBLE_EQ(wb.binWidth, rate / 131072.0);
        for (const double f : {10.0, 100.0, 1000.0, 10000.0}) {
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
        EXPECT_NEAR(p.Fs / truth.fs, 1.0, 0.02) << rate;
        EXPECT_NEAR(p.Re / truth.re, 1.0, 0.02) << rate;
        EXPECT_NEAR(p.Qts / (truth.qms * truth.qes / (truth.qms + truth.qes)), 1.0, 0.1) << rate;
    }
}

sim::DriverModelParameters SyntheticDriver(int i) {
    const double spread = i / 19.0;
    sim::DriverModelParameters p;
    p.fs = 20.0 * std::pow(10.0, spread);
    const double qts = 0.25 + 0.95 * ((i * 7) % 20) / 19.0;
    p.re = 3.0 + 13.0 * ((i * 13) % 20) / 19.0;
    p.qms = std::max(2.0 + 8.0 * ((i * 3) % 20) / 19.0, 3 * qts);
    p.qes = qts * p.qms / (p.qms - qts);
    p.leMilliHenry = 0.1 + 1.4 * ((i * 11) % 20) / 19.0;
    p.mmsGrams = 5 + 95 * spread;
    return p;
}

constexpr int kParameterCount = 6;
constexpr const char* kNames[kParameterCount] = {"Fs", "Re", "Zmax", "Qms", "Qes", "Qts"};

std::array<double, kParameterCount> Read(const DriverParameters& p) {
    return {p.Fs, p.Re, p.Zmax, p.Qms, p.Qes, p.Qts};
}

// The capture a perfect jig would deliver for the sweep just played: channel B the output,
// channel A the output filtered by (Z - 2) / (Z + 2) exactly, in the frequency domain over a
// span far longer than the sweep and every response.
void IdealCapture(const sim::DriverModel& model, const AppState& state, const double* sweep,
                  double* captureA, double* captureB) {
    const std::size_t m = std::size_t{1} << 20;
    const double channelBPerUnit = 27.55 / 1.0902377;
    std::vector<double> b(m, 0.0);
    for (std::size_t s = 0; s < 131072; ++s) {
        // The generator hands the sound card single-precision samples.
        const auto output = static_cast<float>(1.966 * state.generator.sweepAmplitude * sweep[s]);
        b[s] = channelBPerUnit * output;
    }
    std::vector<double> a = b;
    RealFft(a.data(), m);
    for (std::size_t k = 0; k <= m / 2; ++k) {
        const double f = static_cast<double>(k) * 44100.0 / static_cast<double>(m);
        const std::complex<double> z = model.Impedance(f);
        const std::complex<double> h = (z - 2.0) / (z + 2.0);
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
    std::copy(b.begin(), b.begin() + 262144, captureB);
}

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
        std::vector<double> leads(131072, 0.0);
        std::vector<double> ring(1048576, 0.0);
        computation.Compute(a.data(), b.data(), settings, wb.Arrays(),
                            {leads.data(), leads.data(), leads.data(), leads.data()}, ring.data(),
                            ring.size());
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

TEST_F(ImpedanceAccuracyTest, SweptDriversAgainstTheirExactCurves) {
    std::array<double, kParameterCount> worstFidelity{};
    std::array<double, kParameterCount> worstTruth{};
    for (int i = 0; i < 20; ++i) {
        const sim::DriverModelParameters parameters = SyntheticDriver(i);
        const sim::DriverModel model(parameters);
        Connect(model.Clone());
        Measure(cmd::FreeAirParameters);
        const auto swept = Read(h.app->Document().Workbench().Parameters());

        // The same post-processing and extraction on the model's own curve.
        CDocZ& wb = h.app->Document().Workbench();
        for (std::size_t k = 0; k < wb.BinCount(); ++k) {
            const std::complex<double> z = model.Impedance(static_cast<double>(k) * wb.binWidth);
            wb.magnitude[k] = std::abs(z);
            wb.phase[k] = std::arg(z);
            wb.resistance[k] = z.real();
            wb.reactance[k] = z.imag();
        }
        ImpedanceComputation computation;
        computation.PostProcess(ImpedanceSettingsFrom(h.State()), wb.Arrays(), wb.binWidth);
        h.app->FreeAir().Compute();
        const auto exact = Read(wb.Parameters());

        const double res = parameters.re * parameters.qms / parameters.qes;
        const double qts = parameters.qes * parameters.qms / (parameters.qes + parameters.qms);
        const std::array<double, kParameterCount> truth = {
            parameters.fs, parameters.re, parameters.re + res, parameters.qms, parameters.qes, qts};
        for (std::size_t v = 0; v < kParameterCount; ++v) {
            worstFidelity[v] = std::max(worstFidelity[v], std::fabs(swept[v] / exact[v] - 1));
            worstTruth[v] = std::max(worstTruth[v], std::fabs(swept[v] / truth[v] - 1));
        }
        // Fs and Zmax come from the resonance, which the sweep resolves fully.
        EXPECT_LT(std::fabs(swept[0] / exact[0] - 1), 0.01) << "driver " << i << " Fs";
        EXPECT_LT(std::fabs(swept[2] / exact[2] - 1), 0.01) << "driver " << i << " Zmax";
        // Re is read at 2.7 to 3.7 Hz, which the sweep reaches while the analysis window fades
        // in; where |Z| changes fast below 5 Hz this biases Re, and Qms, Qes and Qts with it
        // (the perfect-capture test above shows the same numbers).
        for (std::size_t v = 1; v < kParameterCount; ++v) {
            EXPECT_LT(std::fabs(swept[v] / exact[v] - 1), 0.1)
                << "driver " << i << " " << kNames[v];
        }
    }
    std::printf("chain fidelity against the exact curves, worst:");
    for (std::size_t v = 0; v < kParameterCount; ++v) {
        std::printf(" %s %.2f %%", kNames[v], 100 * worstFidelity[v]);
    }
    std::printf("\ndistance to the model's values, worst:");
    for (std::size_t v = 0; v < kParameterCount; ++v) {
        std::printf(" %s %.2f %%", kNames[v], 100 * worstTruth[v]);
    }
    std::printf("\n");
}

} // namespace
} // namespace kivo
