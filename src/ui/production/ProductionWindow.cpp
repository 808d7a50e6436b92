/*
 * Runs one unit at a time. Plan, operator, station and lot are gathered into a ProductionRequest
 * by Request; Enter in the serial field starts StartUnit, which marks the unit as measuring and
 * defers TestUnit to the event loop. TestUnit runs a ProductionLine over a GuiScriptSession, hands
 * its outcome to ShowOutcome, then re-reads readiness through RefreshStatus and reopens the field.
 * m_status feeds the form's status rows and m_verdict feeds the panel, whose builder reads
 * m_verdict on each paint, so every change to it is followed by m_panel->update(). m_testing
 * blocks a second unit and closing the window while a unit runs.
 */
#include "ProductionWindow.h"

#include "SceneWidget.h"
#include "app/CApp.h"
#include "production/TestPlanReader.h"
#include "results/ResultsLocation.h"
#include "script/ProductionLine.h"
#include "ui/GuiScriptSession.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

// Qt::Window makes the widget a top-level window even though it has a parent.
ProductionWindow::ProductionWindow(CApp& app, QtUiHost& ui, MainWindow& main, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_app(app)
    , m_ui(ui)
    , m_main(main) {
    setWindowTitle(QStringLiteral("Production Mode - KIVO LA"));
    setObjectName(QStringLiteral("ProductionWindow"));

    auto* form = new QFormLayout;
    m_form = form;
    auto* planRow = new QHBoxLayout;
    // Shows "(none)" until OpenPlan puts the chosen path here.
    m_planPath = new QLabel(QStringLiteral("(none)"), this);
    m_planPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* choose = new QPushButton(QStringLiteral("&Open Plan..."), this);
    connect(choose, &QPushButton::clicked, this, [this] { ChoosePlan(); });
    planRow->addWidget(m_planPath, 1);
    planRow->addWidget(choose);
    form->addRow(QStringLiteral("Plan file:"), planRow);
    m_operator = new QLineEdit(this);
    // The station name starts as the machine's host name and can be edited.
    m_station = new QLineEdit(QSysInfo::machineHostName(), this);
    m_lot = new QLineEdit(this);
    form->addRow(QStringLiteral("O&perator:"), m_operator);
    form->addRow(QStringLiteral("S&tation:"), m_station);
    form->addRow(QStringLiteral("&Lot:"), m_lot);
    // A new station name has its own station check.
    connect(m_station, &QLineEdit::editingFinished, this, [this] { RefreshStatus(); });

    // Remembers how many rows the fixed fields take (four here: plan, operator, station, lot), so
    // ShowStatus removes only the status rows from this index on.
    m_fixedRows = form->rowCount();

    m_serial = new QLineEdit(this);
    m_serial->setPlaceholderText(QStringLiteral("scan or type, then Enter"));
    QFont big = m_serial->font();
    big.setPixelSize(24);
    m_serial->setFont(big);
    m_serial->setMaxLength(64);
    // A scanner ends its input with Enter, so each scan starts one unit.
    connect(m_serial, &QLineEdit::returnPressed, this, [this] { StartUnit(); });
    auto* serialLabel = new QLabel(QStringLiteral("&Serial number:"), this);
    serialLabel->setBuddy(m_serial);
    serialLabel->setFont(big);

    // The builder reads m_verdict whenever the panel paints; zoom 1.0 builds the scene at the
    // widget's own pixel size.
    m_panel = new SceneWidget(
        [this](double w, double h) { return BuildVerdictPanel(m_verdict, w, h); }, 1.0, this);
    m_panel->setMinimumSize(480, 260);
    m_panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* serialRow = new QHBoxLayout;
    serialRow->addWidget(serialLabel);
    serialRow->addWidget(m_serial, 1);
    layout->addLayout(serialRow);
    layout->addWidget(m_panel, 1);
    resize(720, 640);

    // With no plan, m_status is empty, so ShowStatus shows no plan values and keeps this message.
    m_verdict.message = "Open a plan, then scan the first unit's serial number.";
    ShowStatus();
}

ProductionWindow::~ProductionWindow() = default;

void ProductionWindow::closeEvent(QCloseEvent* event) {
    // The unit on the jig is measured to its verdict and recorded first.
    if (m_testing) {
        // The close is refused; m_testing stays set until TestUnit has shown the verdict.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void ProductionWindow::ChoosePlan() {
    // The dialog starts in the folder of the current plan; with no plan the parent path is empty.
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open Test Plan"),
                                                      QString::fromStdString(m_plan.parent_path()),
                                                      QStringLiteral("Test plans (*.json)"));
    if (!path.isEmpty()) {
        OpenPlan(path.toStdString());
    }
}

void ProductionWindow::OpenPlan(const std::filesystem::path& path) {
    // The file is not read here: RefreshStatus reads it, and a plan that cannot be read shows as
    // the status problem.
    m_plan = path;
    m_planPath->setText(QString::fromStdString(path.string()));
    RefreshStatus();
    m_serial->setFocus();
}

// Operator, station and lot are trimmed; m_results goes as it stands, empty unless
// SetResultsLocation was called.
script::ProductionRequest ProductionWindow::Request(const std::string& serial) const {
    script::ProductionRequest request;
    request.plan = m_plan;
    request.serial = serial;
    request.operatorName = m_operator->text().trimmed().toStdString();
    request.station = m_station->text().trimmed().toStdString();
    request.lot = m_lot->text().trimmed().toStdString();
    request.results = m_results;
    return request;
}

// Reads the plan and asks the database about the station, as the next unit would find them.
void ProductionWindow::RefreshStatus() {
    // Cleared first, so a plan that fails to read shows no values left over from the previous
    // plan.
    m_status = {};
    if (!m_plan.empty()) {
        GuiScriptSession session(m_app, m_ui, m_main);
        script::ProductionLine line(session);
        try {
            // An empty serial asks only whether the station may test and how many records wait,
            // without testing a unit.
            const script::ProductionReadiness ready = line.Readiness(Request({}));
            m_status.planName = ready.plan.name;
            m_status.planVersion = ready.plan.version;
            m_status.maxRetests = ready.plan.maxRetests;
            if (ready.plan.stationCheck) {
                m_status.stationCheckReference = ready.plan.stationCheck->reference;
            }
            m_status.stationCheckRefusal = ready.stationCheckRefusal;
            m_status.waiting = ready.waiting;
        } catch (const std::exception& error) {
            // Any std::exception from reading the plan or the database becomes the problem text of
            // the status rows.
            m_status.problem = error.what();
        }
    }
    ShowStatus();
}

void ProductionWindow::ShowStatus() {
    // The status rows follow the fixed rows of the form, so that their labels line up.
    while (m_form->rowCount() > m_fixedRows) {
        m_form->removeRow(m_fixedRows);
    }
    // New label pairs are made on each call, after the old rows were removed above.
    for (const StatusRow& status : ProductionStatusRows(m_status)) {
        auto* label = new QLabel(QString::fromStdString(status.label + ":"), this);
        auto* text = new QLabel(QString::fromStdString(status.text), this);
        text->setWordWrap(true);
        if (status.warning) {
            text->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
        }
        m_form->addRow(label, text);
        // Children made after the window was shown stay hidden until shown themselves.
        label->show();
        text->show();
    }
    // Only while idle and waiting: if the plan is read and the station check forbids testing, the
    // message names the reference unit to test first.
    if (!m_testing && m_verdict.phase == UnitPhase::Waiting) {
        m_verdict.message = StationMayTest(m_status) || m_status.planName.empty()
                                ? m_verdict.message
                                : "Test the reference unit " + m_status.stationCheckReference +
                                      " first: the station tests no other unit until it passes.";
    }
    m_panel->update();
}

void ProductionWindow::StartUnit() {
    const std::string serial = m_serial->text().trimmed().toStdString();
    // Whitespace-only input trims to empty and is ignored, as is Enter while a unit is being
    // tested.
    if (m_testing || serial.empty()) {
        return;
    }
    m_testing = true;
    m_serial->setEnabled(false);
    // Reset, so reasons and flags of the previous unit do not show beside the new serial.
    m_verdict = {};
    m_verdict.phase = UnitPhase::Measuring;
    m_verdict.serial = serial;
    m_panel->update();
    // The panel shows the unit as being tested before the measurement takes the loop.
    QTimer::singleShot(0, this, [this, serial] { TestUnit(serial); });
}

void ProductionWindow::TestUnit(const std::string& serial) {
    // The request takes the fields as they are when the deferred call runs.
    const script::ProductionRequest request = Request(serial);
    {
        GuiScriptSession session(m_app, m_ui, m_main);
        script::ProductionLine line(session);
        line.SetSimulatedLine(m_line);
        const script::ProductionOutcome outcome = line.Run(request);
        ShowOutcome(outcome, serial);
    }
    // Cleared before RefreshStatus; the phase is now Passed, Failed or NoVerdict, so ShowStatus
    // leaves the verdict message alone.
    m_testing = false;
    RefreshStatus();
    // The next unit: the field is empty and has the focus, ready for the scanner.
    m_serial->setEnabled(true);
    m_serial->clear();
    m_serial->setFocus();
}

void ProductionWindow::ShowOutcome(const script::ProductionOutcome& outcome,
                                   const std::string& serial) {
    // maxRetests comes from the status read before this unit.
    m_verdict = {};
    m_verdict.serial = serial;
    m_verdict.maxRetests = m_status.maxRetests;
    // Without a record there is no verdict; the error text is shown instead.
    if (!outcome.record) {
        m_verdict.phase = UnitPhase::NoVerdict;
        m_verdict.message = outcome.error;
        m_panel->update();
        return;
    }
    const production::UnitRecord& record = *outcome.record;
    m_verdict.phase = record.passed ? UnitPhase::Passed : UnitPhase::Failed;
    // Marks a verdict for the reference unit's station check rather than a production unit.
    m_verdict.stationCheck = record.kind == production::RecordKind::StationCheck;
    m_verdict.retest = record.retest;
    m_verdict.marginal = record.marginal;
    m_verdict.reasons = record.reasons;
    m_verdict.marginalParameters = outcome.marginalParameters;
    // The outcome's error text is shown even when a record was made.
    m_verdict.message = outcome.error;
    m_panel->update();
}

} // namespace kivo
