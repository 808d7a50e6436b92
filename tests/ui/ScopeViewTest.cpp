// The oscilloscope in the window, live on the simulated jig in real time: where a known trace
// lands on the pixels, the restart of the input by a time base, the scope bar, and the scope in
// the three looks with a sine, a square and noise. KIVO_SCREENSHOTS=DIR keeps the pictures.
#include "app/CApp.h"
#include "audio/AudioEngine.h"
#include "display/common/PlotPalette.h"
#include "display/scope/ScopeScales.h"
#include "display/scope/ScopeTexts.h"
#include "sim/Preset.h"
#include "state/CommandIds.h"
#include "support/HeadlessApp.h"
#include "support/TempDir.h"
#include "support/ViewWaits.h"
#include "ui/MainWindow.h"
#include "ui/OscilloscopeBar.h"
#include "ui/PlotView.h"
#include "ui/QtEventLoop.h"
#include "ui/QtUiHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kivo {
namespace {

QColor Colour(Rgb rgb) {
    return {rgb.red, rgb.green, rgb.blue};
}

bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 40 && std::abs(a.green() - b.green()) <= 40 &&
           std::abs(a.blue() - b.blue()) <= 40;
}

// Whether a pixel of the colour lies within reach of (x, y).
bool ColourAround(const QImage& image, int x, int y, QColor colour, int reach) {
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (Near(image.pixelColor(x + dx, y + dy), colour)) {
                return true;
            }
        }
    }
    return false;
}

void KeepScreenshot(const QImage& image, const QString& name) {
    const QByteArray folder = qgetenv("KIVO_SCREENSHOTS");
    if (!folder.isEmpty()) {
        image.save(QString::fromUtf8(folder) + QLatin1Char('/') + name);
    }
}

