/*
 * Builds and runs the main window around a CApp: the constructor places the window, registers the
 * window's own commands, then creates the plot view, docks, menus, toolbar, shortcuts and status
 * bar in that order. Menu and toolbar entries for one command id share a single QAction kept in
 * m_actions, and triggering it goes through Trigger, which invokes the command table and then
 * re-reads every action's enabled, checked and text state. A 250 ms timer stands in for an idle
 * loop, pulling command states, status panes, bars and the colour scheme from the shared app
 * state. Moves and resizes write the geometry back into the display settings, and closing,
 * dropping a project or opening a recent one each pass the project's SaveModified check first.
 */
#include "MainWindow.h"

#include "OscilloscopeBar.h"
#include "PlotView.h"
#include "PrintCommands.h"
#include "SavePlotImageDialog.h"
#include "ToolbarIcons.h"
#include "app/CApp.h"
#include "app/CommandCatalog.h"
#include "bars/GeneratorBar.h"
#include "bars/ImpedanceBar.h"
#include "bars/NotesBar.h"
#include "bars/ParametersBar.h"
#include "bars/SymmetryBar.h"
#include "bars/SymmetryParametersBar.h"
#include "dialogs/Help.h"
#include "display/common/PlotPalette.h"
#include "display/qt/ScenePainter.h"
#include "display/scope/ScopeScene.h"
#include "display/scope/ScopeTexts.h"
#include "state/AppTexts.h"
#include "state/CommandIds.h"
#include "ui/production/ProductionWindows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QWhatsThis>

