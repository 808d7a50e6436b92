/*
 * Builds the Symmetry Parameters bar: a ParametersBar limited to the diameter and the parameters,
 * always given slot 0 so that it shows the Workbench, then three limit rows and two plot options.
 * The kPairs table ties each row to its Show flag and its 71 % flag in LargeSignalSettings through
 * member pointers, so a single loop builds all three rows and another refreshes them. Check boxes
 * and unit double-clicks write the settings and request a repaint. Refresh reads the settings and
 * freshly computed limits back into the widgets, blocking signals so that setting a box does not
 * write it back.
 */
#include "SymmetryParametersBar.h"

#include "BarWidgets.h"
#include "ParametersBar.h"
#include "app/CApp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace kivo {
namespace {

// The settings of one limit pair: its "Show" flag and whether the 71 % member is shown.
struct PairSettings {
    // Member pointers, applied as settings.*p.show, so one table row can read and write a
    // different flag for each pair.
    bool LargeSignalSettings::*show;
    bool LargeSignalSettings::*at71;
    const char* title;
    const char* inLabel;
    const char* outLabel;
    // The unit suffix shown when the pair is not at 71 %.
    const char* otherPercent;
};

// The order here gives the pair numbers 0 (BL), 1 (Cms) and 2 (X) that ShownPair and LimitText
// also use.
constexpr PairSettings kPairs[] = {
    {&LargeSignalSettings::drawBlLimits, &LargeSignalSettings::blLimit71,
     "Show BL Limits:", "X.BL.in =", "X.BL.out =", "82%"},
    {&LargeSignalSettings::drawCmsLimits, &LargeSignalSettings::cmsLimit71,
     "Show Cms Limits:", "X.Cms.in =", "X.Cms.out =", "90%"},
    {&LargeSignalSettings::drawXLimits, &LargeSignalSettings::xLimit71,
     "Show X Limits:", "X-max.in =", "X-max.out =", "90%"},
};

// Picks the 71 % member or the other member of a pair; any pair number other than 0 or 1 falls
// through to X.
const symmetry::SymmetryLimitPair& ShownPair(const symmetry::SymmetryLimits& limits, int pair,
                                             bool at71) {
    switch (pair) {
    case 0:
        return at71 ? limits.bl71 : limits.bl82;
    case 1:
        return at71 ? limits.cms71 : limits.cms90;
    default:
        return at71 ? limits.x71 : limits.x90;
    }
}

// Shows the size without its sign, to three significant digits, so -1.2345 gives "1.23"; the "in"
// and "out" rows carry the side.
QString Magnitude(double excursion) {
    return QString::number(std::abs(excursion), 'g', 3);
}

} // namespace

