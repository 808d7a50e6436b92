/*
 * Shows the workbench's driver parameters in a three-column table of name, value and model fit,
 * built from the kRows list, with a heading and a description below it. Refresh reads the document
 * and the display settings each time and rewrites the text in place; the constructor calls it
 * once, and that first call creates the table items. ValueText reads the value shown for a
 * parameter back by its label. A double-click on the V(as) row asks the display state to switch
 * the volume unit.
 */
#include "WorkbenchView.h"

#include "app/CApp.h"
#include "state/RoundSignificant.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kivo {
namespace {

// One table row: a label, a unit and a member pointer into DriverParameters, plus an optional
// member pointer into ModelFitResult for the fit column.
struct Row {
    const char* label;
    const char* unit;
    double DriverParameters::*value;
    bool modelTerm = false; // may be negative or tiny: shown to the digits, not rounded to 0
    // Null means the row has no fitted value, and its fit cell stays empty.
    FittedValue ModelFitResult::*fitted = nullptr;
};

// The order here is the table's row order, and the constructor sizes the table from this array.
constexpr Row kRows[] = {
    {"f(s)", "Hz", &DriverParameters::Fs, false, &ModelFitResult::Fs},
    {"R(e)", "Ohms", &DriverParameters::Re, false, &ModelFitResult::Re},
    {"Z(max)", "Ohms", &DriverParameters::Zmax},
    {"Q(ms)", "", &DriverParameters::Qms, false, &ModelFitResult::Qms},
    {"Q(es)", "", &DriverParameters::Qes, false, &ModelFitResult::Qes},
    {"Q(ts)", "", &DriverParameters::Qts, false, &ModelFitResult::Qts},
    {"Le(1k)", "mH", &DriverParameters::Le1k, false, &ModelFitResult::Le1k},
    {"Le(10k)", "mH", &DriverParameters::Le10k},
    {"K(r)", "", &DriverParameters::Kr, true},
    {"X(r)", "", &DriverParameters::Xr, true},
    {"K(i)", "", &DriverParameters::Ki, true},
    {"X(i)", "", &DriverParameters::Xi, true},
    {"V(as)", "liters", &DriverParameters::Vas},
    {"M(ms)", "grams", &DriverParameters::Mms},
    {"BL", "N/A", &DriverParameters::BL},
    {"n(0)", "%", &DriverParameters::n0},
    {"SPL", "dB 1W/1m", &DriverParameters::SPL},
};

// The fitted value with its standard uncertainty, "value ± u unit"; empty without a fit.
QString FitText(const ModelFitResult& fit, const Row& r, int digits) {
    if (!fit.valid || r.fitted == nullptr) {
        return {};
    }
    const FittedValue& v = fit.*r.fitted;
    // Value 42.3456 with 3 digits and uncertainty 0.0123 gives "42.3 ± 0.012 Hz", since the
    // uncertainty always gets 2 significant digits.
    QString text = QString::number(v.value, 'g', digits);
    if (v.uncertainty > 0) {
        text += QStringLiteral(" \u00b1 ") + QString::number(v.uncertainty, 'g', 2);
    } else if (r.fitted == &ModelFitResult::Re && fit.reHeld) {
        text += QStringLiteral(" (held)");
    }
    if (r.unit[0] != '\0') {
        text += QLatin1Char(' ') + QString::fromLatin1(r.unit);
    }
    return text;
}

} // namespace

WorkbenchView::WorkbenchView(CApp& app, QWidget* parent)
    : QWidget(parent)
    , m_app(app) {
    setObjectName(QStringLiteral("view"));
    auto* layout = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    m_table = new QTableWidget(static_cast<int>(std::size(kRows)), 3, this);
    m_table->setObjectName(QStringLiteral("parameters"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Parameter"), QStringLiteral("Value"), QStringLiteral("Model fit")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double-click on V(as) switches its unit between liters and cubic feet.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int /*column*/) {
        // The row index can look up kRows directly because the table rows follow that array.
        if (kRows[row].value == &DriverParameters::Vas) {
            m_app.Display().ToggleVolumeUnit();
        }
    });
    m_description = new QLabel(this);
    m_description->setWordWrap(true);
    layout->addWidget(m_heading);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_description);
    // The first Refresh creates the table items, which ValueText and later refreshes rely on.
    Refresh();
}

void WorkbenchView::Refresh() {
    const CDocZ& workbench = m_app.Document().Workbench();
    const int digits = m_app.State().display.displayDigits;
    const QString time = QString::fromStdString(workbench.content.acquisitionTime);
    m_heading->setText(time.isEmpty() ? QStringLiteral("Workbench")
                                      : QStringLiteral("Workbench: ") + time);
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const Row& r = kRows[row];
        const bool cubicFeet =
            r.value == &DriverParameters::Vas && !m_app.State().display.metricVolumes;
        const double value =
            workbench.Parameters().*(cubicFeet ? &DriverParameters::VasCubicFeet : r.value);
        const QString label = QString::fromLatin1(r.label);
        const QString unit = cubicFeet ? QStringLiteral("cu ft") : QString::fromLatin1(r.unit);
        // Model terms print with the display digits as they are; other values are rounded by
        // RoundForDisplay first and then printed with up to 6 significant digits.
        QString text = r.modelTerm ? QString::number(value, 'g', digits)
                                   : QString::number(RoundForDisplay(value, digits), 'g', 6);
        if (!unit.isEmpty()) {
            text += QLatin1Char(' ') + unit;
        }
        // The items are created only once, on the first refresh; later calls just change their
        // text.
        if (m_table->item(row, 0) == nullptr) {
            m_table->setItem(row, 0, new QTableWidgetItem(label));
            m_table->setItem(row, 1, new QTableWidgetItem);
            m_table->setItem(row, 2, new QTableWidgetItem);
        }
        if (r.value == &DriverParameters::Re && workbench.content.reMeasured) {
            text += QStringLiteral(" (measured)");
        }
        m_table->item(row, 1)->setText(text);
        m_table->item(row, 2)->setText(FitText(workbench.content.fit, r, digits));
    }
    const ModelFitResult& fit = workbench.content.fit;
    QString description = QString::fromStdString(workbench.Description());
    if (fit.valid) {
        description += QStringLiteral("\nModel fit: %1, RMS residual %2 % of |Z|")
                           .arg(fit.semiInductance ? QStringLiteral("lossy voice coil")
                                                   : QStringLiteral("plain inductance"))
                           .arg(100 * fit.rmsRelativeResidual, 0, 'g', 2);
    }
    m_description->setText(description.trimmed());
}

QString WorkbenchView::ValueText(const QString& name) const {
    for (int row = 0; row < m_table->rowCount(); ++row) {
        // The match is on the label text, such as "f(s)"; a name that is not in the table gives an
        // empty string.
        if (m_table->item(row, 0)->text() == name) {
            return m_table->item(row, 1)->text();
        }
    }
    return {};
}

} // namespace kivo
