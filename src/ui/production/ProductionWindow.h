#pragma once

#include "display/production/ProductionStatus.h"
#include "display/production/VerdictPanel.h"
#include "sim/Population.h"

#include <QWidget>

#include <filesystem>
#include <optional>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kivo {

class CApp;
class MainWindow;
class QtUiHost;
class SceneWidget;

namespace script {
struct ProductionOutcome;
struct ProductionRequest;
} // namespace script

// Production mode: units tested one after another by a plan. The plan, operator, station and lot
// are set once; a serial number typed or scanned (a barcode scanner types it and presses Enter)
// starts the unit's test, and the verdict shows as a large PASS or FAIL with the failed checks.
// The station check and the records waiting for the server are shown before each unit. Units are
// tested by the production command's own ProductionLine, one per Enter; while a unit is measured
// the window's events keep running (the measurement waits in a nested event loop), so the window
// paints and answers, and the serial field is closed until the verdict.
class ProductionWindow final : public QWidget {
public:
    ProductionWindow(CApp& app, QtUiHost& ui, MainWindow& main, QWidget* parent);
    ~ProductionWindow() override;

    void SetSimulatedLine(std::optional<sim::Population> line) { m_line = std::move(line); }
    // Takes the plan file and shows what the station may do with it.
    void OpenPlan(const std::filesystem::path& path);

    QLineEdit* SerialField() const { return m_serial; }
    QLineEdit* OperatorField() const { return m_operator; }
    QLineEdit* StationField() const { return m_station; }
    QLineEdit* LotField() const { return m_lot; }
    const VerdictPanelInput& Verdict() const { return m_verdict; }
    const ProductionStatusInput& Status() const { return m_status; }
    bool Testing() const { return m_testing; }
    // The results database the units go to: the setting Production/Results unless set here.
    void SetResultsLocation(std::string location) { m_results = std::move(location); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ChoosePlan();
    void StartUnit();
    void TestUnit(const std::string& serial);
    void ShowOutcome(const script::ProductionOutcome& outcome, const std::string& serial);
    void RefreshStatus();
    void ShowStatus();
    script::ProductionRequest Request(const std::string& serial) const;

    CApp& m_app;
    QtUiHost& m_ui;
    MainWindow& m_main;
    std::optional<sim::Population> m_line;
    std::filesystem::path m_plan;
    std::string m_results;
    ProductionStatusInput m_status;
    VerdictPanelInput m_verdict;
    bool m_testing = false;

    QLabel* m_planPath = nullptr;
    QLineEdit* m_operator = nullptr;
    QLineEdit* m_station = nullptr;
    QLineEdit* m_lot = nullptr;
    QFormLayout* m_form = nullptr;
    int m_fixedRows = 0;
    QLineEdit* m_serial = nullptr;
    SceneWidget* m_panel = nullptr;
};

} // namespace kivo
