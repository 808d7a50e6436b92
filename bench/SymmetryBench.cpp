// The end of a 19-sweep Symmetry test from the captured sweeps: for each sweep the impedance
// computation, the free-air parameters and those at its voice-coil voltage, then the excursion
// integration, the resampled curves and the limit search. The sweeps themselves are captured
// once, before the timing, by a whole test on the simulated jig.
#include "app/CApp.h"
#include "audio/AudioEngine.h"
#include "audio/SimulatedAudioHost.h"
#include "measure/ParameterInputs.h"
#include "measure/largesignal/SymmetryAnalysis.h"
#include "platform/ScriptedUiHost.h"
#include "platform/VirtualEventLoop.h"
#include "state/CommandIds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace kivo;

// 131072 analysed frames and the blocks around them.
constexpr std::size_t kCapturedFrames = 19 * 8192;

struct CapturedSweep {
    symmetry::SweepConditions conditions;
    int memory = 0;
    std::vector<double> a;
    std::vector<double> b;
};

// A headless instrument with the symmetric large-signal driver on its simulated jig.
class Instrument {
public:
    Instrument()
        : m_settings(std::filesystem::temp_directory_path() / "kivo-symmetry-bench.ini") {
        AudioSetup audio;
        audio.forceSimulation = true;
        audio.preset = sim::LoadPreset(KIVO_PRESET_DIR "/largesignal-symmetric.json");
        audio.lockstep = &m_loop;
        audio.noiseSeed = 1;
        m_app = std::make_unique<CApp>(m_ui, m_loop, m_settings, std::move(audio));
        m_app->InitInstance();
        CDocZ& workbench = m_app->Document().Workbench();
        inputs::SetPistonDiameter(workbench, 165.0);
        inputs::SetSpecifiedMmd(workbench, m_app->State(), 21.88);
    }
    ~Instrument() { std::filesystem::remove(m_settings); }

    CApp& App() { return *m_app; }

    // Runs a whole test and keeps every sweep's two channels as they were captured.
    std::vector<CapturedSweep> CaptureTest() {
        std::vector<CapturedSweep> sweeps;
        m_app->Commands().Invoke(cmd::SymmetryTest);
        const SymmetryTest& test = m_app->Symmetry();
        int done = 0;
        m_loop.RunUntil(
            [&] {
                const int acquired =
                    test.InProgress() ? test.Run().sweepNumber - 1 : test.Series().Count();
                while (done < acquired) {
                    // The next sweep has not delivered a block yet: the arrays hold this one.
                    ++done;
                    CapturedSweep sweep;
                    sweep.memory = test.Run().plan.MemoryOfSweep(done);
                    const CDoc_LA_Sym& snapshot = m_app->Document().Snapshot(sweep.memory);
                    sweep.conditions.vout = snapshot.Vout;
                    sweep.conditions.sweepNumber = done;
                    const InputCapture& capture = m_app->Engine().Capture();
                    sweep.a.assign(capture.CaptureA(), capture.CaptureA() + kCapturedFrames);
                    sweep.b.assign(capture.CaptureB(), capture.CaptureB() + kCapturedFrames);
                    sweeps.push_back(std::move(sweep));
                }
                return !m_app->IsBusy();
            },
            std::chrono::hours(1));
        return sweeps;
    }

private:
    std::filesystem::path m_settings;
    ScriptedUiHost m_ui;
    VirtualEventLoop m_loop;
    std::unique_ptr<CApp> m_app;
};

void BM_SymmetryAnalysis(benchmark::State& state) {
    Instrument instrument;
    const std::vector<CapturedSweep> sweeps = instrument.CaptureTest();
    if (sweeps.size() != 19) {
        state.SkipWithError("the captured test did not have 19 sweeps");
        return;
    }
    CApp& app = instrument.App();
    InputCapture& capture = app.Engine().Capture();
    const double diameter = app.Document().Workbench().Parameters().pistonDiameter;
    symmetry::SymmetrySeries series;
    series.memories.resize(sweeps.size());
    for (auto _ : state) {
        for (const CapturedSweep& sweep : sweeps) {
            std::copy(sweep.a.begin(), sweep.a.end(), capture.CaptureA());
            std::copy(sweep.b.begin(), sweep.b.end(), capture.CaptureB());
            symmetry::SweepConditions conditions = sweep.conditions;
            app.Symmetry().EvaluateSweep(conditions);
            const DriverParameters& p = app.Document().Workbench().Parameters();
            symmetry::SymmetrySweep& s = series.Memory(sweep.memory);
            s.Vout = conditions.vout;
            s.Vvc = conditions.vvc;
            s.Ivc = conditions.ivc;
            s.Re = p.Re;
            s.Fs = p.Fs;
            s.Qts = p.Qts;
            s.Qes = p.Qes;
            s.Qms = p.Qms;
            s.Le1k = p.Le1k;
            s.Vas = p.Vas;
            s.n0 = p.n0;
            s.SPL = p.SPL;
            s.Cms = p.Cms;
            s.Kms = p.Kms;
            s.BL = p.BL;
        }
        benchmark::DoNotOptimize(symmetry::AnalyseFinishedSeries(series, {diameter, 0.625}));
    }
}

} // namespace

BENCHMARK(BM_SymmetryAnalysis)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
