/*
 * Shows a document record's driver parameters and takes the Workbench's inputs: the piston
 * diameter and, in Full content only, the V(as) method with its four inputs and the test-lead
 * resistance. Inputs are NumberEdits kept by ParameterEntry in m_entries. Double-clickable unit
 * labels are kept by ParameterUnit in m_units, and m_entryUnits holds the unit label beside each
 * input. Entered values go through EnterParameter and unit switches through SwitchParameterUnit,
 * both against the Workbench, and each ends in Refresh. Refresh fills the inputs from the
 * Workbench, and the shown values and model fit from the record the shownSlot function picks.
 */
#include "ParametersBar.h"

#include "BarWidgets.h"
#include "app/CApp.h"
#include "state/RoundSignificant.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kivo {
namespace {

// RoundForDisplay does the rounding to the display digits; printing with up to 8 significant
// digits then only formats the rounded value.
QString Number(double value, int digits) {
    return QString::number(RoundForDisplay(value, digits), 'g', 8);
}

} // namespace

ParametersBar::ParametersBar(CApp& app, std::function<int()> shownSlot, QWidget* parent,
                             Content content)
    : QWidget(parent)
    , m_app(app)
    , m_shownSlot(std::move(shownSlot)) {
    auto* layout = new QVBoxLayout(this);
    // The other content leaves out the V(as) methods and the test leads, so m_methods stays empty
    // and m_entries holds only the diameter.
    if (content == Content::Full) {
        setObjectName(QStringLiteral("parametersBar"));
        layout->addWidget(BarHeading(QStringLiteral("- Driver Parameters -"), this));
        layout->addWidget(DiameterRow());
        layout->addWidget(VasMethodGroup());
        layout->addWidget(MeasuredGroup(QStringLiteral("Measured Parameters")));
        layout->addWidget(LeadsGroup());
        layout->addStretch();
    } else {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(BarHeading(QStringLiteral("- Symmetry Parameters -"), this));
        layout->addWidget(DiameterRow());
        layout->addWidget(MeasuredGroup(QStringLiteral("Driver Parameters:")));
    }
    Refresh();
}

NumberEdit* ParametersBar::AddEntry(ParameterEntry entry) {
    auto* edit = new NumberEdit(this);
    edit->setMaximumWidth(70);
    // The entry is captured by value, so each edit reports its own parameter.
    edit->OnEntered([this, entry](double value) { Enter(entry, value); });
    m_entries[entry] = edit;
    return edit;
}

UnitLabel* ParametersBar::AddUnit(ParameterUnit unit, QWidget* parent) {
    auto* label = new UnitLabel(parent);
    label->OnDoubleClick([this, unit] { Switch(unit); });
    m_units[unit] = label;
    return label;
}

QWidget* ParametersBar::DiameterRow() {
    auto* group = new QGroupBox(QStringLiteral("Piston Diameter"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("D ="), group), 0, 0);
    NumberEdit* diameter = AddEntry(ParameterEntry::PistonDiameter);
    diameter->setObjectName(QStringLiteral("pistonDiameter"));
    diameter->setToolTip(QStringLiteral("Across the cone from surround center to surround center"));
    grid->addWidget(diameter, 0, 1);
    UnitLabel* unit = AddUnit(ParameterUnit::Diameter, group);
    // The diameter's unit label is both switchable (m_units) and the input's unit label
    // (m_entryUnits), so Refresh also sets its text.
    m_entryUnits[ParameterEntry::PistonDiameter] = unit;
    grid->addWidget(unit, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("S(d) ="), group), 1, 0);
    m_sd = new QLabel(group);
    grid->addWidget(m_sd, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Sq cm"), group), 1, 2);
    grid->setColumnStretch(3, 1);
    return group;
}

