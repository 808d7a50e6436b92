/*
 * Tests the main window over a CApp that keeps its settings file in a temporary directory and
 * starts on the real-time simulated jig. Each test reaches the window through its menu actions,
 * the command-state refresh and mouse input, and then checks the app state, window texts and bars
 * that result. Modal questions block the call that opens them, so a zero-delay timer is queued
 * before that call to read and answer the box from inside its event loop. The two measurement
 * tests build their own app, because they change the preset or the connect prompt before start-up.
 */
#include "ui/MainWindow.h"
#include "state/CommandIds.h"
#include "support/HeadlessApp.h"
#include "support/TempDir.h"
#include "ui/QtEventLoop.h"
#include "ui/QtUiHost.h"
#include "ui/bars/BarWidgets.h"
#include "ui/bars/ParametersBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/CApp.h"

namespace kivo {
namespace {

class MainWindowTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the directory, loop and host exist before the
    // CApp that takes them, and the app exists before the window that takes it. The host is given
    // the window before InitInstance runs, and the window is shown last.
    MainWindowTest()
        : app(ui, loop, dir / "kivo-la.ini", test::RealTimeSimulation())
        , window(app) {
        ui.SetWindow(&window);
        app.InitInstance();
        window.show();
    }
    // A destructor body runs before any member is destroyed, so the host lets go of the window
    // before the window and then the app are torn down in reverse order.
    ~MainWindowTest() override { ui.SetWindow(nullptr); }

    test::TempDir dir;
    QtEventLoop loop;
    QtUiHost ui;
    CApp app;
    MainWindow window;
};

TEST_F(MainWindowTest, TitleNamesTheUntitledProject) {
    EXPECT_EQ(window.windowTitle().toStdString(), "Untitled KIVO LA Project - KIVO LA");
    EXPECT_EQ(window.StatusText().toStdString(), "Using the simulated jig: 8.2-ohm resistor");
    EXPECT_EQ(window.DisplayStatusText().toStdString(), "Showing Workbench");
}

TEST_F(MainWindowTest, MenuItemsFollowTheCommandTable) {
    QAction* impedance = window.ActionFor(cmd::ModeImpedance);
    QAction* scope = window.ActionFor(cmd::ModeOscilloscope);
    ASSERT_NE(impedance, nullptr);
    ASSERT_NE(scope, nullptr);
    EXPECT_TRUE(impedance->isChecked());
    EXPECT_TRUE(impedance->isEnabled());
    EXPECT_EQ(impedance->shortcut().toString().toStdString(), "Ctrl+I");

    // trigger() runs the action's command as a menu click would; the checked mark then moves from
    // the impedance item to the oscilloscope item.
    scope->trigger();
    EXPECT_EQ(app.State().Mode(), AnalyzerMode::Oscilloscope);
    EXPECT_TRUE(scope->isChecked());
    EXPECT_FALSE(impedance->isChecked());
    EXPECT_TRUE(window.IsBarVisible(DialogBar::Generator));

    // The flag is set on the state directly, not through a command, so RefreshCommandStates is
    // needed before the item reflects it. It is cleared again afterwards.
    app.State().flags.inputRunning = true;
    window.RefreshCommandStates();
    EXPECT_FALSE(impedance->isEnabled());
    app.State().flags.inputRunning = false;
}

TEST_F(MainWindowTest, SavingNamesTheWindowAndListsTheFileAmongTheRecentOnes) {
    const std::string path = (dir / "bench.laz").string();
    // SaveTo returns true on success. The title and the recent-file entry below come from the save
    // alone, with no extra call.
    ASSERT_TRUE(app.Project().SaveTo(path));
    EXPECT_EQ(window.windowTitle().toStdString(), "bench.laz - KIVO LA");
    ASSERT_FALSE(window.RecentFiles().Files().isEmpty());
    EXPECT_EQ(window.RecentFiles().Files().constFirst().toStdString(), path);

    // Closing with unsaved changes asks first; Cancel keeps the window open.
    app.Document().modified = true;
    // close() opens the question as a modal box and blocks in its event loop, and the zero-delay
    // timer fires inside that loop. A failed ASSERT there only returns from the lambda.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), "Save changes to bench.laz?");
        box->button(QMessageBox::Cancel)->click();
    });
    // close() returns false because Cancel leaves the close event ignored.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowTest, TheMenuBarHoldsOnlyRegisteredCommands) {
    int items = 0;
    for (QAction* menu : window.menuBar()->actions()) {
        for (QAction* action : menu->menu()->actions()) {
            // Only actions that carry data are counted, and that data is the command id looked up
            // in the command table.
            if (action->data().isValid()) {
                EXPECT_TRUE(app.Commands().Contains(action->data().toInt()));
                ++items;
            }
        }
    }
    // More than five, so an empty or nearly empty menu bar cannot pass the loop vacuously.
    EXPECT_GT(items, 5);
}

