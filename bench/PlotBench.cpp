// The impedance plot as a repaint draws it: the Workbench and 20 visible memories with phase and
// the Workbench's real and imaginary parts, 131072-point records (65536 bins each), built into a
// display list (the decimation to pixel columns included) and painted on a 1920 x 1080 image;
// and the same records printed as a report page into a PDF document in memory.
#include "display/plot/ImpedancePlotScene.h"
#include "display/qt/ReportPainter.h"
#include "display/qt/ScenePainter.h"
#include "display/report/ReportPage.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <string>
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

// A driver's impedance: Re and Le in series with the motional parallel circuit of its Fs.
struct DriverCurve {
    std::vector<double> magnitude;
    std::vector<double> phase;

    explicit DriverCurve(double fs, std::size_t bins, double binWidth)
        : magnitude(bins)
        , phase(bins) {
        const double re = 6.0;
        const double le = 0.0005;
        const double qms = 4.0;
        const double res = 40.0;
        for (std::size_t k = 0; k < bins; ++k) {
            const double f = std::max(static_cast<double>(k) * binWidth, 0.1);
            const double ratio = f / fs - fs / f;
            const std::complex<double> z = re +
                                           std::complex<double>(0, 2 * 3.141592653589793 * f * le) +
                                           res / std::complex<double>(1.0, qms * ratio);
            magnitude[k] = std::abs(z);
            phase[k] = std::arg(z);
        }
    }
};

// The Workbench and Memory 1 to 20, each a driver of its own Fs, all shown with phase and the
// Workbench's real and imaginary parts on a 1920 x 1080 client area.
struct FullPlot {
    static constexpr std::size_t kBins = 65536;
    static constexpr double kBinWidth = 44100.0 / 131072;

    std::vector<DriverCurve> curves;
    kivo::ImpedancePlotInput input;

    FullPlot() {
        input.clientWidth = 1920;
        input.clientHeight = 1080;
        input.phaseDisplayMode = 1;
        input.realImaginaryShown = true;
        input.boldLines = true;
        curves.reserve(kivo::kImpedanceRecordCount);
        for (int slot = 0; slot < kivo::kImpedanceRecordCount; ++slot) {
            const DriverCurve& curve = curves.emplace_back(20.0 + 4.0 * slot, kBins, kBinWidth);
            kivo::ImpedanceCurveInput& record = input.records[static_cast<std::size_t>(slot)];
            record.used = true;
            record.visible = true;
            record.magnitude = curve.magnitude.data();
            record.phase = curve.phase.data();
            record.binCount = kBins;
            record.binWidth = kBinWidth;
        }
    }
};

// Bold lines (the default) or thin ones.
void BM_PaintImpedancePlot(benchmark::State& state) {
    EnsureGuiApplication();
    FullPlot plot;
    plot.input.boldLines = state.range(0) != 0;
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    kivo::ImpedancePlotScene scene;
    for (auto _ : state) {
        kivo::BuildImpedancePlotScene(plot.input, scene);
        kivo::PaintSceneOnImage(image, scene.scene);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["primitives"] = static_cast<double>(scene.scene.primitives.size());
    state.counters["points"] = static_cast<double>(scene.scene.points.size());
}

// The display list alone, to show what the painting adds.
void BM_BuildImpedancePlotScene(benchmark::State& state) {
    const FullPlot plot;
    kivo::ImpedancePlotScene scene;
    for (auto _ : state) {
        kivo::BuildImpedancePlotScene(plot.input, scene);
        benchmark::DoNotOptimize(scene.scene.points.data());
    }
}

// One report page of all 21 records, portrait on A4: the print-size plot, a legend line per
// record, the title block, composed and written as a PDF document in memory.
void BM_ReportPdf(benchmark::State& state) {
    EnsureGuiApplication();
    FullPlot plot;
    kivo::ReportPageInput input;
    input.plot = kivo::ImpedanceReportPlot(plot.input);
    for (int slot = 0; slot < kivo::kImpedanceRecordCount; ++slot) {
        kivo::ReportRecord& record = input.records.emplace_back();
        record.slot = slot;
        record.parameters.Fs = 20.0 + 4.0 * slot;
        record.parameters.Re = 6.0;
        record.notes = "Unit " + std::to_string(slot + 1);
    }
    const QPageLayout layout = kivo::ReportPdfLayout(kivo::PageOrientation::Portrait);
    kivo::ReportPdfDocument pdf;
    for (auto _ : state) {
        pdf = kivo::ReportPdf(input, layout);
        benchmark::DoNotOptimize(pdf.bytes.constData());
    }
    state.counters["bytes"] = static_cast<double>(pdf.bytes.size());
}

} // namespace

BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PaintImpedancePlot)->ArgName("bold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildImpedancePlotScene)->Unit(benchmark::kMillisecond);
