// The dialog bars and dialogs as a user drives them: typed entries, lists, radio buttons and
// modal dialogs on the simulated jig in real time. KIVO_SCREENSHOTS=DIR keeps their pictures.
#include "app/AudioTexts.h"
#include "app/CApp.h"
#include "app/views/SymmetryPlots.h"
#include "audio/SimulatedAudioHost.h"
#include "state/AppTexts.h"
#include "state/CommandIds.h"
#include "support/HeadlessApp.h"
#include "support/TempDir.h"
#include "support/ViewWaits.h"
#include "ui/GuiScriptSession.h"
#include "ui/MainWindow.h"
#include "ui/PlotView.h"
#include "ui/QtEventLoop.h"
#include "ui/QtUiHost.h"
#include "ui/bars/BarWidgets.h"
#include "ui/bars/ImpedanceBar.h"
#include "ui/bars/ParametersBar.h"
#include "ui/bars/SymmetryBar.h"
#include "ui/bars/SymmetryParametersBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace kivo {
namespace {

// Does nothing unless KIVO_SCREENSHOTS is set. Otherwise the widget's rendered image is saved
// under that folder, and Qt picks the format from the name's extension.
void KeepScreenshot(QWidget& widget, const QString& name) {
    const QByteArray folder = qgetenv("KIVO_SCREENSHOTS");
    if (!folder.isEmpty()) {
        widget.grab().save(QString::fromUtf8(folder) + QLatin1Char('/') + name);
    }
}

// The fixture and the script run both use this preset, so the window and the script measure the
// same simulated driver in real time.
AudioSetup Woofer() {
    return test::RealTimeSimulation(sim::LoadPreset(KIVO_PRESET_DIR "/woofer-6.5.json"));
}

// Answers every message box that comes up with OK (or Yes) and keeps its text.
class MessageAnswerer {
public:
    // The answerer polls every 20 ms instead of waiting on a signal. A modal box runs its own
    // nested event loop, and the timer still fires inside it.
    MessageAnswerer() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            // Every box's text is recorded before it is answered, so tests can check both how many
            // boxes came up and what they said.
            texts.push_back(box->text());
            // keepAs is cleared after one picture, so only the first matching box is saved until a
            // test sets it again.
            if (!keepAs.isEmpty() && box->text().contains(keepWhen)) {
                KeepScreenshot(*box, keepAs);
                keepAs.clear();
            }
            // OK is pressed when the box has it; otherwise Yes is pressed.
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            (ok != nullptr ? ok : box->button(QMessageBox::Yes))->click();
        });
        m_timer.start(20);
    }

    // The texts of the boxes answered so far, in the order they came up.
    QStringList texts;
    // The next box whose text holds keepWhen is kept as a picture named keepAs.
    QString keepWhen;
    // An empty keepAs means no picture is pending.
    QString keepAs;

private:
    // The timer is a member, so polling stops when the answerer is destroyed.
    QTimer m_timer;
};

