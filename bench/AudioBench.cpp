// The work of one audio callback: filling an 8192-frame output block with the procedure's
// sweep, and recording an 8192-frame input block into the capture arrays.
#include "audio/InputCapture.h"
#include "audio/SignalGenerator.h"
#include "state/AppState.h"
#include "state/Defaults.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Frames per block in both benchmarks; each timed iteration handles one block, so
// SetItemsProcessed counts frames.
constexpr std::size_t kFrames = 8192;

// The generator is set up as during a sweep: generator on, input running, sweep in progress, sweep
// waveform, and the sweep length taken from the stream's impedance sweep length.
void BM_FillOutputBlock(benchmark::State& state) {
    kivo::AppState app;
    kivo::InitializeMeasurementDefaults(app);
    app.flags.generatorOn = true;
    app.flags.inputRunning = true;
    app.flags.sweepInProgress = true;
    app.generator.waveform = kivo::waveform::Sweep;
    app.generator.sweepLength = app.stream.impedanceSweepLength;
    kivo::SignalGenerator generator(app.flags, app.generator, app.stream, 1);
    generator.BuildSweepTable();
    generator.Arm();
    std::vector<float> out(kFrames);
    for (auto _ : state) {
        // Rewinds before a block would run past 131072: at position 122880 (131072 - 8192) or
        // beyond the check is true, so every timed call fills kFrames frames inside that range.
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
    app.flags.inputRunning = true;
    app.flags.mode = kivo::AnalyzerMode::ImpedanceAnalyzer;
    kivo::InputCapture capture(app.flags, app.stream, app.scope, app.calibration);
    // Two values per frame, all 0.25, for the duplex input of kFrames frames.
    std::vector<float> in(2 * kFrames, 0.25f);
    app.stream.blockCounter = 3;
    for (auto _ : state) {
        // Keeps the capture position below 131072 by wrapping it to zero, so the capture arrays
        // are written again from their start.
        if (app.stream.capturePosition.load() >= 131072) {
            app.stream.capturePosition = 0;
        }
        capture.ProcessDuplexInput(in.data(), kFrames);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<long>(state.iterations() * kFrames));
}

} // namespace

BENCHMARK(BM_FillOutputBlock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptureBlock)->Unit(benchmark::kMicrosecond);
