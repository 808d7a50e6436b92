#pragma once

#include "sim/Population.h"

#include <QPointer>

#include <optional>

namespace kivo {

class CApp;
class MainWindow;
class PlanDialog;
class ProductionWindow;
class StatisticsWindow;

// The production line's windows of the main window: it serves the Production menu's commands
// and owns production mode and the statistics window (each opened once and raised again).
class ProductionWindows {
public:
    ProductionWindows(CApp& app, MainWindow& main);
    ~ProductionWindows();
    ProductionWindows(const ProductionWindows&) = delete;
    ProductionWindows& operator=(const ProductionWindows&) = delete;

    // The simulated line: production mode puts the unit each serial picks on the simulated jig.
    void SetSimulatedLine(std::optional<sim::Population> line);

    ProductionWindow* OpenProductionMode();
    StatisticsWindow* OpenStatistics();
    void OpenPlanDialog();

private:
    CApp& m_app;
    MainWindow& m_main;
    std::optional<sim::Population> m_line;
    QPointer<ProductionWindow> m_production;
    QPointer<StatisticsWindow> m_statistics;
};

} // namespace kivo
