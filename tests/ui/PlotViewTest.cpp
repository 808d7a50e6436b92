// The plot on pixels: where a known curve lands, what hidden records and the schemes paint, the
// banded painter against the plain one, the mouse on the view, and images saved from a script
// run in the window. KIVO_SCREENSHOTS=DIR keeps the window's pictures for a look.
#include "ui/PlotView.h"
#include "display/PlotTestRecords.h"
#include "display/common/PlotPalette.h"
#include "display/plot/ImpedancePlotScene.h"
#include "display/qt/PlotImage.h"
#include "display/qt/ScenePainter.h"
#include "support/TempDir.h"
#include "ui/GuiScriptSession.h"
#include "ui/MainWindow.h"
#include "ui/QtEventLoop.h"
#include "ui/QtUiHost.h"

#include "app/CApp.h"
#include "platform/ScriptedUiHost.h"
#include "state/CommandIds.h"
#include "support/HeadlessApp.h"
#include "support/ViewWaits.h"

#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace kivo {
namespace {

// Converts a scheme colour to a QColor so it can be compared with the pixels of a rendered image.
QColor Colour(Rgb rgb) {
    return {rgb.red, rgb.green, rgb.blue};
}

// Whether a pixel near (x, y) has the colour, within a few levels for antialiasing.
bool ColourNear(const QImage& image, int x, int y, QColor colour, int reach = 1) {
    // Only the column at x is searched, from y - reach to y + reach, with at most 6 levels of
    // difference allowed in each channel.
    for (int dy = -reach; dy <= reach; ++dy) {
        const QColor pixel = image.pixelColor(x, y + dy);
        if (std::abs(pixel.red() - colour.red()) <= 6 &&
            std::abs(pixel.green() - colour.green()) <= 6 &&
            std::abs(pixel.blue() - colour.blue()) <= 6) {
            return true;
        }
    }
    return false;
}

void KeepScreenshot(const QImage& image, const char* name) {
    // An image is saved only when KIVO_SCREENSHOTS names a folder, and the name is appended after
    // a slash. Without that folder, nothing is written.
    const QByteArray folder = qgetenv("KIVO_SCREENSHOTS");
    if (!folder.isEmpty()) {
        image.save(QString::fromUtf8(folder) + QLatin1Char('/') + QLatin1String(name));
    }
}

// Renders the impedance plot from m_input without a window. Record 0 is the flat Workbench curve.
// The first TestRecord argument is the ohm level of a curve, as CurveY(8.0) and CurveY(20.0) below
// assume.
class PlotPixelsTest : public ::testing::Test {
protected:
    PlotPixelsTest() { m_input.records[0] = m_workbench.Input(); }

    // The built scene is kept in m_built, so CurveY and the frequency mapping used after a render
    // describe that render.
    QImage Render() {
        m_built = BuildImpedancePlotScene(m_input);
        return RenderSceneImage(m_built.scene);
    }
    // The mapped y is floored to a pixel row; for example, 312.7 gives row 312.
    int CurveY(double ohms) const {
        return static_cast<int>(std::floor(m_built.layout.ohm.Y(ohms)));
    }