// Runs act on the next modal dialog once it is up.
void WithNextDialog(std::function<void(QDialog*)> act) {
    // The timer is on the heap and deletes itself later, because this function returns long before
    // the dialog appears. act is copied into the lambda so it outlives the parameter.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Message boxes are left to MessageAnswerer, so a box that shows up first does not use up
        // this one-shot action.
        if (dialog != nullptr && qobject_cast<QMessageBox*>(dialog) == nullptr) {
            // Polling stops before act runs, so act runs only once even if it opens another
            // dialog.
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start(20);
}

// Returns the first button, in findChildren order, whose text matches once the '&' mnemonic
// markers are removed. For example, "&OK" matches "OK". Returns nullptr when none matches.
QAbstractButton* ButtonNamed(QWidget* parent, const QString& text) {
    for (QAbstractButton* button : parent->findChildren<QAbstractButton*>()) {
        if (button->text().remove('&') == text) {
            return button;
        }
    }
    return nullptr;
}

// Types into an edit and leaves it with the key given: Return in a bar, Tab in a dialog (where
// Return also presses the default button).
void Type(QLineEdit* edit, const QString& text, Qt::Key leave = Qt::Key_Return) {
    // A failed ASSERT here returns only from this helper; the calling test goes on.
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // Selecting everything first makes the typed text replace the old entry instead of adding to
    // it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, leave);
}

class BarsAndDialogsTest : public ::testing::Test {
protected:
    BarsAndDialogsTest()
        : app(ui, loop, dir / "kivo-la.ini", Woofer())
        , window(app) {
        ui.SetWindow(&window);
        app.InitInstance();
        test::NullCalibrated(app.State());
        window.show();
        window.UpdateIdle();
        QApplication::setActiveWindow(&window);
    }
    // The window member is destroyed before ui, so the host's pointer to it is cleared first.
    ~BarsAndDialogsTest() override { ui.SetWindow(nullptr); }

    // Runs a command from its menu item and waits for the instrument to come back to "Ready".
    void RunAndWait(int command) {
        window.ActionFor(command)->trigger();
        // The simulated jig runs in real time, so a sweep can take many seconds. Hence the 30 s
        // limit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.StatusText() == "Ready"; }, 30000))
            << window.StatusText().toStdString();
        window.UpdateIdle();
    }
    // Takes a Parameters row's value text by its label and parses what comes before the first
    // space. For example, "45.4 Hz" gives 45.4. A text that is not a number parses as 0.
    double Shown(const char* label) const {
        return window.Parameters()
            ->ValueText(QString::fromLatin1(label))
            .section(' ', 0, 0)
            .toDouble();
    }
    NumberEdit* Entry(ParameterEntry entry) const { return window.Parameters()->Entry(entry); }
    // Clicks the first radio button whose label contains name. A miss is recorded as a non-fatal
    // failure, so the test continues.
    void ChooseMethod(const QString& name) const {
        for (QRadioButton* radio : window.Parameters()->findChildren<QRadioButton*>()) {
            if (radio->text().contains(name)) {
                radio->click();
                return;
            }
        }
        ADD_FAILURE() << "no method " << name.toStdString();
    }

    // Members are constructed in declaration order: dir, loop and ui exist before app uses them
    // and are destroyed after it. messages comes last, so it is destroyed first.
    test::TempDir dir;
    QtEventLoop loop;
    QtUiHost ui;
    CApp app;
    MainWindow window;
    MessageAnswerer messages;
};

// Free air, then the box preset put on the jig through Edit > Simulated Device..., the test-box
// method and its volume typed into the Parameters bar: the V(as) the window shows is the one the
// same steps give as a script, and the model's (21.4 litres) within the measurement's reach.
TEST_F(BarsAndDialogsTest, VasByTestBoxFromTheParametersBarMatchesTheScript) {
    // A diameter of 130 mm gives Sd = π × 6.5² ≈ 132.7 cm². Sd is stored in square metres, hence
    // the factor 1e4.
    Type(Entry(ParameterEntry::PistonDiameter), QStringLiteral("130"));
    EXPECT_NEAR(app.Document().Workbench().Parameters().Sd * 1e4, 132.7, 0.1);
    RunAndWait(cmd::FreeAirParameters);
    EXPECT_NEAR(Shown("F(s)"), 45.4, 1.0);

    // chosen stays empty until the dialog handler has picked a preset, and the test waits on that.
    QString chosen;
    // The handler has to be installed before trigger, because trigger blocks in the modal dialog's
    // loop while the poll timer runs the handler.
    WithNextDialog([&chosen](QDialog* dialog) {
        KeepScreenshot(*dialog, QStringLiteral("dialog-simulated-device.png"));
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("preset"));
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem*> found =
            list->findItems(QStringLiteral("test box"), Qt::MatchContains);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.front());
        chosen = found.front()->text();
        ButtonNamed(dialog, QStringLiteral("OK"))->click();
    });
    window.ActionFor(cmd::SimulatedDevice)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chosen.isEmpty(); }, 5000));
    // The status is the fixed UsingSimulator text followed by the preset's list text.
    EXPECT_EQ(window.StatusText(), QString::fromUtf8(text::UsingSimulator.data()) + chosen);

    ChooseMethod(QStringLiteral("Test Box"));
    // The entry's unit follows the metricVolumes setting. 14.1584 litres is 0.5 × 28.3168, so both
    // branches type the same box volume.
    const bool litres = app.State().display.metricVolumes;
    Type(Entry(ParameterEntry::BoxVolume),
         litres ? QStringLiteral("14.1584") : QStringLiteral("0.5"));
    RunAndWait(cmd::MeasureVas);
    // The placement prompt was answered by MessageAnswerer. On failure, every text it saw is
    // printed, joined by '|'.
    EXPECT_TRUE(
        messages.texts.contains(QStringLiteral("Place the driver on the test box and click OK")))
        << messages.texts.join('|').toStdString();
    const double inWindow = app.Document().Workbench().Parameters().Vas;
    EXPECT_NEAR(inWindow, 21.4, 1.0);
    EXPECT_NEAR(Shown("V(as)"),
                litres ? inWindow : app.Document().Workbench().Parameters().VasCubicFeet,
                0.01 * inWindow);
    KeepScreenshot(window, QStringLiteral("window-vas.png"));

    // The same steps as a script, in a window of their own.
    test::TempDir other;
    QtUiHost scriptUi;
    QtEventLoop scriptLoop;
    CApp scripted(scriptUi, scriptLoop, other / "kivo-la.ini", Woofer());
    MainWindow scriptWindow(scripted);
    scriptUi.SetWindow(&scriptWindow);
    scripted.InitInstance();
    // The script repeats the steps above: diameter, free air, the box preset on the jig, method 1
    // and 0.5 cubic feet. It then answers the prompt with ok and the next question with no.
    std::ofstream(other / "vas.kivo") << "set piston-diameter 130\n"
                                         "command free-air\n"
                                         "jig " KIVO_PRESET_DIR "/woofer-6.5-on-box.json\n"
                                         "set vas-method 1\n"
                                         "set box-volume-cuft 0.5\n"
                                         "command measure-vas\n"
                                         "answer ok\n"
                                         "answer no\n"
                                         "quit\n";
    EXPECT_EQ(RunScriptInWindow(scripted, scriptUi, scriptWindow, other / "vas.kivo"), 0);
    const double byScript = scripted.Document().Workbench().Parameters().Vas;
    std::printf("V(as): %.4f l from the bars, %.4f l from the script (%+.3f %%)\n", inWindow,
                byScript, 100.0 * (inWindow / byScript - 1.0));
    // The two runs are separate real-time acquisitions of the same presets, so they must agree
    // within 0.5%.
    EXPECT_NEAR(inWindow, byScript, 0.005 * byScript);
    // scriptWindow was declared after scriptUi and is destroyed before it, so the host lets go of
    // it here.
    scriptUi.SetWindow(nullptr);
}