QWidget* ParametersBar::VasMethodGroup() {
    auto* group = new QGroupBox(QStringLiteral("V(as) Method"), this);
    auto* grid = new QGridLayout(group);
    const std::tuple<const char*, const char*, ParameterEntry> methods[] = {
        {"Test Box Method", "V(B) =", ParameterEntry::BoxVolume},
        {"Added Mass Method", "M =", ParameterEntry::AddedMass},
        {"Specified SPL Method", "SPL =", ParameterEntry::SpecifiedSpl},
        {"Specified M(md)", "M(md) =", ParameterEntry::SpecifiedMmd},
    };
    int row = 0;
    // Methods are numbered from 1 in table order (Test Box 1 through Specified M(md) 4); Refresh
    // checks radio i when vasMethod equals i + 1.
    int method = 1;
    for (const auto& [title, prefix, entry] : methods) {
        auto* radio = new QRadioButton(QString::fromLatin1(title), group);
        connect(radio, &QRadioButton::clicked, this, [this, method] {
            // The method is written to both AppState and the Workbench's content; Refresh reads it
            // back from the Workbench.
            m_app.State().measurement.vasMethod = method;
            m_app.Document().Workbench().content.vasMethod = method;
            Refresh();
        });
        m_methods.push_back(radio);
        grid->addWidget(radio, row, 0, 1, 3);
        grid->addWidget(new QLabel(QString::fromLatin1(prefix), group), row + 1, 0, Qt::AlignRight);
        grid->addWidget(AddEntry(entry), row + 1, 1);
        // Only the SPL input's unit can be switched; the other inputs get a plain label whose text
        // Refresh sets.
        QLabel* unit = entry == ParameterEntry::SpecifiedSpl
                           ? AddUnit(ParameterUnit::SplReference, group)
                           : new QLabel(group);
        m_entryUnits[entry] = unit;
        grid->addWidget(unit, row + 1, 2);
        row += 2;
        ++method;
    }
    // These edits exist in m_entries because AddEntry stored them in the loop above.
    m_entries[ParameterEntry::BoxVolume]->setObjectName(QStringLiteral("boxVolume"));
    m_entries[ParameterEntry::AddedMass]->setObjectName(QStringLiteral("addedMass"));
    m_entries[ParameterEntry::SpecifiedSpl]->setObjectName(QStringLiteral("specifiedSpl"));
    m_entries[ParameterEntry::SpecifiedMmd]->setObjectName(QStringLiteral("specifiedMmd"));
    grid->setColumnStretch(3, 1);
    return group;
}

QWidget* ParametersBar::MeasuredGroup(const QString& title) {
    auto* group = new QGroupBox(title, this);
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    // Each label must also be a key in Refresh's values map, where values.at throws
    // std::out_of_range for any label missing there.
    const char* labels[] = {"R(e)",  "F(s)", "Q(ts)", "Q(es)", "Q(ms)", "L(e)", "M(ms)",
                            "M(md)", "SPL",  "V(as)", "BL",    "K(ms)", "S(d)"};
    int row = 0;
    for (const char* label : labels) {
        Shown shown;
        shown.label = QString::fromLatin1(label);
        shown.value = new QLabel(group);
        shown.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        shown.value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        shown.value->setMinimumWidth(60);
        // L(e) and V(as) get double-clickable units; the SPL value's unit is a plain label,
        // because its unit is switched beside the SPL input.
        if (shown.label == QLatin1String("L(e)")) {
            shown.unit = AddUnit(ParameterUnit::LeFrequency, group);
        } else if (shown.label == QLatin1String("SPL")) {
            shown.unit = new QLabel(group); // switched beside the SPL input
        } else if (shown.label == QLatin1String("V(as)")) {
            shown.unit = AddUnit(ParameterUnit::Volume, group);
        } else {
            shown.unit = new QLabel(group);
        }
        grid->addWidget(new QLabel(shown.label + QStringLiteral(" ="), group), row, 0);
        grid->addWidget(shown.value, row, 1);
        grid->addWidget(shown.unit, row, 2);
        m_shown.push_back(shown);
        ++row;
    }
    // The model-fit summary spans all three columns below the values and wraps, because the text
    // is long.
    m_fit = new QLabel(group);
    m_fit->setWordWrap(true);
    m_fit->setObjectName(QStringLiteral("modelFit"));
    grid->addWidget(m_fit, row, 0, 1, 3);
    grid->setColumnStretch(3, 1);
    return group;
}

QWidget* ParametersBar::LeadsGroup() {
    auto* group = new QGroupBox(QStringLiteral("Test Lead Resistance"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("R(t) ="), group), 0, 0);
    NumberEdit* leads = AddEntry(ParameterEntry::TestLeadResistance);
    leads->setObjectName(QStringLiteral("testLeadResistance"));
    grid->addWidget(leads, 0, 1);
    m_entryUnits[ParameterEntry::TestLeadResistance] = new QLabel(group);
    grid->addWidget(m_entryUnits[ParameterEntry::TestLeadResistance], 0, 2);
    grid->setColumnStretch(3, 1);
    return group;
}

void ParametersBar::Enter(ParameterEntry entry, double value) {
    if (const std::optional<std::string> refused =
            EnterParameter(m_app.State(), m_app.Document().Workbench(), entry, value)) {
        // Focus is dropped first, because Show skips a focused edit; only then does Refresh put
        // the previous value back.
        m_entries[entry]->clearFocus();
        Refresh(); // the value it had
        m_app.Ui().ShowError(*refused);
        return;
    }
    // Only an accepted value marks the document modified.
    m_app.Document().modified = true;
    Refresh();
}

void ParametersBar::Switch(ParameterUnit unit) {
    SwitchParameterUnit(m_app.State(), m_app.Document().Workbench(), unit);
    m_app.Ui().RequestRepaint(true);
    Refresh();
}

const CDocZ& ParametersBar::ShownRecord() const {
    // Without a slot function, or with a slot outside 1 to kMemoryCount, slot 0 is used; e.g.
    // kMemoryCount + 1 falls back to 0.
    const int slot = m_shownSlot ? m_shownSlot() : 0;
    return m_app.Document().Record(slot > 0 && slot <= CAppDoc::kMemoryCount ? slot : 0);
}