TEST_F(MainWindowTest, ADoubleClickOnVasSwitchesItsUnit) {
    DriverParameters& parameters = app.Document().Workbench().Parameters();
    // Both fields hold the same volume, since 56.63 liters is about 2 cubic feet. Whichever unit
    // is shown, the reading is consistent.
    parameters.Vas = 56.63;
    parameters.VasCubicFeet = 2.0;
    // The table is repainted so that it shows the values just set before they are read back.
    window.RepaintView(true);
    EXPECT_EQ(window.Parameters()->ValueText(QStringLiteral("V(as)")).toStdString(),
              "56.63 liters");
    UnitLabel* unit = window.Parameters()->Unit(ParameterUnit::Volume);
    ASSERT_NE(unit, nullptr);
    QTest::mouseDClick(unit, Qt::LeftButton);
    EXPECT_FALSE(app.State().display.metricVolumes);
    EXPECT_EQ(window.Parameters()->ValueText(QStringLiteral("V(as)")).toStdString(), "2 cu ft");
}

// The whole free-air measurement from the menu on the simulated jig in real time: the connect
// prompt answered, the status texts, and the parameters in the Workbench table.
TEST(MainWindowMeasurement, FreeAirParametersFromTheMenu) {
    test::TempDir dir;
    QtEventLoop loop;
    QtUiHost ui;
    AudioSetup audio = test::RealTimeSimulation();
    // The preset loaded from the JSON file replaces the default jig load, so the measured
    // parameters are those of a driver rather than a resistor.
    audio.preset = sim::LoadPreset(KIVO_PRESET_DIR "/woofer-6.5.json");
    CApp app(ui, loop, dir / "kivo-la.ini", std::move(audio));
    MainWindow window(app);
    ui.SetWindow(&window);
    app.InitInstance();
    window.show();
    window.RefreshCommandStates(); // as the idle update does once the jig is found
    // The connect prompt is turned on here, after start-up, so that the menu command stops on it
    // and the timer below can answer it.
    app.State().measurement.skipConnectDialog = false;
    test::NullCalibrated(app.State());

    QString prompt;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        prompt = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    // The prompt is modal, so trigger() returns only after OK is clicked; the measurement is still
    // running then, as the next status check shows.
    window.ActionFor(cmd::FreeAirParameters)->trigger();
    EXPECT_EQ(prompt.toStdString(), "Connect the driver and click OK.");
    EXPECT_EQ(window.StatusText().toStdString(), "Please Wait...test procedure in progress.");
    // qWaitFor spins the event loop for up to 20 seconds so the sweep can finish. On failure, the
    // message gives the last status and the sweep block count.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.StatusText() == "Ready"; }, 20000))
        << window.StatusText().toStdString() << " blocks "
        << app.State().stream.sweepBlockCounter.load();
    // The number is the text before the first space, so a value such as "56.63 liters" reads as
    // 56.63.
    const auto number = [&](const char* name) {
        return window.Parameters()
            ->ValueText(QString::fromLatin1(name))
            .section(' ', 0, 0)
            .toDouble();
    };
    EXPECT_NEAR(number("F(s)"), 45.4, 1.0);
    EXPECT_NEAR(number("R(e)"), 5.5, 0.2);
    // The host's pointer is cleared before the locals are destroyed in reverse order, which takes
    // the window first.
    ui.SetWindow(nullptr);
}

// A meter's dialog from the menu: Test runs the sweep in real time and the result appears in
// the open window.
TEST(MainWindowMeasurement, TheResistorMeterDialogShowsItsResult) {
    test::TempDir dir;
    QtEventLoop loop;
    QtUiHost ui;
    CApp app(ui, loop, dir / "kivo-la.ini", test::RealTimeSimulation());
    MainWindow window(app);
    ui.SetWindow(&window);
    app.InitInstance();
    window.show();
    window.RefreshCommandStates();

    window.ActionFor(cmd::ResistorMeter)->trigger();
    QDialog* dialog = nullptr;
    // The dialog is found by polling the active modal widget; the assignment inside the condition
    // keeps it for the checks below.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())); },
        2000));
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Measure a Resistor");
    const auto button = [&](const char* text) {
        for (QAbstractButton* candidate : dialog->findChildren<QAbstractButton*>()) {
            if (candidate->text() == QLatin1String(text)) {
                return candidate;
            }
        }
        // The cast gives both returns the same pointer type, which the lambda's deduced return
        // type needs.
        return static_cast<QAbstractButton*>(nullptr);
    };
    ASSERT_NE(button("Test"), nullptr);
    button("Test")->click();
    const auto shows = [&](const char* text) {
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->text().contains(QLatin1String(text))) {
                return true;
            }
        }
        return false;
    };
    // The result waited for is the 8.2 of the default simulated resistor.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows("8.2"); }, 20000));
    EXPECT_TRUE(shows("Measurement Complete."));
    // QPointer becomes null when the dialog is deleted, so the wait below shows that Close
    // destroyed it.
    QPointer<QDialog> watched(dialog);
    button("Close")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 2000));
    ui.SetWindow(nullptr);
}

} // namespace
} // namespace kivo