SymmetryParametersBar::SymmetryParametersBar(CApp& app, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_parameters(new ParametersBar(
          app, [] { return 0; }, this, ParametersBar::Content::DiameterAndParameters)) {
    setObjectName(QStringLiteral("symmetryParametersBar"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_parameters);
    layout->addWidget(LimitsGroup());
    layout->addWidget(OptionsGroup());
    layout->addStretch();
    Refresh();
}

QWidget* SymmetryParametersBar::LimitsGroup() {
    auto* group = new QGroupBox(QStringLiteral("Limit Excursions"), this);
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    LargeSignalSettings& settings = m_app.State().largeSignal;
    // The count of 3 matches both kPairs and m_limits.
    for (int pair = 0; pair < 3; ++pair) {
        const PairSettings& p = kPairs[pair];
        LimitRow& row = m_limits[static_cast<std::size_t>(pair)];
        row.show = new QCheckBox(QString::fromLatin1(p.title), group);
        // The table row p is copied into the lambda; settings is held by reference into the app's
        // state.
        connect(row.show, &QCheckBox::toggled, this, [this, &settings, p](bool on) {
            settings.*p.show = on;
            m_app.Ui().RequestRepaint(false);
        });
        // Shared by both unit labels of the row: it flips the 71 % flag, forces Show on so that
        // the newly chosen pair is drawn, repaints, and refreshes the shown numbers and units.
        const auto switchPair = [this, &settings, p] {
            settings.*p.at71 = !(settings.*p.at71);
            settings.*p.show = true;
            m_app.Ui().RequestRepaint(false);
            Refresh();
        };
        row.in = new QLineEdit(group);
        row.out = new QLineEdit(group);
        auto* inUnit = new UnitLabel(group);
        auto* outUnit = new UnitLabel(group);
        inUnit->OnDoubleClick(switchPair);
        outUnit->OnDoubleClick(switchPair);
        row.inUnit = inUnit;
        row.outUnit = outUnit;
        // Each pair takes three rows (its Show box, then in, then out), so X (pair 2) occupies
        // rows 6 to 8.
        const int top = pair * 3;
        grid->addWidget(row.show, top, 0, 1, 3);
        for (const auto& [edit, label, unit, line] : {std::tuple{row.in, p.inLabel, row.inUnit, 1},
                                                      {row.out, p.outLabel, row.outUnit, 2}}) {
            // Read-only, because these values are only ever written by Refresh.
            edit->setReadOnly(true);
            edit->setMaximumWidth(64);
            edit->setAlignment(Qt::AlignRight);
            grid->addWidget(new QLabel(QString::fromLatin1(label), group), top + line, 0,
                            Qt::AlignRight);
            grid->addWidget(edit, top + line, 1);
            grid->addWidget(unit, top + line, 2);
        }
    }
    // Stretching the empty column 3 keeps the rows packed to the left.
    grid->setColumnStretch(3, 1);
    return group;
}

QWidget* SymmetryParametersBar::OptionsGroup() {
    auto* group = new QGroupBox(QStringLiteral("Plot"), this);
    auto* column = new QVBoxLayout(group);
    LargeSignalSettings& settings = m_app.State().largeSignal;
    m_mirrored = new QCheckBox(QStringLiteral("Show the Symmetry Plot"), group);
    m_pastLimit = new QCheckBox(QStringLiteral("Plot Past 50% X Limit"), group);
    connect(m_mirrored, &QCheckBox::toggled, this, [this, &settings](bool on) {
        settings.drawOppositePlots = on;
        m_app.Ui().RequestRepaint(false);
    });
    connect(m_pastLimit, &QCheckBox::toggled, this, [this, &settings](bool on) {
        settings.plotPastXmaxLimit = on;
        m_app.Ui().RequestRepaint(false);
    });
    column->addWidget(m_mirrored);
    column->addWidget(m_pastLimit);
    return group;
}

void SymmetryParametersBar::Refresh() {
    m_parameters->Refresh();
    const LargeSignalSettings& settings = m_app.State().largeSignal;
    // The limits are recomputed on every Refresh, not cached by the bar.
    const symmetry::SymmetryLimits& limits = m_app.Symmetry().RefreshLimits();
    for (int pair = 0; pair < 3; ++pair) {
        const PairSettings& p = kPairs[pair];
        LimitRow& row = m_limits[static_cast<std::size_t>(pair)];
        // Stops setChecked from firing the toggled handler, which would write the flag back and
        // request another repaint.
        const QSignalBlocker block(row.show);
        row.show->setChecked(settings.*p.show);
        const symmetry::SymmetryLimitPair& shown = ShownPair(limits, pair, settings.*p.at71);
        row.in->setText(Magnitude(shown.negative.excursion));
        row.out->setText(Magnitude(shown.positive.excursion));
        // For example, BL not at 71 % shows "mm 82%".
        const QString unit =
            QStringLiteral("mm ") +
            (settings.*p.at71 ? QStringLiteral("71%") : QString::fromLatin1(p.otherPercent));
        row.inUnit->setText(unit);
        row.outUnit->setText(unit);
    }
    const QSignalBlocker mirrored(m_mirrored);
    m_mirrored->setChecked(settings.drawOppositePlots);
    const QSignalBlocker past(m_pastLimit);
    m_pastLimit->setChecked(settings.plotPastXmaxLimit);
    // Plotting past the limit can be changed only in Symmetry test mode.
    m_pastLimit->setEnabled(m_app.State().Mode() == AnalyzerMode::SymmetryTest);
}

QString SymmetryParametersBar::LimitText(int pair, bool out) const {
    // at() throws for a pair number outside 0 to 2.
    const LimitRow& row = m_limits.at(static_cast<std::size_t>(pair));
    return (out ? row.out : row.in)->text();
}

} // namespace kivo
