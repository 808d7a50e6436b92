// The impedance computation of one 131072-point sweep, the smoother as its definition reads,
// the parameter extraction (classic and model fit) of one curve, and the completion of a
// free-air measurement from the last block to "Ready".
#include "app/CApp.h"
#include "audio/AudioEngine.h"
#include "dsp/ImpedanceComputation.h"
#include "dsp/RealFft.h"
#include "measure/ClassicParameters.h"
#include "measure/ImpedanceModelFit.h"
#include "measure/ImpedanceSweep.h"
#include "platform/ScriptedUiHost.h"
#include "platform/VirtualEventLoop.h"
#include "sim/DriverModel.h"
#include "sim/Preset.h"
#include "state/CommandIds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

namespace {

// A captured logarithmic sweep from 1 Hz to 22 kHz over the analysis window: channel B the
// sweep, channel A a scaled, slightly delayed copy, as a resistor on the jig gives them.
struct Capture {
    std::vector<double> a = std::vector<double>(1048576, 0.0);
    std::vector<double> b = std::vector<double>(1048576, 0.0);
    Capture() {
        const double duration = 131072 / 44100.0;
        const double octaves = std::log(22000.0);
        const std::size_t start = kivo::ImpedanceComputation::kAnalysisStart;
        for (std::size_t i = 0; i < 131072; ++i) {
            const double t = static_cast<double>(i) / 44100.0;
            const double phase =
                2 * 3.141592653589793 * duration / octaves * std::expm1(t * octaves / duration);
            b[start + i] = 0.05 * std::sin(phase);
            a[start + i] = 0.6 * b[start + i - 3];
        }
    }
};

// The reported time is the computation's alone. On a shared machine the clock rate drifts
// between runs, so each iteration also times two transforms of the same size on the same
// channels, and the counter vs_two_ffts gives the ratio of the two sums.
void BM_ComputeImpedance(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const Capture capture;
    kivo::ImpedanceComputation computation;
    const kivo::ImpedanceSettings settings;
    std::vector<double> curve(4 * 262144, 1e-21);
    std::vector<double> leads(4 * 131072, 0.0);
    std::vector<double> ring(1048576, 0.0);
    std::vector<double> fftA(131072);
    std::vector<double> fftB(131072);
    const kivo::ImpedanceArrays arrays{curve.data(), curve.data() + 262144,
                                       curve.data() + 2 * 262144, curve.data() + 3 * 262144};
    const kivo::ImpedanceArrays leadArrays{leads.data(), leads.data() + 131072,
                                           leads.data() + 2 * 131072, leads.data() + 3 * 131072};
    double computeSeconds = 0.0;
    double fftSeconds = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        computation.Compute(capture.a.data(), capture.b.data(), settings, arrays, leadArrays,
                            ring.data(), ring.size());
        benchmark::DoNotOptimize(computation.PostProcess(settings, arrays, 44100.0 / 131072));
        const auto computed = Clock::now();
        const std::size_t start0 = kivo::ImpedanceComputation::kAnalysisStart;
        std::copy_n(capture.a.begin() + static_cast<long>(start0), fftA.size(), fftA.begin());
        std::copy_n(capture.b.begin() + static_cast<long>(start0), fftB.size(), fftB.begin());
        const auto copied = Clock::now();
        kivo::RealFft(fftA.data(), fftA.size());
        kivo::RealFft(fftB.data(), fftB.size());
        benchmark::DoNotOptimize(fftB.data());
        const auto transformed = Clock::now();
        const double seconds = std::chrono::duration<double>(computed - start).count();
        computeSeconds += seconds;
        fftSeconds += std::chrono::duration<double>(transformed - copied).count();
        state.SetIterationTime(seconds);
    }
    state.counters["vs_two_ffts"] = computeSeconds / fftSeconds;
}