// A bench fault is named in a message and keeps the Workbench as it was; a marginal sweep is
// kept and says so in the status and the notes; the jig self-test shows its table.
TEST_F(BarsAndDialogsTest, SweepsAreRejectedOrMarkedAsTheBenchDeserves) {
    RunAndWait(cmd::FreeAirParameters);
    const double fs = app.Document().Workbench().Parameters().Fs;
    EXPECT_NEAR(fs, 45.4, 1.0);

    // With the jig's output pulled, the sweep must be rejected. The exact equality later shows
    // that the earlier Fs was left untouched.
    app.Simulator().SetPreset(sim::LoadPreset(KIVO_PRESET_DIR "/jig-output-pulled.json"));
    // These are set before the trigger so that the rejection box is the one kept as a picture.
    messages.keepWhen = QStringLiteral("rejected");
    messages.keepAs = QStringLiteral("message-rejected-sweep.png");
    window.ActionFor(cmd::FreeAirParameters)->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.StatusText() == QString::fromUtf8(text::SweepRejected.data()); },
        30000))
        << window.StatusText().toStdString();
    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_TRUE(messages.texts.back().contains(QStringLiteral("check the output lead")))
        << messages.texts.back().toStdString();
    EXPECT_EQ(app.Document().Workbench().Parameters().Fs, fs);

    // With the hum preset the sweep is kept but marked: the status starts with the
    // MeasuredWithWarning text and names the hum.
    app.Simulator().SetPreset(sim::LoadPreset(KIVO_PRESET_DIR "/jig-mains-hum.json"));
    window.ActionFor(cmd::FreeAirParameters)->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.StatusText().startsWith(text::MeasuredWithWarning.data()); }, 30000))
        << window.StatusText().toStdString();
    window.UpdateIdle();
    EXPECT_TRUE(window.StatusText().contains(QStringLiteral("hum")));
    EXPECT_TRUE(window.NotesText().contains(QStringLiteral("Sweep check:")));
    KeepScreenshot(window, QStringLiteral("window-marginal-sweep.png"));

    // The plain woofer is restored before the self-test, whose prompts are answered as they come
    // up.
    app.Simulator().SetPreset(sim::LoadPreset(KIVO_PRESET_DIR "/woofer-6.5.json"));
    messages.keepWhen = QStringLiteral("Known resistor");
    messages.keepAs = QStringLiteral("message-self-test.png");
    window.ActionFor(cmd::JigSelfTest)->trigger();
    // Its prompts come between sweeps; the table is the last message.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return messages.texts.back().contains(QStringLiteral("Known resistor")); }, 60000))
        << messages.texts.back().toStdString();
    EXPECT_TRUE(messages.texts.back().contains(QStringLiteral("Known resistor: PASS")))
        << messages.texts.back().toStdString();
}

