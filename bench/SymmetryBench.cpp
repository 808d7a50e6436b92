// The end of a 19-sweep Symmetry test: excursion integration, the eleven resampled curves and
// the limit search, from the sweeps' parameters.
#include "measure/SymmetryAnalysis.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace kivo::symmetry;

// A driver whose force factor and compliance fall with the DC current, Re rising with heat.
SymmetrySeries NineteenSweeps() {
    SymmetrySeries series;
    for (int m = -9; m <= 9; ++m) {
        SymmetrySweep s;
        s.Ivc = 0.25 * m;
        s.Re = 6 + 0.01 * std::abs(m);
        s.Vvc = s.Re * s.Ivc;
        const double i = std::fabs(s.Ivc);
        s.BL = 8 / (1 + i * i / 4);
        s.Cms = 1e-3 / (1 + i * i / 8);
        s.Kms = 1 / s.Cms;
        s.Fs = 50 * (1 + 0.01 * i);
        s.Le1k = 0.5 - 0.02 * s.Ivc;
        s.Qts = 0.4;
        s.Qes = 0.45;
        s.Qms = 4;
        s.Vas = 20;
        s.SPL = 88;
        s.n0 = 0.3;
        series.memories.push_back(s);
    }
    return series;
}

void BM_SymmetryAnalysis(benchmark::State& state) {
    const SymmetrySeries series = NineteenSweeps();
    for (auto _ : state) {
        benchmark::DoNotOptimize(AnalyseFinishedSeries(series, {130.0, 0.625}));
    }
}

} // namespace

BENCHMARK(BM_SymmetryAnalysis)->Unit(benchmark::kMicrosecond);