void ParametersBar::Refresh() {
    const AppState& st = m_app.State();
    const CDocZ& workbench = m_app.Document().Workbench();
    const int digits = st.display.displayDigits;
    for (const auto& [entry, edit] : m_entries) {
        // Inputs always show 5 significant digits, whatever the display digits are.
        edit->Show(ParameterEntryValue(st, workbench, entry), 5);
    }
    for (const auto& [entry, unit] : m_entryUnits) {
        unit->setText(QString::fromStdString(ParameterEntryUnit(st, entry)));
    }
    const int method = workbench.content.vasMethod;
    for (std::size_t i = 0; i < m_methods.size(); ++i) {
        // A vasMethod outside 1 to 4 leaves every radio unchecked.
        m_methods[i]->setChecked(static_cast<int>(i) + 1 == method);
    }
    const DriverParameters& p = ShownRecord().Parameters();
    // Multiplying by 1e4 gives square centimetres, so an Sd of 0.0212 shows as 212.
    m_sd->setText(QString::number(p.Sd * 1e4, 'g', 5));
    const bool le10k = st.measurement.showLe10k;
    const bool spl2V83 = st.display.spl2V83Mode;
    const bool litres = st.display.metricVolumes;
    // Each label maps to its value and unit for the current switches, e.g. a K(ms) of 1500 shows
    // as 1.5 N/mm.
    const std::map<QString, std::pair<double, QString>> values = {
        {QStringLiteral("R(e)"), {p.Re, QStringLiteral("Ohms")}},
        {QStringLiteral("F(s)"), {p.Fs, QStringLiteral("Hz")}},
        {QStringLiteral("Q(ts)"), {p.Qts, QString()}},
        {QStringLiteral("Q(es)"), {p.Qes, QString()}},
        {QStringLiteral("Q(ms)"), {p.Qms, QString()}},
        {QStringLiteral("L(e)"),
         {le10k ? p.Le10k : p.Le1k,
          le10k ? QStringLiteral("mH (10k)") : QStringLiteral("mH (1k)")}},
        {QStringLiteral("M(ms)"), {p.Mms, QStringLiteral("grams")}},
        {QStringLiteral("M(md)"), {p.Mmd, QStringLiteral("grams")}},
        {QStringLiteral("SPL"),
         {spl2V83 ? p.SPL2V83 : p.SPL,
          spl2V83 ? QStringLiteral("2.83V/1m") : QStringLiteral("1W/1m")}},
        {QStringLiteral("V(as)"),
         {litres ? p.Vas : p.VasCubicFeet,
          litres ? QStringLiteral("liters") : QStringLiteral("cu ft")}},
        {QStringLiteral("BL"), {p.BL, QStringLiteral("N/Amp")}},
        {QStringLiteral("K(ms)"), {p.Kms / 1000.0, QStringLiteral("N/mm")}},
        {QStringLiteral("S(d)"), {p.Sd * 1e4, QStringLiteral("Sq cm")}},
    };
    for (Shown& shown : m_shown) {
        const auto& [value, unit] = values.at(shown.label);
        shown.value->setText(Number(value, digits));
        shown.unit->setText(unit);
    }
    // The fit comes from the same shown record as the values, not from the Workbench.
    const ModelFitResult& fit = ShownRecord().content.fit;
    if (fit.valid) {
        // A value is printed to the given significant digits and its uncertainty always to 2, e.g.
        // "6.2 ± 0.031".
        const auto pm = [](const FittedValue& v, int significant) {
            return QString::number(v.value, 'g', significant) + QStringLiteral(" \u00b1 ") +
                   QString::number(v.uncertainty, 'g', 2);
        };
        m_fit->setText(QStringLiteral("Model fit (%1): R(e) %2, F(s) %3, Q(ts) %4; residual %5 %")
                           .arg(fit.semiInductance ? QStringLiteral("lossy coil")
                                                   : QStringLiteral("plain L(e)"))
                           .arg(pm(fit.Re, digits), pm(fit.Fs, digits), pm(fit.Qts, digits))
                           .arg(100 * fit.rmsRelativeResidual, 0, 'g', 2));
    } else {
        m_fit->clear();
    }
}

// Joins the shown value and its unit with a space; a label not in the list gives an empty string.
QString ParametersBar::ValueText(const QString& label) const {
    for (const Shown& shown : m_shown) {
        if (shown.label == label) {
            return shown.value->text() + QLatin1Char(' ') + shown.unit->text();
        }
    }
    return {};
}

NumberEdit* ParametersBar::Entry(ParameterEntry entry) const {
    // at throws for an entry this content never built, e.g. BoxVolume in the Symmetry variant.
    return m_entries.at(entry);
}

UnitLabel* ParametersBar::Unit(ParameterUnit unit) const {
    // at throws for a unit this content never built, e.g. SplReference in the Symmetry variant.
    return m_units.at(unit);
}

} // namespace kivo