    TestRecord m_workbench{8.0, 0.0};
    TestRecord m_memory{20.0, 0.0};
    ImpedancePlotInput m_input = ScreenPlotInput();
    ImpedancePlotScene m_built;
};

TEST_F(PlotPixelsTest, AKnownCurveLiesWhereTheMappingPutsIt) {
    m_input.phaseDisplayMode = 0;
    const QImage image = Render();
    const QColor trace = Colour(ColourScheme(kLightScheme).traces[0]);
    const int y = CurveY(8.0);
    for (const double f : {20.0, 100.0, 1000.0, 10000.0}) {
        const int x = m_built.layout.frequency.Pixel(f);
        EXPECT_TRUE(ColourNear(image, x, y, trace)) << f << " Hz at " << x << "," << y;
        // Twelve pixels above and below, the trace colour must be absent even with a reach of two,
        // so the curve is a thin line on the mapped row and not a band.
        EXPECT_FALSE(ColourNear(image, x, y - 12, trace, 2)) << f << " Hz, above";
        EXPECT_FALSE(ColourNear(image, x, y + 12, trace, 2)) << f << " Hz, below";
    }
}

TEST_F(PlotPixelsTest, AHiddenMemoryPaintsNothing) {
    m_input.phaseDisplayMode = 0;
    m_input.records[1] = m_memory.Input(false);
    // The memory's pen number is one above its index in the scheme's traces.
    const QColor memoryPen = Colour(ColourScheme(kLightScheme).traces[RecordTracePen(1) - 1]);
    const QImage hidden = Render();
    const int y = CurveY(20.0);
    const int x = m_built.layout.frequency.Pixel(300.0);
    // The wider reach of three keeps a slightly shifted line from slipping past the check.
    EXPECT_FALSE(ColourNear(hidden, x, y, memoryPen, 3));

    // Only the visibility changes, so the same pixel must now carry the memory pen.
    m_input.records[1].visible = true;
    EXPECT_TRUE(ColourNear(Render(), x, y, memoryPen));
}

TEST_F(PlotPixelsTest, TheDarkSchemePaintsItsBackgroundAndTraces) {
    m_input.colorScheme = kDarkScheme;
    m_input.phaseDisplayMode = 0;
    const QImage image = Render();
    const SchemeColours& dark = ColourScheme(kDarkScheme);
    const int x = m_built.layout.frequency.Pixel(300.0) + 3; // between grid lines
    // Forty pixels above the curve and away from grid lines, the pixel must equal the background
    // exactly.
    EXPECT_EQ(image.pixelColor(x, CurveY(8.0) - 40), Colour(dark.background));
    EXPECT_TRUE(ColourNear(image, x, CurveY(8.0), Colour(dark.traces[0])));
    EXPECT_EQ(Colour(dark.traces[0]), QColor(100, 100, 255));
}

// The image painted in bands must equal, pixel for pixel, the one painted by a single ScenePainter
// on a white image of the same size and format.
TEST_F(PlotPixelsTest, BandsPaintWhatOneThreadPaints) {
    m_input.records[1] = m_memory.Input();
    m_input.realImaginaryShown = true;
    m_input.clientWidth = 1600;
    m_input.clientHeight = 1000;
    const ImpedancePlotScene built = BuildImpedancePlotScene(m_input);
    QImage single(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    single.fill(Qt::white);
    QPainter painter(&single);
    ScenePainter().Paint(painter, built.scene);
    painter.end();
    // The pool's own count, and counts of bands that do not divide the rows, on any machine.
    for (const int bands : {0, 2, 7}) {
        QImage banded(single.size(), single.format());
        banded.fill(Qt::white);
        PaintSceneOnImage(banded, built.scene, 0, ScenePainter::kEnd, bands);
        // QImage equality compares every pixel, so any seam at a band edge fails the test.
        EXPECT_TRUE(banded == single) << bands << " bands";
    }
}

TEST(PlotImageTest, SavesPngAndSvgAndRefusesOtherNames) {
    test::TempDir dir;
    const TestRecord workbench(8.0, 0.3);
    ImpedancePlotInput input = ScreenPlotInput();
    input.records[0] = workbench.Input();
    const PlotScene scene = BuildImpedancePlotScene(input).scene;
    ScriptedUiHost ui;

    // SavePlotImage returns an error text on refusal and nothing on success, so success is
    // asserted as false.
    ASSERT_FALSE(SavePlotImage(scene, dir / "plot.png", ui));
    const QImage png(QString::fromStdString((dir / "plot.png").string()));
    EXPECT_EQ(png.size(), QSize(915, 600));

    // The upper-case extension is accepted as well, so the extension check ignores case.
    ASSERT_FALSE(SavePlotImage(scene, dir / "plot.SVG", ui));
    QSvgRenderer svg(QString::fromStdString((dir / "plot.SVG").string()));
    EXPECT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, 915, 600));

    const std::optional<std::string> refused = SavePlotImage(scene, dir / "plot.jpg", ui);
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, "A plot image is saved as .png or .svg: plot.jpg");
    // A refused name leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "plot.jpg"));
}