namespace kivo {
namespace {

// The item text without its key, which the menus show from the shortcut column.
QString ItemLabel(const std::string& text) {
    const QString full = QString::fromStdString(text);
    return full.section('\t', 0, 0);
}

// Everything after the first tab, or an empty string when there is none: "&Open\tCtrl+O" gives
// "Ctrl+O", and ItemLabel gives "&Open".
QString ItemKey(const std::string& text) {
    const QString full = QString::fromStdString(text);
    return full.contains('\t') ? full.section('\t', 1) : QString();
}

} // namespace

MainWindow::MainWindow(CApp& app)
    : m_app(app) {
    UpdateTitle();
    // The title follows every path change, but only a non-empty path is added to the recent files.
    m_app.Project().SetPathListener([this](const std::string& path) {
        UpdateTitle();
        if (!path.empty()) {
            m_recentFiles.Add(QString::fromStdString(path));
        }
    });
    setMinimumSize(915, 696);
    const AppState& st = m_app.State();
    const DisplaySettings defaults;
    // All four stored values still equal a default-constructed DisplaySettings, so no placement
    // has been kept yet.
    const bool firstStart = st.display.windowX == defaults.windowX &&
                            st.display.windowY == defaults.windowY &&
                            st.display.windowWidth == defaults.windowWidth &&
                            st.display.windowHeight == defaults.windowHeight;
    if (const QScreen* screen = QGuiApplication::primaryScreen(); firstStart && screen) {
        // No placement kept yet: about 80 % of the screen, centred.
        const QRect available = screen->availableGeometry();
        // On a 1920x1040 work area this gives 1536x832, centred at x = 960 - 768 = 192; the
        // std::max calls keep the top-left corner on screen when the minimum size is larger than
        // the screen.
        const QSize size = (available.size() * 0.8).expandedTo(minimumSize());
        resize(size);
        move(std::max(available.left(), available.center().x() - size.width() / 2),
             std::max(available.top(), available.center().y() - size.height() / 2));
    } else if (st.display.windowWidth >= 100 && st.display.windowHeight >= 100) {
        resize(st.display.windowWidth, st.display.windowHeight);
        move(st.display.windowX, st.display.windowY);
    } else {
        resize(640, 480);
        move(0, 0);
    }
    // These commands and the window commands must be registered before BuildMenus and
    // BuildToolbar, which skip ids the table does not contain; BuildMenus also finds the File menu
    // through the AppExit action.
    m_app.Commands().Register(cmd::AppExit, [this] { close(); });
    m_app.Commands().Register(cmd::SavePlotImage, [this] { SavePlotImage(); });
    RegisterWindowCommands();
    setAcceptDrops(true);
    // Both helpers are owned here, and the header's defaulted destructor is defined below where
    // their types are complete.
    m_printing = std::make_unique<PrintCommands>(m_app, this);
    m_production = std::make_unique<ProductionWindows>(m_app, *this);

    // The view must exist before the docks, whose parameter and notes callbacks read
    // m_view->Scene().
    m_view = new PlotView(m_app, this);
    setCentralWidget(m_view);
    BuildDocks();

    BuildMenus();
    BuildToolbar();
    // BuildToolbar must run before ApplyColorScheme, which re-inks the toolbar's icons through
    // m_toolbar.
    BuildAccelerators();
    BuildStatusBar();
    ApplyColorScheme();

    // As the framework's idle update: toolbar states, the panes and the look follow the state.
    auto* idle = new QTimer(this);
    // The timer is a child of the window, so it stops and is deleted along with it.
    connect(idle, &QTimer::timeout, this, [this] { UpdateIdle(); });
    idle->start(250);
    // The first tick is 250 ms away, so states and the status pane are brought up to date once
    // here.
    RefreshCommandStates();
    UpdateDisplayStatus();
}

// The commands the window itself serves: About, the guide, the toolbar's toggle and the edit
// operations on the focused field.
void MainWindow::RegisterWindowCommands() {
    CommandTable& commands = m_app.Commands();
    commands.Register(cmd::AppAbout, [this] { m_app.Ui().ShowMessage(AboutText()); });
    commands.Register(cmd::HelpUsersGuide, [this] { ShowUsersGuide(this); });
    commands.Register(
        cmd::ViewToolbar,
        [this] { SetBarVisible(DialogBar::Toolbar, !IsBarVisible(DialogBar::Toolbar)); },
        [this](CommandUi& ui) { ui.SetChecked(IsBarVisible(DialogBar::Toolbar)); });
    // Registers a command that acts on whichever widget has the keyboard focus: a QLineEdit or a
    // QPlainTextEdit gets the matching call, and any other focus makes the command do nothing. The
    // captureless lambdas passed below convert to the two function pointers.
    const auto edit = [&commands](int id, void (*line)(QLineEdit*), void (*text)(QPlainTextEdit*)) {
        commands.Register(id, [line, text] {
            QWidget* focus = QApplication::focusWidget();
            if (auto* field = qobject_cast<QLineEdit*>(focus)) {
                line(field);
            } else if (auto* notes = qobject_cast<QPlainTextEdit*>(focus)) {
                text(notes);
            }
        });
    };
    edit(
        cmd::EditCopy, [](QLineEdit* f) { f->copy(); }, [](QPlainTextEdit* f) { f->copy(); });
    edit(
        cmd::EditCut, [](QLineEdit* f) { f->cut(); }, [](QPlainTextEdit* f) { f->cut(); });
    edit(
        cmd::EditPaste, [](QLineEdit* f) { f->paste(); }, [](QPlainTextEdit* f) { f->paste(); });
    edit(
        cmd::EditUndo, [](QLineEdit* f) { f->undo(); }, [](QPlainTextEdit* f) { f->undo(); });
}

// The docking bars, placed as the modes show them; the mode commands show and hide them.
void MainWindow::BuildDocks() {
    // Wraps each bar in a dock that can be moved and floated, records it in m_docks and hides it,
    // so the mode commands decide what shows.
    const auto dock = [this](DialogBar bar, const QString& title, QWidget* content,
                             Qt::DockWidgetArea area, bool scroll) {
        auto* pane = new QDockWidget(title, this);
        // The dock's title doubles as its object name.
        pane->setObjectName(title);
        if (scroll) {
            auto* scrolled = new QScrollArea(pane);
            scrolled->setWidget(content);
            scrolled->setWidgetResizable(true);
            scrolled->setFrameShape(QFrame::NoFrame);
            // Scrolls up and down only: the pane is as wide as the bar's widest row.
            scrolled->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // The scroll area is made as wide as the bar's preferred width plus a vertical scroll
            // bar, so no column is cut off with horizontal scrolling turned off.
            scrolled->setMinimumWidth(content->sizeHint().width() +
                                      scrolled->verticalScrollBar()->sizeHint().width());
            pane->setWidget(scrolled);
        } else {
            pane->setWidget(content);
        }
        pane->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        addDockWidget(area, pane);
        pane->hide();
        m_docks[bar] = pane;
    };
    m_generator = new GeneratorBar(m_app, this);
    dock(DialogBar::Generator, QStringLiteral("Generator"), m_generator, Qt::TopDockWidgetArea,
         false);
    m_zLin = new ImpedanceBar(m_app, false, this);
    dock(DialogBar::ZLin, QStringLiteral("Z_Lin"), m_zLin, Qt::TopDockWidgetArea, false);
    m_zLog = new ImpedanceBar(m_app, true, this);
    dock(DialogBar::ZLog, QStringLiteral("Z_Log"), m_zLog, Qt::TopDockWidgetArea, false);
    // The callback reads the scene's topMemory each time it is called, not once at construction.
    m_parameters = new ParametersBar(
        m_app, [this] { return m_view->Scene().topMemory; }, this);
    dock(DialogBar::Parameters, QStringLiteral("Parameters"), m_parameters, Qt::LeftDockWidgetArea,
         true);
    m_notes = new NotesBar(
        m_app, [this] { return m_view->Scene().notesSlot; }, this);
    dock(DialogBar::Notes, QStringLiteral("Notes"), m_notes, Qt::BottomDockWidgetArea, false);
    m_symmetry = new SymmetryBar(m_app, this);
    dock(DialogBar::Symmetry, QStringLiteral("Symmetry Test"), m_symmetry, Qt::TopDockWidgetArea,
         false);
    m_symmetryParameters = new SymmetryParametersBar(m_app, this);
    dock(DialogBar::SymmetryParameters, QStringLiteral("Symmetry Parameters"), m_symmetryParameters,
         Qt::LeftDockWidgetArea, true);
    // The notes bar is shown from the start in every mode; only the user closes it.
    m_docks[DialogBar::Notes]->show();
    // m_barVisible records the intended state apart from the widget's own visibility, which
    // IsBarVisible and the toolbar command read.
    m_barVisible[DialogBar::Notes] = true;
    // Sets the notes dock to 80 pixels high.
    resizeDocks({m_docks[DialogBar::Notes]}, {80}, Qt::Vertical);
    // The notes run under the whole width; the side bars scroll above them.
    setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);