// The fractional-octave smoother of 0.22 octave over 65536 bins, computed window by window.
void BM_LiteralSmoother(benchmark::State& state) {
    std::vector<double> input(65536);
    for (std::size_t k = 0; k < input.size(); ++k) {
        input[k] = 6 + 50 / (1 + std::pow((static_cast<double>(k) * 0.336 - 45) / 8, 2));
    }
    std::vector<double> v(input.size());
    const double r = std::pow(2.0, 0.22 / 2);
    for (auto _ : state) {
        for (std::size_t j = 2; j < input.size(); ++j) {
            const auto low = static_cast<std::size_t>(std::floor(static_cast<double>(j) / r));
            const std::size_t high =
                std::min(static_cast<std::size_t>(std::floor(static_cast<double>(j) * r)) + 1,
                         input.size() - 1);
            double sum = 0;
            for (std::size_t k = low; k <= high; ++k) {
                sum += (input[k] + 200) * (input[k] + 200);
            }
            v[j] = std::sqrt(sum / static_cast<double>(high - low + 1)) - 200;
        }
        benchmark::DoNotOptimize(v.data());
    }
}

// A woofer's curve of 131072 points with a lossy voice coil and 0.1 % noise, as a sweep gives
// it, for the parameter extraction.
struct DriverCurve {
    std::vector<double> magnitude = std::vector<double>(65536, 0.0);
    std::vector<double> resistance = std::vector<double>(65536, 0.0);
    std::vector<double> reactance = std::vector<double>(65536, 0.0);
    std::size_t peakBin = 0;
    DriverCurve() {
        kivo::sim::DriverModelParameters p;
        p.fs = 45.4;
        p.re = 5.6;
        p.qms = 4.1;
        p.qes = 0.43;
        p.semiInductance = true;
        p.kr = 0.0045;
        p.xr = 0.68;
        p.ki = 0.021;
        p.xi = 0.74;
        const kivo::sim::DriverModel model(p);
        std::mt19937 random(1);
        std::normal_distribution<double> noise(0.0, 0.001);
        for (std::size_t k = 1; k < magnitude.size(); ++k) {
            const std::complex<double> z = model.Impedance(static_cast<double>(k) * kBinWidth);
            resistance[k] = z.real() + noise(random) * std::abs(z);
            reactance[k] = z.imag() + noise(random) * std::abs(z);
            magnitude[k] = std::hypot(resistance[k], reactance[k]);
            if (magnitude[k] > magnitude[peakBin] && k < 400) {
                peakBin = k;
            }
        }
    }
    static constexpr double kBinWidth = 44100.0 / 131072;
};

// The least-squares fit of the driver model (both inductance models) from the classic values.
void BM_ModelFit(benchmark::State& state) {
    const DriverCurve curve;
    const kivo::ClassicParameters classic =
        kivo::ExtractClassicParameters({curve.magnitude.data(), curve.resistance.data(),
                                        curve.reactance.data(), 65536, DriverCurve::kBinWidth, 3.0},
                                       curve.peakBin);
    for (auto _ : state) {
        const kivo::ModelFitResult fit = kivo::FitImpedanceModel(
            {curve.resistance.data(), curve.reactance.data(), 65536, DriverCurve::kBinWidth, 3.0,
             15000.0},
            {classic.re, classic.fs, classic.qms, classic.qes, classic.le1k});
        benchmark::DoNotOptimize(fit);
        if (!fit.valid) {
            state.SkipWithError("the fit did not converge");
        }
    }
}

// The classic extraction on the same curve.
void BM_ClassicParameters(benchmark::State& state) {
    const DriverCurve curve;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kivo::ExtractClassicParameters(
            {curve.magnitude.data(), curve.resistance.data(), curve.reactance.data(), 65536,
             DriverCurve::kBinWidth, 3.0},
            curve.peakBin));
    }
}

// The simulated jig in lockstep with loop, its noise seeded for repeatable runs.
kivo::AudioSetup LockstepJig(kivo::VirtualEventLoop& loop) {
    kivo::AudioSetup audio;
    audio.forceSimulation = true;
    audio.lockstep = &loop;
    audio.noiseSeed = 1;
    return audio;
}