// A box volume out of range is refused with the range named and the old value kept, in the
// state and in the entry.
TEST_F(BarsAndDialogsTest, ARefusedBoxVolumeSaysWhyAndKeepsTheOldValue) {
    ChooseMethod(QStringLiteral("Test Box"));
    NumberEdit* volume = Entry(ParameterEntry::BoxVolume);
    const bool litres = app.State().display.metricVolumes;
    // A valid volume is typed first, so there is a known value and text for the refusal to keep.
    Type(volume, litres ? QStringLiteral("20") : QStringLiteral("0.7"));
    const double before =
        ParameterEntryValue(app.State(), app.Document().Workbench(), ParameterEntry::BoxVolume);
    const QString shown = volume->text();
    Type(volume, QStringLiteral("-3"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.texts.empty(); }, 2000));
    // One more pass of the event loop lets any duplicate refusal arrive before the count is
    // checked for exactly one.
    QCoreApplication::processEvents(); // a second message would have been posted by now
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts.front().startsWith(
        QStringLiteral("The test box volume must be a number from 0 to ")))
        << messages.texts.front().toStdString();
    EXPECT_EQ(
        ParameterEntryValue(app.State(), app.Document().Workbench(), ParameterEntry::BoxVolume),
        before);
    EXPECT_EQ(volume->text(), shown);
}

// The Z_Log bar's upper and lower limits set the plot's logarithmic ohm axis.
TEST_F(BarsAndDialogsTest, TheZLogLimitsChangeThePlotMapping) {
    // The action is triggered only when it is unchecked, because triggering a checked action would
    // turn the log scale off.
    if (!window.ActionFor(cmd::LogImpedanceScale)->isChecked()) {
        window.ActionFor(cmd::LogImpedanceScale)->trigger();
    }
    window.UpdateIdle();
    ASSERT_TRUE(window.Dock(DialogBar::ZLog)->isVisible());
    ASSERT_FALSE(window.Dock(DialogBar::ZLin)->isVisible());
    ImpedanceBar* bar = window.ImpedanceBarOf(true);
    auto* upper = bar->findChild<LimitList*>(QStringLiteral("Upper Z Limit"));
    auto* lower = bar->findChild<LimitList*>(QStringLiteral("Lower Z Limit"));
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so the
    // signal is emitted by hand to act as a pick.
    const auto choose = [](LimitList* list, const char* value) {
        const int index = list->List()->findText(QString::fromLatin1(value));
        ASSERT_GE(index, 0) << value;
        list->List()->setCurrentIndex(index);
        emit list->List()->activated(index);
    };
    choose(upper, "1000");
    choose(lower, "1");
    // RepaintNow waits for a newly built scene, so the layout read below reflects the new limits.
    ASSERT_TRUE(test::RepaintNow(*window.View()));
    const ImpedancePlotLayout& layout = window.View()->Scene().layout;
    EXPECT_NEAR(layout.ohm.Y(1000.0), layout.plot.top, 0.5);
    EXPECT_NEAR(layout.ohm.Y(1.0), layout.plot.bottom, 0.5);
    // On a log axis from 1 to 1000 the middle height belongs to the geometric mean √1000 ≈ 31.6. A
    // linear axis would put 500.5 there.
    EXPECT_NEAR(layout.ohm.Y(std::sqrt(1000.0)), (layout.plot.top + layout.plot.bottom) / 2, 0.5);

    // Only the upper limit changes; 100 must now map to the top of the plot.
    choose(upper, "100");
    ASSERT_TRUE(test::RepaintNow(*window.View()));
    EXPECT_NEAR(window.View()->Scene().layout.ohm.Y(100.0), window.View()->Scene().layout.plot.top,
                0.5);
    KeepScreenshot(window, QStringLiteral("window-zlog.png"));
}