// The window with a constant 8-ohm Workbench curve, as a resistor leaves it.
class PlotViewTest : public ::testing::Test {
protected:
    // Every bin is set to 8 ohms with zero phase and the record is made used and visible. The
    // window is then given a fixed size and painted once, so Scene().layout exists before any test
    // reads it.
    PlotViewTest()
        : app(ui, loop, dir / "kivo-la.ini", test::RealTimeSimulation())
        , window(app) {
        ui.SetWindow(&window);
        app.InitInstance();
        CDocZ& workbench = app.Document().Workbench();
        for (std::size_t k = 0; k < workbench.BinCount(); ++k) {
            workbench.magnitude[k] = 8.0;
            workbench.phase[k] = 0.0;
        }
        workbench.used = true;
        workbench.visible = true;
        app.State().display.phaseDisplayMode = 0;
        window.resize(1200, 800);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(test::RepaintNow(*view()));
    }
    ~PlotViewTest() override { ui.SetWindow(nullptr); }

    PlotView* view() const { return window.View(); }
    // The point lies four pixels below the 8-ohm row at the given frequency, so the clicks rely on
    // landing near the curve rather than exactly on it.
    QPoint CurvePoint(double f) const {
        const ImpedancePlotLayout& layout = view()->Scene().layout;
        return {layout.frequency.Pixel(f), static_cast<int>(std::lround(layout.ohm.Y(8.0))) + 4};
    }
    const RecordContent& workbench() { return app.Document().Workbench().content; }

    test::TempDir dir;
    QtEventLoop loop;
    QtUiHost ui;
    CApp app;
    MainWindow window;
};

TEST_F(PlotViewTest, AClickPlacesTheMarkerAndTheReadoutAndASecondOneRemovesIt) {
    QTest::mouseClick(view(), Qt::LeftButton, {}, CurvePoint(200.0));
    ASSERT_TRUE(workbench().markerPresent);
    EXPECT_NEAR(workbench().markerFrequency, 200.0, 6.0);
    // Every bin holds 8, so the marker's magnitude is exactly 8 wherever it lands.
    EXPECT_DOUBLE_EQ(workbench().markerMagnitude, 8.0);
    EXPECT_EQ(app.View().cursorSlot, 0);
    ASSERT_TRUE(test::RepaintNow(*view()));
    bool readout = false;
    // The readout is looked for among the text primitives of the repainted scene, not in the
    // image's pixels.
    for (const ScenePrimitive& primitive : view()->Scene().scene.primitives) {
        if (const auto* text = std::get_if<TextPrimitive>(&primitive)) {
            readout = readout || text->text == "8 Ohms";
        }
    }
    EXPECT_TRUE(readout);
    KeepScreenshot(window.grab().toImage(), "window-cursor.png");

    // The same column again takes the marker away; far above every curve clears them all.
    QTest::mouseClick(view(), Qt::LeftButton, {}, CurvePoint(200.0));
    EXPECT_FALSE(workbench().markerPresent);
    QTest::mouseClick(view(), Qt::LeftButton, {}, CurvePoint(500.0));
    ASSERT_TRUE(workbench().markerPresent);
    QTest::mouseClick(view(), Qt::LeftButton, {}, {CurvePoint(500.0).x(), 5});
    EXPECT_FALSE(workbench().markerPresent);
    // With no marker left, no cursor slot is selected.
    EXPECT_EQ(app.View().cursorSlot, ViewState::kNoCursorSlot);
}

