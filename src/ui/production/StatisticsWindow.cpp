/*
 * Shows one plan's production statistics from the results database. Plan and filter changes call
 * ReadRecords, which queries the records, computes the batch statistics and parameter series, and
 * refills the parameter list; ShowParameter copies the chosen parameter's figures into m_shown,
 * which the SceneWidget's builder reads on each paint. Reload first reads the plan names again,
 * keeping the chosen plan when it still exists. Refills run under signal blockers and end with one
 * explicit call, so a refill does not trigger a read per item. Database errors appear in the red
 * label, and the PDF export uses the records read last.
 */
#include "StatisticsWindow.h"

#include "SceneWidget.h"
#include "app/CApp.h"
#include "display/production/BatchReportPages.h"
#include "display/qt/BatchReportPdf.h"
#include "production/UtcTime.h"
#include "results/OpenResultsStore.h"
#include "results/ResultsLocation.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <chrono>

namespace kivo {
namespace {

// Charts are laid out in printed points; on screen a point takes this many pixels.
constexpr double kScreenZoom = 1.6;

} // namespace

StatisticsWindow::StatisticsWindow(CApp& app, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_app(app) {
    setWindowTitle(QStringLiteral("Production Statistics - KIVO LA"));
    setObjectName(QStringLiteral("StatisticsWindow"));
    m_plans = new QComboBox(this);
    m_parameters = new QComboBox(this);
    m_since = new QLineEdit(this);
    m_since->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    m_station = new QLineEdit(this);
    m_station->setPlaceholderText(QStringLiteral("any"));
    m_lot = new QLineEdit(this);
    m_lot->setPlaceholderText(QStringLiteral("any"));
    auto* reload = new QPushButton(QStringLiteral("&Reload"), this);
    auto* report = new QPushButton(QStringLiteral("&Export Batch Report..."), this);

    // Setting the buddy lets the label's & mnemonic move the focus to the field.
    const auto labelled = [this](QHBoxLayout* row, const QString& text, QWidget* field) {
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        row->addWidget(label);
        row->addWidget(field);
    };
    auto* choices = new QHBoxLayout;
    labelled(choices, QStringLiteral("&Plan:"), m_plans);
    labelled(choices, QStringLiteral("P&arameter:"), m_parameters);
    labelled(choices, QStringLiteral("&Since:"), m_since);
    labelled(choices, QStringLiteral("S&tation:"), m_station);
    labelled(choices, QStringLiteral("&Lot:"), m_lot);
    choices->addStretch(1);
    choices->addWidget(reload);
    choices->addWidget(report);
    m_plans->setMinimumContentsLength(12);
    m_parameters->setMinimumContentsLength(6);

    m_problem = new QLabel(this);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    m_problem->hide();
    // With kScreenZoom 1.6, the 760-pixel minimum width gives a scene 475 points wide.
    m_view =
        new SceneWidget([this](double w, double h) { return BuildStatisticsView(m_shown, w, h); },
                        kScreenZoom, this);
    m_view->setMinimumSize(760, 380);
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(m_problem);
    layout->addWidget(m_view, 1);

    // A plan change reads records again; a parameter change only redraws from the records in
    // memory.
    connect(m_plans, &QComboBox::currentTextChanged, this, [this] { ReadRecords(); });
    connect(m_parameters, &QComboBox::currentTextChanged, this, [this] { ShowParameter(); });
    connect(m_since, &QLineEdit::editingFinished, this, [this] { ReadRecords(); });
    connect(m_station, &QLineEdit::editingFinished, this, [this] { ReadRecords(); });
    connect(m_lot, &QLineEdit::editingFinished, this, [this] { ReadRecords(); });
    connect(reload, &QPushButton::clicked, this, [this] { Reload(); });
    connect(report, &QPushButton::clicked, this, [this] { AskAndExport(); });
    resize(1100, 620);
}

std::string StatisticsWindow::ResultsLocation() const {
    // An empty m_results falls back to the results location in the application state.
    return m_results.empty() ? m_app.State().measurement.resultsLocation : m_results;
}

QString StatisticsWindow::Problem() const {
    return m_problem->text();
}

void StatisticsWindow::Reload() {
    // Taken before clear, which would lose the choice.
    const QString chosen = m_plans->currentText();
    m_problem->clear();
    m_problem->hide();
    {
        // Without the blocker, clear and each addItem would fire currentTextChanged and read
        // records again.
        const QSignalBlocker quiet(m_plans);
        m_plans->clear();
        try {
            // Parsing the location, opening the store or listing names may throw; the message is
            // shown, and names added before the throw stay in the list.
            for (const std::string& name :
                 results::OpenResultsStore(results::ParseResultsLocation(ResultsLocation()))
                     ->PlanNames()) {
                m_plans->addItem(QString::fromStdString(name));
            }
        } catch (const std::exception& error) {
            m_problem->setText(QString::fromUtf8(error.what()));
            m_problem->show();
        }
        // findText returns -1 when the plan is no longer listed, so the first plan is chosen.
        m_plans->setCurrentIndex(std::max(0, m_plans->findText(chosen)));
    }
    // One read after the blocker is gone, for whichever plan is now current.
    ReadRecords();
}

void StatisticsWindow::ChoosePlan(const QString& name) {
    // A name not in the list gives index -1, leaving no plan chosen; the unblocked signal then
    // reads records.
    m_plans->setCurrentIndex(m_plans->findText(name));
}

void StatisticsWindow::ChooseParameter(const QString& name) {
    m_parameters->setCurrentIndex(m_parameters->findText(name));
}

void StatisticsWindow::ReadRecords() {
    // Cleared first, so a failed or skipped query leaves no records instead of the previous
    // plan's.
    m_records.clear();
    results::RecordQuery query;
    query.plan = m_plans->currentText().toStdString();
    query.since = m_since->text().trimmed().toStdString();
    query.station = m_station->text().trimmed().toStdString();
    query.lot = m_lot->text().trimmed().toStdString();
    // With no plan chosen nothing is queried, and the statistics are computed from no records.
    if (!query.plan.empty()) {
        try {
            m_records = results::OpenResultsStore(results::ParseResultsLocation(ResultsLocation()))
                            ->Records(query);
        } catch (const std::exception& error) {
            m_problem->setText(QString::fromUtf8(error.what()));
            m_problem->show();
        }
    }
    m_statistics = production::ComputeBatchStatistics(m_records);
    m_series = production::AllParameterSeries(m_records);
    const QString chosen = m_parameters->currentText();
    {
        const QSignalBlocker quiet(m_parameters);
        m_parameters->clear();
        // The limited parameters first, as the statistics order them.
        for (const production::ParameterStatistics& s : m_statistics.parameters) {
            m_parameters->addItem(QString::fromStdString(s.name));
        }
        // Keeps the chosen parameter when the new records have it, otherwise the first one.
        m_parameters->setCurrentIndex(std::max(0, m_parameters->findText(chosen)));
    }
    // Called directly, since the blocked combo sent no signal.
    ShowParameter();
}

void StatisticsWindow::ShowParameter() {
    const std::string name = m_parameters->currentText().toStdString();
    // Reset, so a name the statistics lack shows with just its name and no series.
    m_shown = {};
    m_shown.plan = m_plans->currentText().toStdString();
    m_shown.yield = m_statistics.yield;
    m_shown.statistics.name = name;
    for (const production::ParameterStatistics& s : m_statistics.parameters) {
        if (s.name == name) {
            m_shown.statistics = s;
        }
    }
    for (const production::ParameterSeries& series : m_series) {
        if (series.name == name) {
            m_shown.series = series;
        }
    }
    m_view->update();
}

std::optional<std::string> StatisticsWindow::ExportReport(const std::filesystem::path& path) {
    const production::StatisticsScope scope{
        m_plans->currentText().toStdString(), m_since->text().trimmed().toStdString(),
        m_station->text().trimmed().toStdString(), m_lot->text().trimmed().toStdString()};
    // The report's creation time, the current UTC time truncated to milliseconds.
    const std::string made = production::FormatUtc(
        std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now()));
    // Returns what WriteBatchReportPdf returns: empty on success, otherwise the reason.
    return WriteBatchReportPdf(BuildBatchReportPages(m_records, scope, made), path, m_app.Ui());
}

void StatisticsWindow::AskAndExport() {
    // With no plan there are no records to report.
    if (m_plans->currentText().isEmpty()) {
        return;
    }
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Export Batch Report"),
        m_plans->currentText() + QStringLiteral(".pdf"), QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty()) {
        return;
    }
    if (const auto error = ExportReport(path.toStdString())) {
        m_app.Ui().ShowError(*error);
    }
}

} // namespace kivo