// The driver editor's paired fields convert into each other as the user leaves one.
TEST_F(BarsAndDialogsTest, TheDriverEditorsPairedFieldsFollowEachOther) {
    bool checked = false;
    WithNextDialog([&checked](QDialog* dialog) {
        auto* tabs = dialog->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(1); // the page of the Thiele/Small parameters
        // The dialog is made the active window so the key clicks typed below reach its fields.
        QApplication::setActiveWindow(dialog);
        auto* litres = dialog->findChild<QLineEdit*>(QStringLiteral("vas-liters"));
        auto* cubicFeet = dialog->findChild<QLineEdit*>(QStringLiteral("vas-cubic-feet"));
        ASSERT_NE(litres, nullptr);
        ASSERT_NE(cubicFeet, nullptr);
        // Tab leaves the field without pressing the default button. 28.3168 litres is one cubic
        // foot.
        Type(litres, QStringLiteral("28.3168"), Qt::Key_Tab);
        EXPECT_TRUE(QTest::qWaitFor([&] { return cubicFeet->text().toDouble() > 0.0; }, 2000));
        EXPECT_NEAR(cubicFeet->text().toDouble(), 1.0, 0.001);
        // Two cubic feet should give 2 × 28.3168 ≈ 56.63 litres in the other field.
        Type(cubicFeet, QStringLiteral("2"), Qt::Key_Tab);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return std::abs(litres->text().toDouble() - 56.63) < 0.01; }, 2000))
            << litres->text().toStdString();
        KeepScreenshot(*dialog, QStringLiteral("dialog-driver-editor.png"));
        checked = true;
        // OK commits the edited V(as), which the test then reads back from the Workbench in
        // litres.
        ButtonNamed(dialog, QStringLiteral("OK"))->click();
    });
    window.ActionFor(cmd::DriverEditor)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checked; }, 10000));
    EXPECT_NEAR(app.Document().Workbench().Parameters().Vas, 56.63, 0.01);
}

