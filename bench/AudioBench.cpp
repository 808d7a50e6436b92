// The work of one audio callback: filling an 8192-frame output block with the procedure's
// sweep, and recording an 8192-frame input block into the capture arrays.
#include "app/MeasurementDefaults.h"
#include "app/state/AppState.h"
#include "audio/InputCapture.h"
#include "audio/SignalGenerator.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr std::size_t kFrames = 8192;

void BM_FillOutputBlock(benchmark::State& state) {
    kivo::AppState app;
    kivo::InitializeMeasurementDefaults(app);
    app.generatorOn = true;
    app.inputRunning = true;
    app.sweepInProgress = true;
    app.waveform = kivo::waveform::Sweep;
    app.sweepLength = app.impedanceSweepLength;
    kivo::SignalGenerator generator(app, 1);
    generator.BuildSweepTable();
    std::vector<float> out(kFrames);
    for (auto _ : state) {
        if (generator.TablePosition() >= 131072 - kFrames) {
            generator.ResetTablePosition();
        }
        generator.FillOutput(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<long>(state.iterations() * kFrames));
}

void BM_CaptureBlock(benchmark::State& state) {
    kivo::AppState app;
    app.inputRunning = true;
    app.mode = kivo::AnalyzerMode::ImpedanceAnalyzer;
    kivo::InputCapture capture(app);
    std::vector<float> in(2 * kFrames, 0.25f);
    app.blockCounter = 3;
    for (auto _ : state) {
        if (app.capturePosition.load() >= 131072) {
            app.capturePosition = 0;
        }
        capture.ProcessDuplexInput(in.data(), kFrames);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<long>(state.iterations() * kFrames));
}

} // namespace

BENCHMARK(BM_FillOutputBlock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptureBlock)->Unit(benchmark::kMicrosecond);
