/*
 * Edits a production test plan: its identity, per-parameter limits, step settings, rub-and-buzz
 * step and station check. Fill writes a plan into the widgets through its PlanDraft text form and
 * keeps it as m_base. Save reads the widgets back into a draft, has PlanFromDraft check it against
 * m_base under a new version number, registers it in the results store and writes its JSON file.
 * Load replaces the form with a plan file, and SetFromGoldenSample fills limits from stored
 * reference-unit records. Every outcome is reported on the message line above the buttons.
 */
#include "PlanDialog.h"

#include "app/CApp.h"
#include "platform/FileIo.h"
#include "production/GoldenSample.h"
#include "production/PlanDraft.h"
#include "production/PlanParameters.h"
#include "production/TestPlanReader.h"
#include "production/UtcTime.h"
#include "results/OpenResultsStore.h"
#include "results/ResultsLocation.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <charconv>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace kivo {
namespace {

// The limits table's columns; its rows follow the order of kLimitableParameters.
enum LimitColumn { kParameterColumn, kMinColumn, kMaxColumn };

std::string Text(const QLineEdit* field) {
    return field->text().toStdString();
}

QLineEdit* NumberField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setAlignment(Qt::AlignRight);
    return field;
}

// The current time, truncated to whole milliseconds and formatted by FormatUtc, stamped on a saved
// plan as its change time.
std::string NowUtc() {
    return production::FormatUtc(
        std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now()));
}

} // namespace