// Every toolbar button has an icon and a tooltip, checkable ones show the command's state, and
// About and the guide answer.
TEST_F(BarsAndDialogsTest, ToolbarButtonsHaveIconsTooltipsAndCheckedStates) {
    auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("toolbar"));
    ASSERT_NE(toolbar, nullptr);
    int buttons = 0;
    for (QAction* action : toolbar->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        ++buttons;
        EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        // The icon is rendered at 24×24, and pixels with alpha above 128 are counted. Requiring
        // more than 20 of them rules out a blank or transparent icon.
        const QImage icon = action->icon().pixmap(24, 24).toImage();
        int inked = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                inked += icon.pixelColor(x, y).alpha() > 128 ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 20) << action->text().toStdString();
        EXPECT_FALSE(action->toolTip().isEmpty());
    }
    // 34 non-separator buttons are expected in all, written as the sum of their groups.
    EXPECT_EQ(buttons, 3 + 3 + 3 + 2 + 2 + 1 + 20);
    EXPECT_TRUE(window.ActionFor(cmd::ModeImpedance)->isChecked());
    window.ActionFor(cmd::KeyboardReference)->trigger();
    EXPECT_TRUE(window.ActionFor(cmd::KeyboardReference)->isChecked());
    EXPECT_EQ(window.ActionFor(cmd::ModeImpedance)->toolTip().toStdString(),
              "Impedance Analyzer Mode (Ctrl+I)");
    KeepScreenshot(*toolbar, QStringLiteral("toolbar.png"));

    window.ActionFor(cmd::AppAbout)->trigger();
    // About shows one message box, which MessageAnswerer answers. Its text starts with the product
    // name and major version.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts.front().startsWith(QStringLiteral("KIVO LA 1.")));
    window.ActionFor(cmd::HelpUsersGuide)->trigger();
    QWidget* guide = nullptr;
    // The guide is found among the top-level windows by its title; if several match, the loop
    // keeps the last one.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowTitle() == QStringLiteral("KIVO LA User's Guide")) {
            guide = top;
        }
    }
    ASSERT_NE(guide, nullptr);
    KeepScreenshot(*guide, QStringLiteral("dialog-guide.png"));
    guide->close();

    // Triggering twice must hide the toolbar and then show it again, with the action's check
    // following.
    window.ActionFor(cmd::ViewToolbar)->trigger();
    EXPECT_FALSE(toolbar->isVisible());
    EXPECT_FALSE(window.ActionFor(cmd::ViewToolbar)->isChecked());
    window.ActionFor(cmd::ViewToolbar)->trigger();
    EXPECT_TRUE(toolbar->isVisible());
}

// F6 and Shift+F6 take the focus round the plot and the bars shown.
TEST_F(BarsAndDialogsTest, F6GoesRoundThePanes) {
    window.View()->setFocus();
    // Names where the focus is: "plot" for the view, the title of the dock that holds the focus
    // widget, or an empty string for anything else.
    const auto paneOfFocus = [this]() -> QString {
        QWidget* focus = QApplication::focusWidget();
        if (focus == window.View()) {
            return QStringLiteral("plot");
        }
        for (QDockWidget* dock : window.findChildren<QDockWidget*>()) {
            if (focus != nullptr && dock->isAncestorOf(focus)) {
                return dock->windowTitle();
            }
        }
        return QString();
    };
    // visited holds five entries: the start and one after each of four presses.
    QStringList visited{paneOfFocus()};
    for (int press = 0; press < 4; ++press) {
        QTest::keyClick(&window, Qt::Key_F6);
        visited << paneOfFocus();
    }
    EXPECT_EQ(visited.front(), QStringLiteral("plot"));
    // Four presses lead back to the plot, and visited includes Parameters and Notes besides the
    // plot. So the cycle has exactly four stops.
    EXPECT_EQ(visited.back(), QStringLiteral("plot")) << visited.join(',').toStdString();
    EXPECT_TRUE(visited.contains(QStringLiteral("Parameters")));
    EXPECT_TRUE(visited.contains(QStringLiteral("Notes")));
    QTest::keyClick(&window, Qt::Key_F6, Qt::ShiftModifier);
    // Shift+F6 from the plot must go back to the pane visited just before it.
    EXPECT_EQ(paneOfFocus(), visited[3]);
}

// A project file dropped on the window opens; other files are not taken.
TEST_F(BarsAndDialogsTest, ADroppedProjectOpens) {
    // Fs is set to 33, saved, and then reset to 0 by NewDocument. Reading 33 after the drop proves
    // the file was loaded.
    app.Document().Workbench().Parameters().Fs = 33.0;
    const std::filesystem::path project = dir / "bench.laz";
    ASSERT_TRUE(app.Project().SaveTo(project.string()));
    app.Project().NewDocument();
    ASSERT_EQ(app.Document().Workbench().Parameters().Fs, 0.0);

    // sendEvent delivers each event right away. A drag-enter that the window does not accept
    // returns false, and no drop is sent.
    const auto drop = [this](const std::filesystem::path& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
        const QPoint centre = window.rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent dropped(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &dropped);
        return true;
    };
    // A plain text file has to be refused at drag-enter.
    std::ofstream(dir / "notes.txt") << "not a project\n";
    EXPECT_FALSE(drop(dir / "notes.txt"));
    EXPECT_TRUE(drop(project));
    EXPECT_EQ(app.Document().Workbench().Parameters().Fs, 33.0);
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("bench")));
}

} // namespace
} // namespace kivo

