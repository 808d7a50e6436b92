#pragma once

#include "display/production/StatisticsView.h"
#include "production/UnitRecord.h"

#include <QWidget>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kivo {

class CApp;
class SceneWidget;

// The statistics of a plan's records: for the parameter chosen, its figures with the plan's
// yields (from a date, of a station or a lot when asked), its histogram with the limits drawn and
// its run chart with the mean, the three-sigma lines and the points that break a run rule; and the
// batch report of the same records as a PDF file. The records are read from the results database
// when a plan or a filter is chosen.
class StatisticsWindow final : public QWidget {
public:
    StatisticsWindow(CApp& app, QWidget* parent);

    // The results database: the setting Production/Results unless set here.
    void SetResultsLocation(std::string location) { m_results = std::move(location); }
    // Reads the plan names and the chosen plan's records again.
    void Reload();
    void ChoosePlan(const QString& name);
    void ChooseParameter(const QString& name);
    // Writes the batch report of the records shown; returns why it could not.
    std::optional<std::string> ExportReport(const std::filesystem::path& path);

    QComboBox* Plans() const { return m_plans; }
    QComboBox* Parameters() const { return m_parameters; }
    QLineEdit* StationField() const { return m_station; }
    QLineEdit* LotField() const { return m_lot; }
    const StatisticsViewInput& Shown() const { return m_shown; }
    QString Problem() const;

private:
    void ReadRecords();
    void ShowParameter();
    void AskAndExport();
    std::string ResultsLocation() const;

    CApp& m_app;
    std::string m_results;
    std::vector<production::UnitRecord> m_records;
    std::vector<production::ParameterSeries> m_series;
    production::BatchStatistics m_statistics;
    StatisticsViewInput m_shown;

    QComboBox* m_plans = nullptr;
    QComboBox* m_parameters = nullptr;
    QLineEdit* m_since = nullptr;
    QLineEdit* m_station = nullptr;
    QLineEdit* m_lot = nullptr;
    QLabel* m_problem = nullptr;
    SceneWidget* m_view = nullptr;
};

} // namespace kivo
