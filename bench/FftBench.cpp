// The real FFT pair against FFTW's half-complex r2r transforms of the same sizes, in place.
#include "dsp/RealFft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <vector>

namespace {

// A deterministic test signal, sin(0.001 (i² mod 100003)): for example i = 1000 gives 1000000 mod
// 100003 = 99973, so sin(99.973); the values stay within [-1, 1].
std::vector<double> Signal(std::size_t n) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = std::sin(0.001 * static_cast<double>(i * i % 100003));
    }
    return x;
}

void BM_RealFft(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<double> input = Signal(n);
    std::vector<double> x = input;
    for (auto _ : state) {
        state.PauseTiming();
        // The transform works in place, so the input is restored each iteration with the clock
        // paused; only RealFft is timed.
        x = input;
        state.ResumeTiming();
        kivo::RealFft(x.data(), n);
        benchmark::DoNotOptimize(x.data());
    }
}

void BM_InverseRealFft(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<double> input = Signal(n);
    // The inverse starts from the forward transform's output, so it is timed on a spectrum in
    // RealFft's own layout.
    kivo::RealFft(input.data(), n);
    std::vector<double> x = input;
    for (auto _ : state) {
        state.PauseTiming();
        x = input;
        state.ResumeTiming();
        kivo::InverseRealFft(x.data(), n);
        benchmark::DoNotOptimize(x.data());
    }
}

void RunFftw(benchmark::State& state, fftw_r2r_kind kind) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<double> input = Signal(n);
    double* x = fftw_alloc_real(n);
    // FFTW_MEASURE may overwrite x while planning, which is why the input is copied in only inside
    // the loop, after the plan exists.
    fftw_plan plan = fftw_plan_r2r_1d(static_cast<int>(n), x, x, kind, FFTW_MEASURE);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(input.begin(), input.end(), x);
        state.ResumeTiming();
        fftw_execute(plan);
        benchmark::DoNotOptimize(x);
    }
    // The plan is destroyed before the array it was made for is freed.
    fftw_destroy_plan(plan);
    fftw_free(x);
}

void BM_FftwR2hc(benchmark::State& state) {
    RunFftw(state, FFTW_R2HC);
}
void BM_FftwHc2r(benchmark::State& state) {
    RunFftw(state, FFTW_HC2R);
}

} // namespace

// Sizes double from 4096 to 262144, giving seven runs; the other three benchmarks use the same
// sizes.
BENCHMARK(BM_RealFft)->RangeMultiplier(2)->Range(4096, 262144)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InverseRealFft)
    ->RangeMultiplier(2)
    ->Range(4096, 262144)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FftwR2hc)->RangeMultiplier(2)->Range(4096, 262144)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FftwHc2r)->RangeMultiplier(2)->Range(4096, 262144)->Unit(benchmark::kMicrosecond);
