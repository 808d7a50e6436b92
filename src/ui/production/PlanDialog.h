#pragma once

#include "production/TestPlan.h"

#include <QDialog>

#include <filesystem>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace kivo {

class CApp;

// Creates or changes a test plan. Limits are typed per parameter, or set from a golden sample:
// the records of reference units tested under a lot of their own give mean +- k standard
// deviations per limited parameter. Save checks every field (a message names each bad value, as
// typed), then writes the plan as its next version, changed by the name given and now, to a file
// of the user's choice and into the results database, which keeps every version.
class PlanDialog final : public QDialog {
public:
    PlanDialog(CApp& app, QWidget* parent);

    // Fills the fields from a plan file; false, with the reason shown, when it is refused.
    bool Load(const std::filesystem::path& path);
    // Where Save writes; a file dialog asks when it is empty.
    void SetSavePath(std::filesystem::path path) { m_savePath = std::move(path); }
    // The results database: the setting Production/Results unless set here.
    void SetResultsLocation(std::string location) { m_results = std::move(location); }

    QLineEdit* ChangedByField() const { return m_changedBy; }
    QTableWidget* Limits() const { return m_limits; }
    QLineEdit* GoldenLotField() const { return m_goldenLot; }
    // The problems (or the result) of the last Save or golden sample, as shown.
    QString Message() const;
    // What Save wrote last.
    const production::TestPlan& Saved() const { return m_saved; }

    void SetFromGoldenSample();
    // Checks and writes the plan; true when it was saved.
    bool Save();

private:
    void Fill(const production::TestPlan& plan);
    void ShowMessage(const QString& text, bool problem);
    std::string ResultsLocation() const;

    CApp& m_app;
    production::TestPlan m_base;
    production::TestPlan m_saved;
    std::filesystem::path m_savePath;
    std::string m_results;

    QLineEdit* m_name = nullptr;
    QLabel* m_version = nullptr;
    QLineEdit* m_changedBy = nullptr;
    QTableWidget* m_limits = nullptr;
    QLineEdit* m_guardBand = nullptr;
    QLineEdit* m_maxRetests = nullptr;
    QLineEdit* m_sweepLevel = nullptr;
    QCheckBox* m_fastSweep = nullptr;
    QGroupBox* m_rub = nullptr;
    QLineEdit* m_rubLevel = nullptr;
    QLineEdit* m_rubFs = nullptr;
    QLineEdit* m_rubZmax = nullptr;
    QLineEdit* m_stationReference = nullptr;
    QLineEdit* m_stationHours = nullptr;
    QLineEdit* m_stationUnits = nullptr;
    QLineEdit* m_goldenLot = nullptr;
    QLineEdit* m_goldenK = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace kivo