// From the moment the 19th block has arrived to "Ready": the acquisition stopped, the
// impedance computed, the free-air parameters extracted.
void BM_SweepCompletion(benchmark::State& state) {
    const std::filesystem::path settings =
        std::filesystem::temp_directory_path() / "kivo-bench-settings.ini";
    kivo::ScriptedUiHost ui;
    kivo::VirtualEventLoop loop;
    kivo::CApp app(ui, loop, settings, LockstepJig(loop));
    app.InitInstance();
    // A jig with its null calibration made: the measurement ends in "Ready".
    app.State().calibration.nullCalibrationJig = kivo::AudioHardware::kSimulatedJigConnection;
    // The completion check is timed by hand below, not run by the loop on the last block.
    loop.SetWakeHandler([] {});
    kivo::AppState& st = app.State();
    for (auto _ : state) {
        state.PauseTiming();
        st.pending.freeAir = true;
        app.Instrument().StartSweepAcquisition();
        loop.RunUntil(
            [&] { return st.stream.sweepBlockCounter.load() > st.stream.sweepBlocksRequired; },
            std::chrono::seconds(10));
        loop.KillTimer(kivo::InstrumentControl::kSweepWatchdogTimer);
        state.ResumeTiming();
        app.Instrument().SweepCompletionCheck();
    }
    if (ui.StatusText() != "Ready") {
        state.SkipWithError("the measurement did not complete");
    }
    std::filesystem::remove(settings);
}

// The capture checks of one free-air sweep of the woofer, in their three parts: what the
// completion adds to the impedance computation (its transforms done untimed, as the
// measurement's own), what the start of a sweep adds to learn what is played, and the analysis
// of the silence before the sweep, which runs while the sweep plays.
void BM_CaptureChecks(benchmark::State& state) {
    const std::filesystem::path settings =
        std::filesystem::temp_directory_path() / "kivo-bench-checks.ini";
    kivo::ScriptedUiHost ui;
    kivo::VirtualEventLoop loop;
    kivo::AudioSetup audio = LockstepJig(loop);
    audio.preset = kivo::sim::LoadPreset(KIVO_PRESET_DIR "/woofer-6.5.json");
    kivo::CApp app(ui, loop, settings, std::move(audio));
    app.InitInstance();
    app.Commands().Execute(kivo::cmd::FreeAirParameters);
    loop.RunUntil([&] { return !app.IsBusy(); }, std::chrono::seconds(10));
    kivo::ImpedanceComputation computation;
    const kivo::ImpedanceSettings impedance = kivo::ImpedanceSettingsFrom(app.State());
    const kivo::InputCapture& capture = app.Engine().Capture();
    computation.Transform(capture.CaptureA(), capture.CaptureB(), impedance);
    kivo::SweepChecks& checks = app.Sweep().Checks();
    app.State().flags.sweepInProgress = true; // as while the sweep plays
    const auto part = state.range(0);
    for (auto _ : state) {
        if (part == 1) {
            checks.OnSweepStarted();
            continue;
        }
        state.PauseTiming();
        checks.OnSweepStarted();
        if (part == 0) {
            checks.OnBlock();
        }
        state.ResumeTiming();
        if (part == 2) {
            checks.OnBlock();
        } else {
            benchmark::DoNotOptimize(checks.Check(computation));
        }
    }
    app.State().flags.sweepInProgress = false;
    std::filesystem::remove(settings);
}

} // namespace

BENCHMARK(BM_CaptureChecks)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeImpedance)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LiteralSmoother)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassicParameters)->Unit(benchmark::kMillisecond);
// Each iteration first simulates a whole sweep untimed, so a few iterations suffice.
BENCHMARK(BM_SweepCompletion)->Unit(benchmark::kMillisecond)->Iterations(3);
