// Building the oscilloscope's display list at 1920 x 1080, both channels: one input block's
// worth on screen (20 ms per division), and the slowest time base, whose screen holds 54 times
// as many samples. Both with a trigger and with a signal that never triggers (the search then
// runs its whole span).
#include "display/scope/ScopeScene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void BM_BuildScopeScene(benchmark::State& state) {
    const double msPerDivision = static_cast<double>(state.range(0));
    const bool triggers = state.range(1) != 0;
    const std::size_t frames = 500000;
    std::vector<double> ring(2 * frames);
    for (std::size_t k = 0; k < frames; ++k) {
        const double t = static_cast<double>(k) / 44100.0;
        ring[2 * k] = triggers ? 0.1 * std::sin(2 * 3.141592653589793 * 440 * t) : 0.0;
        ring[2 * k + 1] = 0.05 * std::sin(2 * 3.141592653589793 * 1000 * t);
    }
    kivo::ScopeSceneInput input;
    input.clientWidth = 1920;
    input.clientHeight = 1080;
    input.timePerDivision = msPerDivision;
    input.scopeChannel = 3;
    input.triggerLeft = true;
    input.autoTrigger = true;
    input.ring = ring.data();
    input.ringLength = ring.size();
    input.ringFill = ring.size();
    input.meters = {true, true, true, true, true};
    kivo::ScopeScene scene;
    for (auto _ : state) {
        kivo::BuildScopeScene(input, scene);
        benchmark::DoNotOptimize(scene.scene.points.data());
    }
}

} // namespace

BENCHMARK(BM_BuildScopeScene)
    ->ArgsProduct({{20, 500}, {1, 0}})
    ->ArgNames({"ms_per_div", "triggers"})
    ->Unit(benchmark::kMicrosecond);