    // Shown by the oscilloscope mode.
    m_scopeBar = new OscilloscopeBar(m_app, this);
    // OscilloscopeBar is itself a dock widget; putting it in m_docks lets SetBarVisible, Dock and
    // FocusNextPane treat it like the others.
    addDockWidget(Qt::LeftDockWidgetArea, m_scopeBar);
    m_scopeBar->hide();
    m_docks[DialogBar::Oscilloscope] = m_scopeBar;
}

void MainWindow::UpdateIdle() {
    // Command states come first so the panes and bars see the current enabled states;
    // ApplyColorScheme does nothing unless the scheme has changed.
    RefreshCommandStates();
    UpdateDisplayStatus();
    RefreshBars();
    ApplyColorScheme();
}

QDockWidget* MainWindow::Dock(DialogBar bar) const {
    const auto found = m_docks.find(bar);
    // nullptr for a bar without a dock, such as DialogBar::Toolbar.
    return found == m_docks.end() ? nullptr : found->second;
}

QString MainWindow::NotesText() const {
    return m_notes->Text();
}

void MainWindow::RefreshBars() {
    m_generator->Refresh();
    m_zLin->Refresh();
    m_zLog->Refresh();
    m_parameters->Refresh();
    m_notes->Refresh();
    // The two symmetry bars are refreshed only while the Symmetry dock is shown; at() relies on
    // BuildDocks having added that dock.
    if (m_docks.at(DialogBar::Symmetry)->isVisible()) {
        m_symmetry->Refresh();
        m_symmetryParameters->Refresh();
    }
}