namespace kivo {
namespace {

// Each dialog of the Edit menu opens as a window of its own with a default button and goes
// away with Escape, leaving the state as it was.
TEST_F(BarsAndDialogsTest, EveryDialogOpensWithADefaultButtonAndEscapeCancels) {
    struct Case {
        int command;
        const char* title;
        const char* picture;
    };
    const Case cases[] = {
        {cmd::Preferences, "Preferences", "dialog-preferences.png"},
        {cmd::SquareDutyCycle, "Square Wave Duty Cycle", "dialog-duty-cycle.png"},
        {cmd::UserInformation, "User Information", "dialog-user-information.png"},
        {cmd::AudioDeviceSelection, "Audio Device Selection", "dialog-audio-devices.png"},
        {cmd::DriverEditor, "Driver Editor", "dialog-driver-editor-general.png"},
    };
    // The colour scheme is saved so the test can check that Escape from Preferences leaves it
    // unchanged.
    const int scheme = app.State().display.colorScheme;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        bool seen = false;
        // A fresh handler is installed for each case before its action is triggered.
        WithNextDialog([&](QDialog* dialog) {
            QApplication::setActiveWindow(dialog);
            // The dialog has to be exposed before its picture is grabbed and its buttons are
            // examined.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
            KeepScreenshot(*dialog, QString::fromLatin1(c.picture));
            EXPECT_TRUE(dialog->windowTitle().contains(QString::fromLatin1(c.title)))
                << dialog->windowTitle().toStdString();
            bool hasDefault = false;
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                hasDefault = hasDefault || button->isDefault();
            }
            EXPECT_TRUE(hasDefault);
            // Escape closes the dialog without accepting it.
            QTest::keyClick(dialog, Qt::Key_Escape);
            seen = true;
        });
        ASSERT_NE(window.ActionFor(c.command), nullptr);
        window.ActionFor(c.command)->trigger();
        // The wait covers both the handler having run and the dialog being gone, so the next
        // case's handler cannot catch this dialog.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return seen && QApplication::activeModalWidget() == nullptr; }, 5000));
    }
    EXPECT_EQ(app.State().display.colorScheme, scheme);
    // No dialog may have raised a message box.
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
}

} // namespace
} // namespace kivo