TEST_F(PlotViewTest, WithCtrlHeldTheMarkerFollowsThePointer) {
    QTest::mouseClick(view(), Qt::LeftButton, {}, CurvePoint(100.0));
    ASSERT_TRUE(workbench().markerPresent);
    // QTest::mouseMove takes no modifiers, so the move with Ctrl held is sent below as a
    // hand-built event.
    QTest::mouseMove(view(), CurvePoint(1000.0));
    EXPECT_NEAR(workbench().markerFrequency, 100.0, 3.0); // without Ctrl nothing moves
    QMouseEvent move(QEvent::MouseMove, CurvePoint(1000.0), view()->mapToGlobal(CurvePoint(1000.0)),
                     Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(view(), &move);
    // The tolerance grows with the frequency: 30 Hz at 1000 Hz, against 3 Hz at 100 Hz.
    EXPECT_NEAR(workbench().markerFrequency, 1000.0, 30.0);
    EXPECT_TRUE(workbench().markerPresent);
}

TEST_F(PlotViewTest, TheWheelZoomsAroundThePointerAndADoubleClickGoesBack) {
    const QPoint at = CurvePoint(1000.0) - QPoint(0, 200); // away from the curve
    // A delta of 240 is two standard wheel steps of 120.
    QWheelEvent wheel(at, view()->mapToGlobal(at), {}, QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view(), &wheel);
    ASSERT_TRUE(view()->Zoom());
    ASSERT_TRUE(test::RepaintNow(*view()));
    const ImpedancePlotLayout& layout = view()->Scene().layout;
    // The unzoomed range of 5 to 20000 Hz spans a ratio of 4000; after the zoom, the log of the
    // span is that log divided by 1.5625.
    EXPECT_NEAR(std::log(layout.fHigh / layout.fLow), std::log(4000.0) / 1.5625, 1e-9);
    // The point under the pointer keeps its frequency, so the zoom is centred on the pointer and
    // not on the middle of the plot.
    EXPECT_NEAR(layout.frequency.Frequency(at.x()), 1000.0, 10.0); // stays under the pointer
    KeepScreenshot(window.grab().toImage(), "window-zoomed.png");

    QTest::mouseDClick(view(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(view()->Zoom());
    ASSERT_TRUE(test::RepaintNow(*view()));
    EXPECT_EQ(view()->Scene().layout.fLow, 5.0);
    EXPECT_EQ(view()->Scene().layout.fHigh, 20000.0);
}

TEST_F(PlotViewTest, StatusPaneAndNotesNameTheRecordOnTop) {
    // Memory 4 gets the Workbench curve, a description and visibility. With the dark scheme on,
    // the status pane must name the memory while both records are shown.
    CDocZ& memory = app.Document().Record(4);
    memory.CopyFrom(app.Document().Workbench(), false);
    memory.used = true;
    memory.visible = true;
    memory.Description() = "Unit 4 before burn-in";
    app.State().display.colorScheme = kDarkScheme;
    view()->Refresh(true);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window.DisplayStatusText() == QLatin1String("Displaying Memory 4"); }, 2000));
    // Once the Workbench is hidden, the notes show the memory's description.
    app.Document().Workbench().visible = false;
    view()->Refresh(true);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window.NotesText() == QLatin1String("Unit 4 before burn-in"); }, 2000));
    KeepScreenshot(window.grab().toImage(), "window-dark.png");
}

// The program's window on the simulated jig, shown.
struct ShownWindow {
    // Builds the same window as the PlotViewTest fixture but leaves it at its default size and
    // paints nothing, for tests that run scripts in it.
    ShownWindow()
        : app(ui, loop, dir / "kivo-la.ini", test::RealTimeSimulation())
        , window(app) {
        ui.SetWindow(&window);
        app.InitInstance();
        window.show();
    }
    ~ShownWindow() { ui.SetWindow(nullptr); }

    test::TempDir dir;
    QtEventLoop loop;
    QtUiHost ui;
    CApp app;
    MainWindow window;
};

// Without a jig, the question start-up asks is the script's to answer: "answer simulate"
// before the first other line starts on the simulated jig, and a script without an answer
// ends at once with the question named instead of waiting for a click.
TEST(GuiScriptTest, StartUpWithoutAJigTakesItsAnswerFromTheScript) {
    struct Case {
        const char* script;
        // status is RunScriptInWindow's expected return; simulated is whether the hardware ends up
        // ready.
        std::optional<int> status;
        bool simulated;
    };
    const Case cases[] = {
        {"# no jig here\nanswer simulate\nprint status\nquit\n", 0, true},
        {"print status\nquit\n", 1, false},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        QtEventLoop loop;
        QtUiHost ui;
        // The empty AudioSetup gives no jig, so start-up asks its question.
        CApp app(ui, loop, dir / "kivo-la.ini", AudioSetup{});
        MainWindow window(app);
        ui.SetWindow(&window);
        window.show();
        std::ofstream(dir / "start.kivo") << c.script;
        EXPECT_EQ(
            RunScriptInWindow(app, ui, window, dir / "start.kivo", [&app] { app.InitInstance(); }),
            c.status)
            << c.script;
        EXPECT_EQ(app.State().hardware.hardwareReady, c.simulated) << c.script;
        ui.SetWindow(nullptr);
    }
}