class ScopeViewTest : public ::testing::Test {
protected:
    explicit ScopeViewTest(sim::Preset preset = sim::DefaultPreset())
        : app(ui, loop, dir / "kivo-la.ini", test::RealTimeSimulation(std::move(preset)))
        , window(app) {
        ui.SetWindow(&window);
        app.InitInstance();
        window.resize(1400, 900);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    ~ScopeViewTest() override {
        if (app.State().flags.generatorOn.load()) {
            app.Commands().Invoke(cmd::GeneratorToggle);
        }
        ui.SetWindow(nullptr);
    }

    bool Invoke(int id) { return app.Commands().Invoke(id); }
    PlotView* view() const { return window.View(); }
    const InputCapture& capture() { return app.Engine().Capture(); }

    // The generator playing a 1 kHz wave at 0 dBu into the scope.
    void StartScope(int wave) {
        ASSERT_TRUE(Invoke(cmd::ModeOscilloscope));
        Invoke(wave);
        app.State().generator.generatorFrequency = 1000.0;
        app.State().generator.generatorLevelDbu = 0.0;
        ASSERT_TRUE(Invoke(cmd::GeneratorToggle));
        ASSERT_TRUE(app.State().flags.inputRunning.load());
        WaitForBlocks(5); // the jig answers three blocks after the generator starts
    }
    // Lets the loop run until the ring has taken n more blocks and the view has painted them.
    void WaitForBlocks(int n) {
        const std::size_t block = 2 * static_cast<std::size_t>(app.State().stream.framesPerBuffer);
        const std::size_t target = capture().RingSamplesWritten() + n * block;
        EXPECT_TRUE(QTest::qWaitFor([&] { return capture().RingSamplesWritten() >= target; },
                                    3000 + 400 * n));
        EXPECT_TRUE(test::RepaintNow(*view()));
    }

    test::TempDir dir;
    QtEventLoop loop;
    QtUiHost ui;
    CApp app;
    MainWindow window;
};

// The right channel alone carries the generator's 1 kHz sine at 0 dBu (0.7746 V peak): at
// 0.5 V per division its peak stands 1.549 divisions above the centre, and a quarter period
// after the trace's first frame the sine is past its rising edge.
TEST_F(ScopeViewTest, ALiveSineLiesWhereItsVoltsAndTimeBasePutIt) {
    StartScope(cmd::WaveSine);
    Invoke(cmd::ScopeRight);
    WaitForBlocks(2);
    const ScopeScene& scene = view()->Scope();
    ASSERT_TRUE(scene.traceDrawn);
    EXPECT_EQ(window.DisplayStatusText().toStdString(), scopetext::StatusWorkbench);
    EXPECT_EQ(window.StatusText().toStdString(), scopetext::ScopeRunning);

    const QImage image = view()->grab().toImage();
    KeepScreenshot(image, QStringLiteral("scope-right-sine.png"));
    const RectF& plot = scene.plot;
    const double height = plot.bottom - plot.top;
    const double centre = plot.top + height / 2;
    const double peak = AppState::dbuReference / 0.5 * height / 8;
    const double framesPerPixel =
        static_cast<double>(scene.samplesPerScreen) / 2.0 / (plot.right - plot.left);
    const double omega = 2 * std::numbers::pi * 1000.0 / 44100.0;
    // The sine's phase at the first frame, from the ring the scene was built from.
    const double* ring = capture().ScopeRing();
    const auto start = static_cast<std::size_t>(scene.traceStart);
    const double units = AppState::dbuReference / 1.0902377;
    const double s0 = ring[start + 1] / units;
    const double phase =
        std::atan2(s0 * std::sin(omega), ring[start + 3] / units - s0 * std::cos(omega));
    const QColor pen = Colour(ScreenPalette(kLightScheme, true, false).Trace(2).colour);
    for (const double at :
         {std::numbers::pi / 2, 3 * std::numbers::pi / 2, 5 * std::numbers::pi / 2}) {
        const double frames = (at - phase) / omega;
        const int x = static_cast<int>(std::lround(plot.left + frames / framesPerPixel));
        const int y = static_cast<int>(std::lround(centre - std::sin(at) * peak));
        EXPECT_TRUE(ColourAround(image, x, y, pen, 3)) << "phase " << at << " at " << x << "," << y;
        // Half way between the centre and the extreme the trace is not at this column.
        const int between = static_cast<int>(std::lround(centre - std::sin(at) * peak / 2));
        EXPECT_FALSE(ColourAround(image, x, between, pen, 2)) << "phase " << at;
    }
}

TEST_F(ScopeViewTest, ATimeBaseRestartsTheInputAndTheFastestHoldsThePictureASecond) {
    StartScope(cmd::WaveSine);
    const StreamState& stream = app.State().stream;
    const auto traceLength = [&](double ms) {
        return ScopeTraceLength(ms, stream.inputRate, 2 * stream.framesPerBuffer,
                                InputCapture::kRingCapacity);
    };
    EXPECT_EQ(capture().TraceLength(), traceLength(2.0));
    const std::size_t written = capture().RingSamplesWritten();
    ASSERT_TRUE(Invoke(32786)); // 100 ms per division
    EXPECT_TRUE(app.State().flags.inputRunning.load());
    EXPECT_TRUE(app.Engine().IsInputStreamActive());
    EXPECT_EQ(capture().TraceLength(), traceLength(100.0));
    EXPECT_LT(capture().RingSamplesWritten(), written); // the ring started again
    EXPECT_TRUE(window.ActionFor(32786)->isChecked());
    EXPECT_TRUE(window.ScopeBar()->ButtonFor(32786)->isChecked());
    EXPECT_FALSE(window.ScopeBar()->ButtonFor(32776)->isChecked());

    ASSERT_TRUE(Invoke(32780)); // 0.05 ms per division: the loop goes on while the picture holds
    EXPECT_EQ(capture().TraceLength(), traceLength(0.05));
    EXPECT_TRUE(app.Scope().Settling());
    const long heldSamples = view()->Scope().samplesPerScreen;
    WaitForBlocks(2);
    EXPECT_TRUE(app.Scope().Settling());
    EXPECT_EQ(view()->Scope().samplesPerScreen, heldSamples);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app.Scope().Settling(); }, 2000));
    ASSERT_TRUE(test::RepaintNow(*view()));
    EXPECT_EQ(view()->Scope().samplesPerScreen, ScopeSamplesPerScreen(0.05, 44100));
    EXPECT_EQ(capture().DroppedBlocks(), 0u);
}

TEST_F(ScopeViewTest, TheBarSetsTheScalesTheTriggerAndTheMeters) {
    ASSERT_TRUE(Invoke(cmd::ModeOscilloscope));
    OscilloscopeBar* bar = window.ScopeBar();
    ASSERT_TRUE(bar->isVisible());
    bar->ButtonFor(32797)->click(); // 1 V per division
    EXPECT_EQ(app.State().scope.scopeVoltsPerDivision, 1.0);
    EXPECT_TRUE(bar->ButtonFor(32797)->isChecked());
    EXPECT_FALSE(bar->ButtonFor(32795)->isChecked());
    bar->ButtonFor(33482)->click(); // 500 ms, only on the bar
    EXPECT_EQ(app.State().scope.scopeTimePerDivision, 500.0);
    bar->ButtonFor(cmd::ScopeTriggerLeft)->click();
    EXPECT_TRUE(app.State().scope.scopeTriggerLeft);
    EXPECT_FALSE(bar->ButtonFor(cmd::ScopeTriggerRight)->isChecked());
    bar->TriggerLevel()->setValue(-100);
    EXPECT_EQ(app.State().scope.triggerLevel, -100);
    bar->AutoTrigger()->click();
    EXPECT_TRUE(app.State().scope.autoTrigger);
    bar->ButtonFor(cmd::MeterLevelDb)->click();
    EXPECT_TRUE(app.State().scope.meterShowDb);
    EXPECT_TRUE(window.ActionFor(cmd::MeterLevelDb)->isChecked());
    // What the core changes, the bar shows.
    Invoke(32792);
    bar->Refresh();
    EXPECT_TRUE(bar->ButtonFor(32792)->isChecked());
    EXPECT_FALSE(bar->ButtonFor(32797)->isChecked());
    Invoke(cmd::ModeImpedance);
    EXPECT_FALSE(bar->isVisible());
}