PlanDialog::PlanDialog(CApp& app, QWidget* parent)
    : QDialog(parent)
    , m_app(app) {
    setWindowTitle(QStringLiteral("Test Plan"));
    auto* identity = new QFormLayout;
    m_name = new QLineEdit(this);
    m_version = new QLabel(this);
    m_changedBy = new QLineEdit(this);
    identity->addRow(QStringLiteral("&Name:"), m_name);
    identity->addRow(QStringLiteral("Version:"), m_version);
    identity->addRow(QStringLiteral("Changed &by:"), m_changedBy);

    // One row per limitable parameter. Fill reads draft.limits[row] for every row, so a draft must
    // hold at least as many limits as there are rows.
    m_limits = new QTableWidget(static_cast<int>(production::kLimitableParameters.size()), 3, this);
    m_limits->setHorizontalHeaderLabels(
        {QStringLiteral("Parameter"), QStringLiteral("Minimum"), QStringLiteral("Maximum")});
    m_limits->verticalHeader()->hide();
    m_limits->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    int row = 0;
    for (const std::string_view name : production::kLimitableParameters) {
        auto* item = new QTableWidgetItem(QString::fromUtf8(name.data(), name.size()));
        // The name cells have only ItemIsEnabled, so they can't be selected or edited. The min and
        // max cells keep the default flags and stay editable.
        item->setFlags(Qt::ItemIsEnabled);
        m_limits->setItem(row, kParameterColumn, item);
        for (const int column : {kMinColumn, kMaxColumn}) {
            auto* cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_limits->setItem(row, column, cell);
        }
        ++row;
    }
    // Tall enough for about seven rows at the default row height.
    m_limits->setMinimumHeight(m_limits->verticalHeader()->defaultSectionSize() * 7);

    auto* golden = new QGroupBox(QStringLiteral("Limits from a golden sample"), this);
    auto* goldenRow = new QHBoxLayout(golden);
    m_goldenLot = new QLineEdit(golden);
    m_goldenLot->setPlaceholderText(QStringLiteral("lot of the reference units"));
    m_goldenK = NumberField(golden);
    // k starts at 3, which puts the limits at mean ± 3 sd.
    m_goldenK->setText(QStringLiteral("3"));
    m_goldenK->setMaximumWidth(60);
    auto* setGolden = new QPushButton(QStringLiteral("Set &Limits"), golden);
    connect(setGolden, &QPushButton::clicked, this, [this] { SetFromGoldenSample(); });
    auto* lotLabel = new QLabel(QStringLiteral("L&ot:"), golden);
    lotLabel->setBuddy(m_goldenLot);
    auto* kLabel = new QLabel(QStringLiteral("mean \u00b1 &k sd, k:"), golden);
    kLabel->setBuddy(m_goldenK);
    goldenRow->addWidget(lotLabel);
    goldenRow->addWidget(m_goldenLot, 1);
    goldenRow->addWidget(kLabel);
    goldenRow->addWidget(m_goldenK);
    goldenRow->addWidget(setGolden);

    auto* steps = new QFormLayout;
    m_guardBand = NumberField(this);
    m_maxRetests = NumberField(this);
    m_sweepLevel = NumberField(this);
    // The placeholder shows while the field is empty.
    m_sweepLevel->setPlaceholderText(QStringLiteral("the instrument's"));
    m_fastSweep = new QCheckBox(QStringLiteral("&Fast sweep (half length)"), this);
    steps->addRow(QStringLiteral("&Guard band (%):"), m_guardBand);
    steps->addRow(QStringLiteral("&Retests allowed:"), m_maxRetests);
    steps->addRow(QStringLiteral("Sweep &level (dBu):"), m_sweepLevel);
    steps->addRow(QString(), m_fastSweep);

    // A checkable group: unchecking it disables its fields, and its checked state is saved as the
    // draft's rubAndBuzz.
    m_rub = new QGroupBox(QStringLiteral("R&ub-and-buzz step"), this);
    m_rub->setCheckable(true);
    auto* rubForm = new QFormLayout(m_rub);
    m_rubLevel = NumberField(m_rub);
    m_rubFs = NumberField(m_rub);
    m_rubZmax = NumberField(m_rub);
    rubForm->addRow(QStringLiteral("Level (dB):"), m_rubLevel);
    rubForm->addRow(QStringLiteral("Fs tolerance (%):"), m_rubFs);
    rubForm->addRow(QStringLiteral("Zmax tolerance (%):"), m_rubZmax);

    auto* station = new QGroupBox(QStringLiteral("Station check"), this);
    auto* stationForm = new QFormLayout(station);
    m_stationReference = new QLineEdit(station);
    m_stationReference->setPlaceholderText(QStringLiteral("none"));
    m_stationHours = NumberField(station);
    m_stationUnits = NumberField(station);
    stationForm->addRow(QStringLiteral("Reference unit:"), m_stationReference);
    stationForm->addRow(QStringLiteral("Again after (hours):"), m_stationHours);
    stationForm->addRow(QStringLiteral("Again after (units):"), m_stationUnits);

    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Open | QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The dialog is accepted only when Save succeeds; otherwise it stays open with Save's message.
    connect(buttons->button(QDialogButtonBox::Save), &QPushButton::clicked, this, [this] {
        if (Save()) {
            accept();
        }
    });
    // Cancelling the file dialog gives an empty path, and nothing is loaded.
    connect(buttons->button(QDialogButtonBox::Open), &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, QStringLiteral("Open Test Plan"), {}, QStringLiteral("Test plans (*.json)"));
        if (!path.isEmpty()) {
            Load(path.toStdString());
        }
    });

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(identity);
    left->addWidget(m_limits, 1);
    left->addWidget(golden);
    auto* right = new QVBoxLayout;
    right->addLayout(steps);
    right->addWidget(m_rub);
    right->addWidget(station);
    right->addStretch(1);
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(m_message);
    layout->addWidget(buttons);

    // A new dialog starts from a default plan with version 0, which Fill shows as "new".
    production::TestPlan fresh;
    fresh.version = 0;
    Fill(fresh);
    resize(860, 600);
}

void PlanDialog::Fill(const production::TestPlan& plan) {
    // m_base is the plan being edited. Save passes it to PlanFromDraft and numbers the next
    // version from its version.
    m_base = plan;
    const production::PlanDraft draft = production::DraftOf(plan);
    m_name->setText(QString::fromStdString(draft.name));
    m_version->setText(
        plan.version == 0
            ? QStringLiteral("new")
            : QStringLiteral("%1 (a change is saved as a new version)").arg(plan.version));
    // The text comes from draft.limits by row index, not by parameter name.
    for (int row = 0; row < m_limits->rowCount(); ++row) {
        m_limits->item(row, kMinColumn)->setText(QString::fromStdString(draft.limits[row].min));
        m_limits->item(row, kMaxColumn)->setText(QString::fromStdString(draft.limits[row].max));
    }
    m_guardBand->setText(QString::fromStdString(draft.guardBandPercent));
    m_maxRetests->setText(QString::fromStdString(draft.maxRetests));
    m_sweepLevel->setText(QString::fromStdString(draft.sweepLevelDbu));
    m_fastSweep->setChecked(draft.fastSweep);
    m_rub->setChecked(draft.rubAndBuzz);
    m_rubLevel->setText(QString::fromStdString(draft.rubLevelDb));
    m_rubFs->setText(QString::fromStdString(draft.rubFsTolerancePercent));
    m_rubZmax->setText(QString::fromStdString(draft.rubZmaxTolerancePercent));
    m_stationReference->setText(QString::fromStdString(draft.stationReference));
    m_stationHours->setText(QString::fromStdString(draft.stationEveryHours));
    m_stationUnits->setText(QString::fromStdString(draft.stationEveryUnits));
}