// A bench script in the window: a real sweep on the simulated jig, the plot saved as PNG, and
// "quit" closing the program once the unsaved question is answered.
TEST(GuiScriptTest, MeasuresSavesThePlotAndQuits) {
    ShownWindow w;
    const std::filesystem::path& dir = w.dir.Path();
    const std::filesystem::path image = dir / "sweep.png";
    // The script loads a preset jig, runs the free-air command, saves the plot, answers no to the
    // unsaved question and quits.
    std::ofstream(dir / "bench.kivo") << "jig " KIVO_PRESET_DIR "/woofer-6.5.json\n"
                                      << "command free-air\n"
                                      << "save-plot-image " << image.string() << "\n"
                                      << "answer no\n"
                                      << "quit\n";
    EXPECT_EQ(RunScriptInWindow(w.app, w.ui, w.window, dir / "bench.kivo"), 0);
    EXPECT_NEAR(w.app.Document().Workbench().Parameters().Fs, 45.4, 1.0);
    const QImage saved(QString::fromStdString(image.string()));
    // The saved image takes the size of the plot view, not a fixed size.
    EXPECT_EQ(saved.size(), w.window.View()->size());
    EXPECT_FALSE(w.window.isVisible());

    // A script without "quit" that fails leaves the window to the user with the error shown.
    w.window.show();
    // This script has no quit and its only line is refused for its .bmp extension.
    std::ofstream(dir / "bad.kivo") << "save-plot-image " << (dir / "plot.bmp").string() << "\n";
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(),
                  "kivo-la: line 1: A plot image is saved as .png or .svg: plot.bmp");
        box->close();
    });
    // The error box is closed by the timer, and the run returns no status.
    EXPECT_EQ(RunScriptInWindow(w.app, w.ui, w.window, dir / "bad.kivo"), std::nullopt);
}

// A script in the window has no one to ask: an image never replaces a file of another kind.
TEST(GuiScriptTest, ImagesDoNotReplaceFilesOfAnotherKind) {
    ShownWindow w;
    const std::filesystem::path& dir = w.dir.Path();
    // Text is written under image names, so the extension does not match what the files hold.
    const std::string notes = "[User Registration]\nName=Ada\n";
    for (const char* name : {"notes.png", "plot.svg"}) {
        std::ofstream(dir / name) << notes;
    }
    std::ofstream(dir / "images.kivo")
        << "save-window-image " << (dir / "notes.png").string() << "\nquit\n";
    std::ofstream(dir / "plot.kivo")
        << "save-plot-image " << (dir / "plot.svg").string() << "\nquit\n";
    for (const char* script : {"images.kivo", "plot.kivo"}) {
        // Each script ends with status 1 instead of replacing the file.
        EXPECT_EQ(RunScriptInWindow(w.app, w.ui, w.window, dir / script), 1) << script;
    }
    for (const char* name : {"notes.png", "plot.svg"}) {
        EXPECT_EQ(test::ReadText(dir / name), notes) << name;
    }
}

// In the window the user is asked before an export replaces a file of another kind.
TEST(ReplaceQuestionTest, TheUsersAnswerDecides) {
    ShownWindow w;
    const std::filesystem::path notes = w.dir / "notes.txt";
    // No is answered first, then Yes, with the notes file rewritten before each round.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        test::WriteText(notes, "my notes\n");
        QString asked;
        QString refused;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            asked = box->text();
            // A refusal follows as an error box.
            QTimer::singleShot(0, [&] {
                if (auto* error = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    refused = error->text();
                    error->close();
                }
            });
            box->button(answer)->click();
        });
        // WriteKivo returns only after the question, and any error box, has been answered.
        const bool written = w.app.Exchange().WriteKivo(notes);
        EXPECT_EQ(written, answer == QMessageBox::Yes);
        EXPECT_TRUE(asked.endsWith(QStringLiteral("Replace it?"))) << asked.toStdString();
        EXPECT_EQ(refused.contains(QStringLiteral("it was left as it was")),
                  answer == QMessageBox::No)
            << refused.toStdString();
        // The file keeps its text only when the answer was No.
        EXPECT_EQ(test::ReadText(notes) == "my notes\n", answer == QMessageBox::No);
    }
}

} // namespace
} // namespace kivo