// Pictures of the scope as a user sees it in each look, with the three kinds of signal; the
// trace, the grid and the meters must be there in every one.
TEST_F(ScopeViewTest, TheScopeInEachLookWithASineASquareAndNoise) {
    StartScope(cmd::WaveSine);
    for (const int meter : {cmd::MeterInputOffset, cmd::MeterLevelMv, cmd::MeterLevelDb,
                            cmd::MeterCrestFactor, cmd::MeterCrestFactorDb}) {
        Invoke(meter);
    }
    app.State().scope.autoTrigger = true; // noise need not pass the window on every screen
    struct Wave {
        int command;
        const char* name;
    };
    for (const Wave& wave : {Wave{cmd::WaveSine, "sine"}, Wave{cmd::WaveSquare, "square"},
                             Wave{cmd::WaveWhiteNoise, "noise"}}) {
        Invoke(wave.command);
        // A meter reading holds 65536 samples: the second one after the change holds this wave
        // alone.
        WaitForBlocks(17);
        for (const int scheme : {cmd::SchemeLight, cmd::SchemeMedium, cmd::SchemeDark}) {
            Invoke(scheme);
            window.UpdateIdle(); // the window takes the look at its idle update
            ASSERT_TRUE(test::RepaintNow(*view()));
            const ScopeScene& scene = view()->Scope();
            EXPECT_TRUE(scene.traceDrawn) << wave.name << " " << scheme;
            EXPECT_EQ(scene.meterSlot, 0) << wave.name;
            EXPECT_GT(scene.meters.rmsMv, 100.0) << wave.name;
            const QImage image = window.grab().toImage();
            KeepScreenshot(image, QStringLiteral("scope-%1-%2.png").arg(wave.name).arg(scheme));
            // The background of the look, away from grid and trace, at the top left.
            const QImage plot = view()->grab().toImage();
            EXPECT_EQ(plot.pixelColor(20, 20), Colour(ColourScheme(scheme).background))
                << wave.name << " " << scheme;
        }
    }
    // The smallest window the program allows: the meters go on in a second column and the bar
    // scrolls.
    window.resize(915, 696);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == QSize(915, 696); }));
    ASSERT_TRUE(test::RepaintNow(*view()));
    EXPECT_TRUE(view()->Scope().traceDrawn);
    KeepScreenshot(window.grab().toImage(), QStringLiteral("scope-smallest.png"));
}

// The null search as the user watches it: the trimmed difference on the scope at 0.1 ms per
// division while the trials run.
class NullOnTheScopeTest : public ScopeViewTest {
protected:
    NullOnTheScopeTest()
        : ScopeViewTest(sim::LoadPreset(KIVO_PRESET_DIR "/open-mismatched.json")) {}
};

TEST_F(NullOnTheScopeTest, TheTrimmedDifferenceIsDrawnWhileTheSearchRuns) {
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Ok)->click();
    });
    ASSERT_TRUE(Invoke(cmd::NullCalibration));
    ASSERT_TRUE(app.State().flags.nullCalibrationRunning);
    EXPECT_TRUE(window.ScopeBar()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.Null().Trials() >= 6; }, 8000));
    ASSERT_TRUE(test::RepaintNow(*view()));
    const ScopeScene& scene = view()->Scope();
    EXPECT_TRUE(scene.traceDrawn);
    EXPECT_EQ(scene.samplesPerScreen, ScopeSamplesPerScreen(0.1, 44100));
    EXPECT_TRUE(window.ScopeBar()->ButtonFor(32779)->isChecked());  // 0.1 ms
    EXPECT_FALSE(window.ScopeBar()->ButtonFor(32779)->isEnabled()); // the search owns it
    KeepScreenshot(window.grab().toImage(), QStringLiteral("scope-null.png"));
    // Escape ends it with the best trial; the message that says so is closed here.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->close();
        }
    });
    closer.start(50);
    QTest::keyPress(&window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app.State().flags.nullCalibrationRunning; }, 3000));
    QTest::keyRelease(&window, Qt::Key_Escape);
}

} // namespace
} // namespace kivo
