/*
 * Registers the three Production commands on the application's command table and opens their
 * windows. Production mode and statistics are created on first use and parented to the main
 * window; QPointer becomes null when WA_DeleteOnClose deletes a closed window, so the next command
 * makes a new one. The plan dialog is modal and made anew each time.
 */
#include "ProductionWindows.h"

#include "PlanDialog.h"
#include "ProductionWindow.h"
#include "StatisticsWindow.h"
#include "app/CApp.h"
#include "state/CommandIds.h"
#include "ui/MainWindow.h"
#include "ui/QtUiHost.h"

namespace kivo {

ProductionWindows::ProductionWindows(CApp& app, MainWindow& main)
    : m_app(app)
    , m_main(main) {
    CommandTable& commands = m_app.Commands();
    commands.Register(cmd::ProductionMode, [this] { OpenProductionMode(); });
    commands.Register(cmd::TestPlanEditor, [this] { OpenPlanDialog(); });
    commands.Register(cmd::ProductionStatistics, [this] { OpenStatistics(); });
}

// A window already closed has left its QPointer null, and deleting null does nothing.
ProductionWindows::~ProductionWindows() {
    delete m_production;
    delete m_statistics;
}

// Stored, so windows made later also get the simulated line.
void ProductionWindows::SetSimulatedLine(std::optional<sim::Population> line) {
    m_line = std::move(line);
    if (m_production) {
        m_production->SetSimulatedLine(m_line);
    }
}

ProductionWindow* ProductionWindows::OpenProductionMode() {
    if (!m_production) {
        // The units are measured through a scripted session of the window's own user interface.
        auto* ui = dynamic_cast<QtUiHost*>(&m_app.Ui());
        if (ui == nullptr) {
            return nullptr;
        }
        m_production = new ProductionWindow(m_app, *ui, m_main, &m_main);
        m_production->setAttribute(Qt::WA_DeleteOnClose);
        m_production->SetSimulatedLine(m_line);
    }
    m_production->show();
    m_production->raise();
    m_production->activateWindow();
    return m_production;
}

StatisticsWindow* ProductionWindows::OpenStatistics() {
    if (!m_statistics) {
        m_statistics = new StatisticsWindow(m_app, &m_main);
        m_statistics->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_statistics->Reload();
    m_statistics->show();
    m_statistics->raise();
    return m_statistics;
}

void ProductionWindows::OpenPlanDialog() {
    PlanDialog dialog(m_app, &m_main);
    // exec blocks until the dialog closes; the dialog is destroyed on return.
    dialog.exec();
}

} // namespace kivo
