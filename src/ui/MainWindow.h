#pragma once

#include "RecentFileList.h"
#include "platform/UiHost.h"

#include <QMainWindow>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMimeData;
class QLabel;
class QMenu;
class QDockWidget;
class QToolBar;

namespace kivo {

class CApp;
class GeneratorBar;
class ImpedanceBar;
class NotesBar;
class OscilloscopeBar;
class ParametersBar;
class SymmetryBar;
class SymmetryParametersBar;
class PlotView;
class PrintCommands;
class ProductionWindows;
struct MenuItem;

// The main window: menus, toolbar and accelerators built from the command catalogue and the
// command table, the status bar with the display status pane, the plot view, and the docks of
// the Workbench's parameters and of the notes of the record drawn last.
class MainWindow final : public QMainWindow {
public:
    explicit MainWindow(CApp& app);
    ~MainWindow() override;

    QAction* ActionFor(int id) const;
    // Asks the update handlers of every command and applies enabled, checked and texts.
    void RefreshCommandStates();
    void SetStatusText(const QString& text);
    QString StatusText() const;
    QString DisplayStatusText() const;
    void SetBarVisible(DialogBar bar, bool visible);
    void RefreshBar(DialogBar bar);
    bool IsBarVisible(DialogBar bar) const;
    void RepaintView(bool erase);
    PlotView* View() const { return m_view; }
    ParametersBar* Parameters() const { return m_parameters; }
    GeneratorBar* Generator() const { return m_generator; }
    ImpedanceBar* ImpedanceBarOf(bool logarithmic) const { return logarithmic ? m_zLog : m_zLin; }
    NotesBar* Notes() const { return m_notes; }
    SymmetryBar* Symmetry() const { return m_symmetry; }
    SymmetryParametersBar* SymmetryParameters() const { return m_symmetryParameters; }
    QDockWidget* Dock(DialogBar bar) const;
    // Reads every bar's values again from the state.
    void RefreshBars();
    // What the idle update does: command states, panes, bars and the look follow the state.
    void UpdateIdle();
    OscilloscopeBar* ScopeBar() const { return m_scopeBar; }
    PrintCommands& Printing() const { return *m_printing; }
    ProductionWindows& Production() const { return *m_production; }
    QString NotesText() const;
    const RecentFileList& RecentFiles() const { return m_recentFiles; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildMenus();
    void AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items);
    void BuildToolbar();
    void InkToolbarIcons(const QColor& ink);
    void RegisterWindowCommands();
    void FocusNextPane(bool forward);
    static std::optional<QString> DroppedProject(const QMimeData* data);
    void BuildAccelerators();
    void BuildStatusBar();
    void BuildDocks();
    void ApplyColorScheme();
    void SavePlotImage();
    QAction* ActionForCommand(int id, const QString& text);
    void Trigger(int id);
    void RefreshActions(const QMenu* menu);
    void UpdateDisplayStatus();
    void StoreGeometry();
    void UpdateTitle();
    void BuildRecentFileItems();
    void OpenRecent(const QString& path);

    CApp& m_app;
    RecentFileList m_recentFiles;
    QMenu* m_fileMenu = nullptr;
    QAction* m_exitAction = nullptr;
    std::vector<QAction*> m_recentActions;
    std::map<int, QAction*> m_actions;
    QToolBar* m_toolbar = nullptr;
    QLabel* m_messagePane = nullptr;
    QLabel* m_displayStatusPane = nullptr;
    PlotView* m_view = nullptr;
    GeneratorBar* m_generator = nullptr;
    ImpedanceBar* m_zLin = nullptr;
    ImpedanceBar* m_zLog = nullptr;
    ParametersBar* m_parameters = nullptr;
    NotesBar* m_notes = nullptr;
    SymmetryBar* m_symmetry = nullptr;
    SymmetryParametersBar* m_symmetryParameters = nullptr;
    std::map<DialogBar, QDockWidget*> m_docks;
    OscilloscopeBar* m_scopeBar = nullptr;
    int m_appliedScheme = 0;
    QString m_lastImagePath;
    std::map<DialogBar, bool> m_barVisible;
    std::unique_ptr<PrintCommands> m_printing;
    std::unique_ptr<ProductionWindows> m_production;
};

} // namespace kivo