// The bars, menus and panes take the scheme's panel colour; Light keeps the desktop's look.
void MainWindow::ApplyColorScheme() {
    const int scheme = m_app.State().display.colorScheme;
    // m_appliedScheme starts at 0, so a stored scheme 0 counts as already applied on the first
    // call and the palette is left as it is.
    if (scheme == m_appliedScheme) {
        return;
    }
    m_appliedScheme = scheme;
    // Each change starts from the style's standard palette, so a later switch to another scheme
    // drops every colour set for the previous one.
    QPalette palette = QApplication::style()->standardPalette();
    if (scheme == kMediumScheme || scheme == kDarkScheme) {
        const SchemeColours& colours = ColourScheme(scheme);
        const QColor panel = ToQColor(colours.panel);
        const QColor text = scheme == kDarkScheme ? QColor(220, 220, 220) : QColor(20, 20, 20);
        const QColor base = scheme == kDarkScheme ? QColor(36, 36, 36) : QColor(246, 246, 246);
        palette.setColor(QPalette::Window, panel);
        palette.setColor(QPalette::Button, panel);
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::AlternateBase, panel);
        // The tooltip background is the panel lightened by 40 % in the Dark look and by 6 % in the
        // Medium look.
        palette.setColor(QPalette::ToolTipBase, panel.lighter(scheme == kDarkScheme ? 140 : 106));
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::ToolTipText}) {
            palette.setColor(role, text);
        }
        // A disabled command must look disabled in both looks: lightening the near-black text of
        // the Medium look hardly changes it.
        const QColor disabled = scheme == kDarkScheme ? text.darker(170) : QColor(128, 128, 128);
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
            palette.setColor(QPalette::Disabled, role, disabled);
        }
        // Selections take the colour of the first trace.
        palette.setColor(QPalette::Highlight, ToQColor(colours.traces[0]));
        palette.setColor(QPalette::HighlightedText, Qt::white);
    }
    QApplication::setPalette(palette);
    // Icons are redrawn in the button text colour so they stay readable on the new panel colour.
    InkToolbarIcons(palette.color(QPalette::ButtonText));
}

void MainWindow::InkToolbarIcons(const QColor& ink) {
    for (QAction* action : m_toolbar->actions()) {
        // Only actions carrying a command id in their data get an icon; separators carry none.
        if (action->data().isValid()) {
            action->setIcon(ToolbarIcon(action->data().toInt(), ink));
        }
    }
}

void MainWindow::SavePlotImage() {
    // The first save proposes <home>/<project title without its last suffix>.png, for example
    // "run1.png" for "run1.laz"; later saves start from the last chosen path.
    if (m_lastImagePath.isEmpty()) {
        m_lastImagePath = QDir::home().filePath(
            QFileInfo(QString::fromStdString(m_app.Project().Title())).completeBaseName() +
            QStringLiteral(".png"));
    }
    // The dialog starts from the view's current size in pixels.
    SavePlotImageDialog dialog(m_view->size(), m_lastImagePath, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    m_lastImagePath = dialog.Path();
    const std::optional<std::string> error =
        m_view->SaveImage(m_lastImagePath.toStdString(), dialog.ImageSize());
    if (error) {
        m_app.Ui().ShowError(*error);
    } else {
        SetStatusText(QStringLiteral("Saved the plot as ") + m_lastImagePath);
    }
}

MainWindow::~MainWindow() = default;

// One action per command id: a later call returns the existing action unchanged and ignores the
// new text, so a command shown in a menu and on the toolbar shares one action.
QAction* MainWindow::ActionForCommand(int id, const QString& text) {
    const auto found = m_actions.find(id);
    if (found != m_actions.end()) {
        return found->second;
    }
    auto* action = new QAction(text, this);
    // Checkability comes from the command's state at creation; RefreshCommandStates updates it
    // later.
    action->setCheckable(m_app.Commands().State(id).checkable);
    action->setData(id);
    const QString prompt = QString::fromStdString(CommandPrompt(id));
    if (!prompt.isEmpty()) {
        action->setStatusTip(prompt);
    }
    // Every trigger goes through Trigger, so the states of all actions are re-read after the
    // command runs.
    connect(action, &QAction::triggered, this, [this, id] { Trigger(id); });
    m_actions[id] = action;
    return action;
}

QAction* MainWindow::ActionFor(int id) const {
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

void MainWindow::Trigger(int id) {
    m_app.Commands().Invoke(id);
    RefreshCommandStates();
}

void MainWindow::AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        // An id of 0 is a separator, a negative id a submenu built recursively, and a positive id
        // becomes an action only when the command table contains it; other ids are dropped
        // silently.
        if (item.id == 0) {
            menu->addSeparator();
        } else if (item.id < 0) {
            QMenu* submenu = menu->addMenu(QString::fromStdString(item.text));
            AddMenuItems(submenu, item.submenu);
            // A parent menu's refresh reaches only its own entries, and a submenu's entry carries
            // no command id, so each submenu refreshes its own actions as it opens.
            connect(submenu, &QMenu::aboutToShow, this,
                    [this, submenu] { RefreshActions(submenu); });
        } else if (m_app.Commands().Contains(item.id)) {
            QAction* action = ActionForCommand(item.id, ItemLabel(item.text));
            const QString key = ItemKey(item.text);
            if (!key.isEmpty()) {
                // Shown in the menu; the accelerator table binds the key itself.
                action->setShortcut(QKeySequence(key));
                // The widget context keeps the key shown in the menu without binding it a second
                // time in the window; the QShortcut created in BuildAccelerators is what fires.
                action->setShortcutContext(Qt::WidgetShortcut);
            }
            menu->addAction(action);
        }
    }
}