namespace kivo {
namespace {

AudioSetup LargeSignalDriver() {
    return test::RealTimeSimulation(sim::LoadPreset(KIVO_PRESET_DIR "/largesignal-offset.json"));
}

// A Symmetry test set up and started from the Symmetry bar in real time, then its plots: the
// limits bar shows the analysis, a scale chosen on a list sets the plot's mapping, and the plot
// list and the menu choose the plot.
TEST(SymmetryBarsTest, ATestFromTheBarThenItsPlotsAndScales) {
    // This test builds its own app on the large-signal preset. Its locals mirror the fixture's
    // declaration order, with messages last so it is destroyed first.
    test::TempDir dir;
    QtEventLoop loop;
    QtUiHost ui;
    CApp app(ui, loop, dir / "kivo-la.ini", LargeSignalDriver());
    MainWindow window(app);
    ui.SetWindow(&window);
    app.InitInstance();
    window.show();
    QApplication::setActiveWindow(&window);
    MessageAnswerer messages;
    window.ActionFor(cmd::ModeSymmetry)->trigger();
    window.UpdateIdle();
    ASSERT_TRUE(window.Dock(DialogBar::Symmetry)->isVisible());
    ASSERT_TRUE(window.Dock(DialogBar::SymmetryParameters)->isVisible());
    EXPECT_FALSE(window.Dock(DialogBar::Parameters)->isVisible());

    Type(window.SymmetryParameters()->Parameters()->Entry(ParameterEntry::PistonDiameter),
         QStringLiteral("165"));
    SymmetryBar* bar = window.Symmetry();
    // 40 is above the allowed range and ends up stored as 15.
    Type(bar->SweepsEachWay(), QStringLiteral("40")); // clamped to the range
    EXPECT_EQ(app.State().largeSignal.sweepsEachWay, 15);
    Type(bar->SweepsEachWay(), QStringLiteral("3"));
    Type(bar->findChild<NumberEdit*>(QStringLiteral("coolTime")), QStringLiteral("0"));
    EXPECT_EQ(app.State().largeSignal.maxCoolTime, 0.0);
    bar->TestButton()->click();
    // The test button must have started the test within 5 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.Symmetry().InProgress(); }, 5000));
    // The progress dialog reports the sweep in progress beside the window.
    QDialog* progress = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The progress dialog is a child of the window and is picked out by its title.
            for (QDialog* dialog : window.findChildren<QDialog*>()) {
                if (dialog->isVisible() &&
                    dialog->windowTitle() == QStringLiteral("Symmetry Test")) {
                    progress = dialog;
                }
            }
            return progress != nullptr;
        },
        10000));
    // Once a sweep has been measured the dialog says so in its second line.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.Symmetry().Run().sweepNumber >= 2; }, 60000));
    KeepScreenshot(*progress, QStringLiteral("dialog-symmetry-progress.png"));
    // A full run of three sweeps each way is allowed up to three minutes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app.Symmetry().InProgress(); }, 180000));
    window.UpdateIdle();

    const symmetry::SymmetryLimits& limits = app.Symmetry().Analysis().limits;
    ASSERT_TRUE(limits.x90.positive.Found());
    // The limits bar shows the absolute excursion to 3 significant digits. For example, -4.567
    // would show as "4.57".
    EXPECT_EQ(window.SymmetryParameters()->LimitText(2, true),
              QString::number(std::abs(limits.x90.positive.excursion), 'g', 3));
    EXPECT_EQ(window.SymmetryParameters()->LimitText(2, false),
              QString::number(std::abs(limits.x90.negative.excursion), 'g', 3));

    // The Upper list: 10 at the top of the frame.
    QComboBox* upper = bar->ScaleList(SymmetryScale::Upper);
    const int ten = upper->findText(QStringLiteral("10"));
    ASSERT_GE(ten, 0);
    // activated is emitted by hand for the same reason as with the Z_Log lists.
    upper->setCurrentIndex(ten);
    emit upper->activated(ten);
    ASSERT_TRUE(test::RepaintNow(*window.View()));
    const SymmetryPlotLayout& layout = window.View()->Symmetry().layout;
    EXPECT_NEAR(layout.ordinate.Position(10.0), layout.plot.top, 0.5);
    // Choosing a scale from the list turns automatic scaling off for that plot.
    EXPECT_FALSE(app.Document().PlotSetting(symmetry::kBlPlot).autoScale);
    KeepScreenshot(window, QStringLiteral("window-symmetry.png"));

    // The plot list; then the menu's voltage plot fixes the Lower list.
    QComboBox* plots = bar->PlotSelection();
    const int kms = plots->findText(QStringLiteral("K(ms)"));
    plots->setCurrentIndex(kms);
    emit plots->activated(kms);
    // Choosing K(ms) from the list sets symmetryPlot to 4.
    EXPECT_EQ(app.View().symmetryPlot, 4);
    window.ActionFor(33485)->trigger();
    window.UpdateIdle();
    EXPECT_EQ(app.View().symmetryPlot, symmetry::kVoltagePlot);
    // With the voltage plot chosen, the Lower list is disabled.
    EXPECT_FALSE(bar->ScaleList(SymmetryScale::Lower)->isEnabled());
    EXPECT_TRUE(window.ActionFor(33485)->isChecked());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    // The window is destroyed before ui at the end of this scope, so it is detached first.
    ui.SetWindow(nullptr);
}

} // namespace
} // namespace kivo