bool PlanDialog::Load(const std::filesystem::path& path) {
    try {
        Fill(production::LoadTestPlan(path));
        // Clearing the save path makes the next Save ask for a file again instead of writing over
        // the last one. When LoadTestPlan throws, Fill is not reached and the form stays as it
        // was.
        m_savePath.clear();
        ShowMessage({}, false);
        return true;
    } catch (const production::TestPlanError& error) {
        ShowMessage(QString::fromUtf8(error.what()), true);
        return false;
    }
}

QString PlanDialog::Message() const {
    return m_message->text();
}

void PlanDialog::ShowMessage(const QString& text, bool problem) {
    m_message->setText(text);
    // Problems are shown in red; an empty style sheet restores the default colour.
    m_message->setStyleSheet(problem ? QStringLiteral("color: #b00000") : QString());
}

std::string PlanDialog::ResultsLocation() const {
    // A non-empty m_results takes the place of the results location in the app's measurement
    // state.
    return m_results.empty() ? m_app.State().measurement.resultsLocation : m_results;
}

void PlanDialog::SetFromGoldenSample() {
    const std::string name = m_name->text().trimmed().toStdString();
    const std::string lot = m_goldenLot->text().trimmed().toStdString();
    const std::string kText = m_goldenK->text().trimmed().toStdString();
    // The whole text must parse as a number: "2.5" gives k = 2.5, but "3x" fails on the end check
    // and an empty field fails on the status.
    double k = NAN;
    const auto [end, status] = std::from_chars(kText.data(), kText.data() + kText.size(), k);
    if (name.empty() || lot.empty() || status != std::errc() ||
        end != kText.data() + kText.size()) {
        ShowMessage(QStringLiteral("A golden sample needs the plan's name, the lot its reference "
                                   "units were tested under, and a number for k."),
                    true);
        return;
    }
    // The parameters limited now, or the plan's usual ones when none is.
    std::vector<std::string> names;
    // Rows that already have a minimum or a maximum choose which parameters get golden limits. If
    // only Fs has a maximum, only Fs is recomputed.
    for (int row = 0; row < m_limits->rowCount(); ++row) {
        if (!m_limits->item(row, kMinColumn)->text().trimmed().isEmpty() ||
            !m_limits->item(row, kMaxColumn)->text().trimmed().isEmpty()) {
            names.push_back(m_limits->item(row, kParameterColumn)->text().toStdString());
        }
    }
    if (names.empty()) {
        // When no row has a limit, the default names are used. Only rows whose names match a
        // computed limit change.
        names = {"Fs", "Re", "Qms", "Qes", "Qts", "Le1k"};
    }
    try {
        results::RecordQuery query;
        query.plan = name;
        query.lot = lot;
        // The records of this plan name and lot are read from the results store, reduced to
        // reference-unit values, and GoldenLimits turns them into a limit per name using k.
        const auto units = production::ReferenceUnitValues(
            results::OpenResultsStore(results::ParseResultsLocation(ResultsLocation()))
                ->Records(query));
        const std::map<std::string, production::Limit> limits =
            production::GoldenLimits(units, names, k);
        // Rows without a computed limit keep the text they had.
        for (int row = 0; row < m_limits->rowCount(); ++row) {
            const auto found =
                limits.find(m_limits->item(row, kParameterColumn)->text().toStdString());
            if (found != limits.end()) {
                // Five significant digits: finer than any parameter is measured to.
                m_limits->item(row, kMinColumn)
                    ->setText(QString::number(found->second.min, 'g', 5));
                m_limits->item(row, kMaxColumn)
                    ->setText(QString::number(found->second.max, 'g', 5));
            }
        }
        ShowMessage(QStringLiteral("Limits set to the mean \u00b1 %1 sd of %2 reference units of "
                                   "lot %3.")
                        .arg(k)
                        .arg(units.size())
                        .arg(QString::fromStdString(lot)),
                    false);
    } catch (const std::exception& error) {
        // A failure while opening the store or computing limits leaves the table as it was and
        // shows the error.
        ShowMessage(QString::fromUtf8(error.what()), true);
    }
}