void MainWindow::BuildMenus() {
    for (const Menu& description : MainMenus()) {
        QMenu* menu = menuBar()->addMenu(QString::fromStdString(description.title));
        AddMenuItems(menu, description.items);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { RefreshActions(menu); });
    }
    // The File menu is the top-level menu that holds the Exit action; without that action there is
    // no File menu and no recent-file list.
    m_exitAction = ActionFor(cmd::AppExit);
    for (QAction* entry : menuBar()->actions()) {
        if (entry->menu() != nullptr && entry->menu()->actions().contains(m_exitAction)) {
            m_fileMenu = entry->menu();
        }
    }
    if (m_fileMenu != nullptr) {
        // The list is rebuilt each time the File menu opens, so entries and their enabled state
        // follow the recent files and the input state.
        connect(m_fileMenu, &QMenu::aboutToShow, this, [this] { BuildRecentFileItems(); });
        BuildRecentFileItems();
    }
}

// The recent projects above Exit, numbered as the File menu has always shown them.
void MainWindow::BuildRecentFileItems() {
    // The previous entries are taken out of the menu and deleted only once control returns to the
    // event loop.
    for (QAction* action : m_recentActions) {
        m_fileMenu->removeAction(action);
        action->deleteLater();
    }
    m_recentActions.clear();
    const QStringList& files = m_recentFiles.Files();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        auto* action = new QAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()), m_fileMenu);
        action->setStatusTip(path);
        // Entries are disabled while input is running.
        action->setEnabled(!m_app.State().flags.inputRunning.load());
        connect(action, &QAction::triggered, this, [this, path] { OpenRecent(path); });
        m_recentActions.push_back(action);
    }
    // A separator is added only when there are files; inserting each entry before Exit in turn
    // leaves them in list order, followed by the separator, directly above Exit.
    if (!m_recentActions.empty()) {
        auto* separator = new QAction(m_fileMenu);
        separator->setSeparator(true);
        m_recentActions.push_back(separator);
    }
    for (QAction* action : m_recentActions) {
        m_fileMenu->insertAction(m_exitAction, action);
    }
}

