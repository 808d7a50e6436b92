#include "ui/MainWindow.h"
#include "app/CommandIds.h"
#include "support/TempDir.h"
#include "ui/QtEventLoop.h"
#include "ui/QtUiHost.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "app/CApp.h"

namespace kivo {
namespace {

QApplication& Application() {
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return application;
}

AudioSetup SimulatedJig() {
    AudioSetup setup;
    setup.forceSimulation = true;
    setup.noiseSeed = 1;
    return setup;
}

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
        : app(ui, loop, dir / "kivo-la.ini", SimulatedJig())
        , window(app) {
        ui.SetWindow(&window);
        app.InitInstance();
        window.show();
    }
    ~MainWindowTest() override { ui.SetWindow(nullptr); }

    QApplication& qapp = Application();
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

    scope->trigger();
    EXPECT_EQ(app.State().Mode(), AnalyzerMode::Oscilloscope);
    EXPECT_TRUE(scope->isChecked());
    EXPECT_FALSE(impedance->isChecked());
    EXPECT_TRUE(window.IsBarVisible(DialogBar::Generator));

    app.State().inputRunning = true;
    window.RefreshCommandStates();
    EXPECT_FALSE(impedance->isEnabled());
    app.State().inputRunning = false;
}

TEST_F(MainWindowTest, TheMenuBarHoldsOnlyRegisteredCommands) {
    int items = 0;
    for (QAction* menu : window.menuBar()->actions()) {
        for (QAction* action : menu->menu()->actions()) {
            if (action->data().isValid()) {
                EXPECT_TRUE(app.Commands().Contains(action->data().toInt()));
                ++items;
            }
        }
    }
    EXPECT_GT(items, 5);
}

} // namespace
} // namespace kivo