bool PlanDialog::Save() {
    production::PlanDraft draft;
    draft.name = Text(m_name);
    // Every row goes into the draft, empty ones included; PlanFromDraft judges what the text
    // means.
    for (int row = 0; row < m_limits->rowCount(); ++row) {
        draft.limits.push_back({m_limits->item(row, kParameterColumn)->text().toStdString(),
                                m_limits->item(row, kMinColumn)->text().toStdString(),
                                m_limits->item(row, kMaxColumn)->text().toStdString()});
    }
    draft.guardBandPercent = Text(m_guardBand);
    draft.maxRetests = Text(m_maxRetests);
    draft.sweepLevelDbu = Text(m_sweepLevel);
    draft.fastSweep = m_fastSweep->isChecked();
    draft.rubAndBuzz = m_rub->isChecked();
    draft.rubLevelDb = Text(m_rubLevel);
    draft.rubFsTolerancePercent = Text(m_rubFs);
    draft.rubZmaxTolerancePercent = Text(m_rubZmax);
    draft.stationReference = Text(m_stationReference);
    draft.stationEveryHours = Text(m_stationHours);
    draft.stationEveryUnits = Text(m_stationUnits);
    try {
        const std::unique_ptr<results::ResultsStore> store =
            results::OpenResultsStore(results::ParseResultsLocation(ResultsLocation()));
        // The versions already stored under the trimmed name. NextPlanVersion picks the new number
        // from these and m_base's version.
        std::vector<int> stored;
        for (const results::PlanVersion& v :
             store->PlanVersions(m_name->text().trimmed().toStdString())) {
            stored.push_back(v.version);
        }
        const production::PlanFromDraftResult result = production::PlanFromDraft(
            draft, m_base, production::NextPlanVersion(m_base.version, stored),
            m_changedBy->text().trimmed().toStdString(), NowUtc());
        // No plan means the draft was refused. Each problem is put on its own line, and the last
        // line break is trimmed.
        if (!result.plan) {
            QString text;
            for (const std::string& problem : result.problems) {
                text += QString::fromStdString(problem) + QLatin1Char('\n');
            }
            ShowMessage(text.trimmed(), true);
            return false;
        }
        // A path is asked for only on the first save or after Load; later saves reuse it.
        // Cancelling here returns before the store or any file changes.
        if (m_savePath.empty()) {
            const QString path =
                QFileDialog::getSaveFileName(this, QStringLiteral("Save Test Plan"),
                                             QString::fromStdString(result.plan->name + ".json"),
                                             QStringLiteral("Test plans (*.json)"));
            if (path.isEmpty()) {
                return false;
            }
            m_savePath = path.toStdString();
        }
        const std::string json = production::TestPlanJson(*result.plan);
        // The version is registered in the results store first. The same JSON is then written to
        // m_savePath through WriteFileAtomically.
        store->RegisterPlan({result.plan->name, result.plan->version, json, result.plan->changedBy,
                             result.plan->changed});
        WriteFileAtomically(m_savePath, json);
        // Refilling from the saved plan makes it the new base, so the label shows its version and
        // the next change is saved as another version.
        m_saved = *result.plan;
        Fill(m_saved);
        ShowMessage(QStringLiteral("Saved as version %1 in %2.")
                        .arg(m_saved.version)
                        .arg(QString::fromStdString(m_savePath.string())),
                    false);
        return true;
    } catch (const std::exception& error) {
        ShowMessage(QString::fromUtf8(error.what()), true);
        return false;
    }
}

} // namespace kivo
