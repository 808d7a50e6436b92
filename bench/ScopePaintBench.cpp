// The oscilloscope as a live repaint draws it: one input block of 8192 frames of both channels in
// the ring, built into a display list (trigger search, both traces, grid, the meter column and
// the scale readout) and painted on a 1920 x 1080 image. At 2 ms per division the block holds the
// whole trigger search and many screens; at 20 ms per division the screen holds the whole block.
#include "display/qt/ScenePainter.h"
#include "display/scope/ScopeScene.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Text needs a QGuiApplication; the benchmark runs without a display.
void EnsureGuiApplication() {
    static int argc = 1;
    static char name[] = "kivo-bench";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

void BM_PaintScope(benchmark::State& state) {
    EnsureGuiApplication();
    constexpr std::size_t kFrames = 8192;
    std::vector<double> ring(2 * kFrames);
    for (std::size_t k = 0; k < kFrames; ++k) {
        const double phase = 2 * std::numbers::pi * 1000.0 * static_cast<double>(k) / 44100.0;
        ring[2 * k] = 0.43 * std::sin(phase);
        ring[2 * k + 1] = 0.71 * std::sin(phase);
    }
    kivo::ScopeSceneInput input;
    input.clientWidth = 1920;
    input.clientHeight = 1080;
    input.timePerDivision = static_cast<double>(state.range(0));
    input.scopeChannel = 3;
    input.ring = ring.data();
    input.ringLength = ring.size();
    input.ringFill = ring.size();
    input.meters = {true, true, true, true, true};
    input.meterRecords[0] = {547.7, 774.6, 0.0, false, true, true};
    kivo::ScopeScene scene;
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        kivo::BuildScopeScene(input, scene);
        kivo::PaintSceneOnImage(image, scene.scene);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["points"] = static_cast<double>(scene.scene.points.size());
}

} // namespace

BENCHMARK(BM_PaintScope)->ArgName("ms_per_div")->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);