// A single project file dropped from a file manager opens as File > Open would open it.
std::optional<QString> MainWindow::DroppedProject(const QMimeData* data) {
    // Accepted only when exactly one URL is dropped and it is a local file; several files or a
    // remote URL are refused.
    if (data == nullptr || data->urls().size() != 1 || !data->urls().front().isLocalFile()) {
        return std::nullopt;
    }
    const QString path = data->urls().front().toLocalFile();
    // The suffix test ignores case, so "B.LAZ" is accepted.
    if (!path.endsWith(QStringLiteral(".laz"), Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    return path;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // An event that is not accepted leaves the drag refused, so the cursor shows that no drop is
    // possible.
    if (DroppedProject(event->mimeData()) && !m_app.IsBusy()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const std::optional<QString> path = DroppedProject(event->mimeData());
    // Both tests run again at the drop, since the app may have become busy during the drag.
    if (!path || m_app.IsBusy()) {
        return;
    }
    event->acceptProposedAction();
    ProjectDocument& project = m_app.Project();
    // The project is opened only when SaveModified returns true.
    if (project.SaveModified()) {
        project.Open(path->toStdString());
        RefreshCommandStates();
    }
}

void MainWindow::OpenRecent(const QString& path) {
    ProjectDocument& project = m_app.Project();
    if (!project.SaveModified()) {
        return;
    }
    // A failed open removes the entry only when the file no longer exists; an entry whose file
    // exists but would not open stays in the list.
    if (!project.Open(path.toStdString()) && !QFileInfo::exists(path)) {
        m_recentFiles.Remove(path);
    }
    RefreshCommandStates();
}

void MainWindow::UpdateTitle() {
    // Reads "<project title> - <application name>".
    setWindowTitle(QString::fromStdString(m_app.Project().Title()) + QStringLiteral(" - ") +
                   QString::fromUtf8(text::ApplicationName.data()));
}

void MainWindow::BuildToolbar() {
    m_toolbar = addToolBar(QStringLiteral("Toolbar"));
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    for (const int id : ToolbarCommands()) {
        // An id of 0 is a separator; ids missing from the command table are skipped.
        if (id == 0) {
            m_toolbar->addSeparator();
        } else if (m_app.Commands().Contains(id)) {
            QString label = ItemLabel(CommandText(id));
            // A command with no menu text is labelled with its prompt instead.
            if (label.isEmpty()) {
                label = QString::fromStdString(CommandPrompt(id));
            }
            QAction* action = ActionForCommand(id, label.remove('&'));
            // The tooltip names the button and its key; the status bar shows the longer prompt.
            const QString key = ItemKey(CommandText(id));
            // For "&Save\tCtrl+S" the tooltip reads "Save (Ctrl+S)", as long as this call created
            // the action; an action already made by the menus keeps its menu text.
            action->setToolTip(key.isEmpty() ? action->text()
                                             : QStringLiteral("%1 (%2)").arg(action->text(), key));
            m_toolbar->addAction(action);
        }
    }
    m_toolbar->setIconSize(QSize(24, 24));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The toolbar starts shown, so the ViewToolbar command starts checked.
    m_barVisible[DialogBar::Toolbar] = true;
}

void MainWindow::BuildAccelerators() {
    for (const Accelerator& accelerator : AcceleratorTable()) {
        const int id = accelerator.id;
        if (!m_app.Commands().Contains(id)) {
            continue;
        }
        // Application-wide context lets these keys fire while a floating dock has the focus; ids
        // missing from the command table get no shortcut.
        auto* shortcut = new QShortcut(QKeySequence(QString::fromStdString(accelerator.key)), this);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, id] { Trigger(id); });
    }
    // Binds keys that belong to no command.
    const auto key = [this](const char* sequence, auto handler) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(sequence)), this);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    key("F6", [this] { FocusNextPane(true); });
    key("Shift+F6", [this] { FocusNextPane(false); });
    key("Shift+F1", [] { QWhatsThis::enterWhatsThisMode(); });
}

// F6 and Shift+F6: the focus goes round the plot and the bars shown, to the first control of
// the next (or previous) one.
void MainWindow::FocusNextPane(bool forward) {
    // The plot comes first, then the docks shown, in the order of the DialogBar keys.
    std::vector<QWidget*> panes{m_view};
    for (const auto& [bar, dock] : m_docks) {
        if (dock->isVisible()) {
            panes.push_back(dock->widget());
        }
    }
    const auto count = static_cast<int>(panes.size());
    const QWidget* focus = QApplication::focusWidget();
    int current = -1;
    // The loop does not stop at the first match, so the last pane holding the focus counts as
    // current.
    for (int i = 0; i < count; ++i) {
        if (focus != nullptr && (panes[static_cast<std::size_t>(i)] == focus ||
                                 panes[static_cast<std::size_t>(i)]->isAncestorOf(focus))) {
            current = i;
        }
    }
    // Steps round the panes: with 4 panes, forward from 3 gives 0 and backward from 0 gives (0 +
    // 3) % 4 = 3. When no pane holds the focus, forward goes to the plot and backward to the last
    // pane.
    const int next =
        current < 0 ? (forward ? 0 : count - 1) : (current + (forward ? 1 : count - 1)) % count;
    QWidget* pane = panes[static_cast<std::size_t>(next)];
    // A pane that takes the focus itself gets it directly.
    if (pane->focusPolicy() != Qt::NoFocus) {
        pane->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    // Otherwise the focus goes to the first visible, enabled, tab-focusable descendant in
    // focus-chain order; when there is none, the focus stays where it was.
    for (QWidget* w = pane->nextInFocusChain(); w != pane; w = w->nextInFocusChain()) {
        if (pane->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) != 0) {
            w->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

void MainWindow::BuildStatusBar() {
    m_messagePane = new QLabel(QString::fromUtf8(text::Ready.data()), this);
    m_displayStatusPane = new QLabel(this);
    m_displayStatusPane->setObjectName(QStringLiteral("displayStatusPane"));
    m_displayStatusPane->setFixedWidth(160);
    m_displayStatusPane->setToolTip(QStringLiteral("The KIVO LA Display Status Pane"));
    // The message pane takes the free width; the display status pane stays at the right at a fixed
    // 160 pixels.
    statusBar()->addWidget(m_messagePane, 1);
    statusBar()->addPermanentWidget(m_displayStatusPane);
}

void MainWindow::RefreshActions(const QMenu* menu) {
    // The same update as RefreshCommandStates, limited to the menu about to open; the text is
    // replaced only when the command's update supplies one.
    for (QAction* action : menu->actions()) {
        if (action->data().isValid()) {
            const CommandUi ui = m_app.Commands().State(action->data().toInt());
            action->setEnabled(ui.enabled);
            action->setCheckable(ui.checkable);
            action->setChecked(ui.checked);
            if (ui.text) {
                action->setText(QString::fromStdString(*ui.text));
            }
        }
    }
}

void MainWindow::RefreshCommandStates() {
    // Covers every action made so far, including toolbar buttons that belong to no open menu.
    for (const auto& [id, action] : m_actions) {
        const CommandUi ui = m_app.Commands().State(id);
        action->setEnabled(ui.enabled);
        action->setCheckable(ui.checkable);
        action->setChecked(ui.checked);
        if (ui.text) {
            action->setText(QString::fromStdString(*ui.text));
        }
    }
}

void MainWindow::UpdateDisplayStatus() {
    const AppState& st = m_app.State();
    const AnalyzerMode mode = st.Mode();
    if (mode == AnalyzerMode::Oscilloscope) {
        m_displayStatusPane->setText(
            QString::fromStdString(ScopeDisplayStatusText(std::max(m_view->Scope().meterSlot, 0))));
        // While input runs, each tick writes the running text over the message pane.
        if (st.flags.inputRunning.load()) {
            m_messagePane->setText(QString::fromUtf8(scopetext::ScopeRunning));
        }
    } else if (IsImpedanceView(mode)) {
        const int revision = st.hardware.hardwareRevision;
        // The impedance text is shown only for hardware revisions 3 and 4; other revisions clear
        // the pane. Modes that are neither oscilloscope nor impedance leave the pane as it was.
        const bool named = revision == 3 || revision == 4;
        m_displayStatusPane->setText(
            named ? QString::fromStdString(ImpedanceDisplayStatusText(m_view->Scene().topMemory))
                  : QString());
    }
}

void MainWindow::SetStatusText(const QString& text) {
    m_messagePane->setText(text);
}

QString MainWindow::StatusText() const {
    return m_messagePane->text();
}

QString MainWindow::DisplayStatusText() const {
    return m_displayStatusPane->text();
}

void MainWindow::SetBarVisible(DialogBar bar, bool visible) {
    // The state is recorded even when the bar has neither a dock nor a toolbar.
    m_barVisible[bar] = visible;
    if (const auto dock = m_docks.find(bar); dock != m_docks.end()) {
        dock->second->setVisible(visible);
    }
    if (bar == DialogBar::Toolbar && m_toolbar != nullptr) {
        m_toolbar->setVisible(visible);
    }
}

bool MainWindow::IsBarVisible(DialogBar bar) const {
    const auto found = m_barVisible.find(bar);
    // A bar never recorded counts as hidden.
    return found != m_barVisible.end() && found->second;
}

void MainWindow::RefreshBar(DialogBar bar) {
    // Refreshes everything; the scope bar, which RefreshBars leaves out, is refreshed only when it
    // is the bar asked for.
    RefreshCommandStates();
    RefreshBars();
    if (bar == DialogBar::Oscilloscope && m_scopeBar != nullptr) {
        m_scopeBar->Refresh();
    }
}

void MainWindow::RepaintView(bool erase) {
    m_view->Refresh(erase);
    // A full repaint also re-reads the bars and the display status; otherwise only the parameter
    // values are updated while a measurement arrives.
    if (erase) {
        RefreshBars();
        UpdateDisplayStatus();
    } else {
        m_parameters->Refresh(); // a measurement's values as they arrive
    }
}

void MainWindow::StoreGeometry() {
    AppState& st = m_app.State();
    // Saves the window's position and size, which the constructor's placement reads back.
    st.display.windowX = x();
    st.display.windowY = y();
    st.display.windowWidth = width();
    st.display.windowHeight = height();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    StoreGeometry();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    StoreGeometry();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The window closes only when SaveModified returns true; otherwise the close is ignored and
    // the window stays open.
    if (m_app.Project().SaveModified()) {
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace kivo
