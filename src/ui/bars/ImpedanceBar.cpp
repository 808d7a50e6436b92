/*
 * Builds one impedance bar, linear or logarithmic, from three groups: LimitLists for the plot's
 * ohm and frequency limits, measurement command buttons, and the impedance sweep's level edit with
 * its spin. A limit change asks CApp's UI for a repaint. Button clicks go through the command
 * table. The sweep level goes to GeneratorControls. Refresh re-reads the limits, the command
 * states and the sweep level, and runs after each click and level change.
 */
#include "ImpedanceBar.h"

#include "BarWidgets.h"
#include "app/CApp.h"
#include "state/CommandIds.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace kivo {

ImpedanceBar::ImpedanceBar(CApp& app, bool logarithmic, QWidget* parent)
    : QWidget(parent)
    , m_app(app) {
    // The object name tells the two bars apart, since both build the same widgets.
    setObjectName(logarithmic ? QStringLiteral("zLogBar") : QStringLiteral("zLinBar"));
    auto* layout = new QHBoxLayout(this);

    auto* limits = new QGroupBox(QStringLiteral("- Impedance -"), this);
    auto* grid = new QGridLayout(limits);
    std::vector<std::pair<PlotLimit, QString>> lists;
    // The log bar lists an upper and a lower Z limit and the linear bar only an upper one. The
    // frequency limits follow, giving four columns or three.
    if (logarithmic) {
        lists = {{PlotLimit::LogUpperZ, QStringLiteral("Upper Z Limit")},
                 {PlotLimit::LogLowerZ, QStringLiteral("Lower Z Limit")}};
    } else {
        lists = {{PlotLimit::LinearUpperZ, QStringLiteral("Upper Z Limit")}};
    }
    lists.push_back({PlotLimit::HighFrequency, QStringLiteral("Hi Freq Limit")});
    lists.push_back({PlotLimit::LowFrequency, QStringLiteral("Low Freq Limit")});
    int column = 0;
    for (const auto& [limit, title] : lists) {
        auto* list = new LimitList(app.State(), limit, limits);
        list->OnChanged([this] { m_app.Ui().RequestRepaint(false); });
        // The list is named by its visible title, e.g. "Hi Freq Limit".
        list->setObjectName(title);
        grid->addWidget(new QLabel(title, limits), 0, column);
        grid->addWidget(list, 1, column);
        m_limits.push_back(list);
        ++column;
    }
    layout->addWidget(limits);

    auto* measure = new QGroupBox(QStringLiteral("Measure"), this);
    auto* buttons = new QGridLayout(measure);
    buttons->setSpacing(3);
    // Each entry is a command id, its caption, and the button's row and column in the grid.
    const std::tuple<int, const char*, int, int> commands[] = {
        {cmd::FreeAirParameters, "Measure\nFree-Air\nParameters", 0, 0},
        {cmd::MeasureVas, "Measure\nV(as)", 0, 1},
        {cmd::ImpedanceSweep, "Impedance\nSweep", 0, 2},
        {cmd::RubAndBuzz, "Rub and Buzz", 0, 3},
        {cmd::ResistorMeter, "R - Resistor", 1, 0},
        {cmd::InductorMeter, "L - Inductor", 1, 1},
        {cmd::CapacitorMeter, "C - Capacitor", 1, 2},
    };
    for (const auto& [id, text, row, col] : commands) {
        auto* button = new QPushButton(QString::fromLatin1(text), measure);
        button->setAutoDefault(false);
        if (row == 0) {
            // Room for the three lines of the measurement buttons.
            button->setMinimumHeight(3 * button->fontMetrics().height() + 10);
        }
        // Refresh follows the command so every button's enabling reflects the new state.
        connect(button, &QPushButton::clicked, this, [this, id = id] {
            m_app.Commands().Invoke(id);
            Refresh();
        });
        buttons->addWidget(button, row, col);
        // Keyed by command id, so Refresh can query each command's state.
        m_commands[id] = button;
    }
    layout->addWidget(measure);

    auto* sweep = new QGroupBox(QStringLiteral("Z Sweep"), this);
    auto* sweepLayout = new QGridLayout(sweep);
    m_sweepLevel = new NumberEdit(sweep);
    m_sweepLevel->setObjectName(QStringLiteral("sweepLevel"));
    auto* spin = new SpinButtons(sweep);
    GeneratorControls& controls = app.Generator();
    const AppState& st = app.State();
    BindSpunValue(
        m_sweepLevel, spin, [&st] { return st.generator.sweepLevelDbu; },
        [&controls](double dbu) { controls.SetSweepLevel(dbu); }, SpunLevelDbu,
        [this] { Refresh(); });
    sweepLayout->addWidget(new QLabel(QStringLiteral("Amplitude"), sweep), 0, 0, 1, 2);
    sweepLayout->addWidget(m_sweepLevel, 1, 0);
    sweepLayout->addWidget(spin, 1, 1);
    sweepLayout->addWidget(new QLabel(QStringLiteral("(in dBu)"), sweep), 2, 0, 1, 2);
    layout->addWidget(sweep);
    layout->addStretch();
    // Runs once everything is built, so the lists, buttons and level start out showing the current
    // state.
    Refresh();
}

void ImpedanceBar::Refresh() {
    for (LimitList* list : m_limits) {
        list->Refresh();
    }
    for (const auto& [id, button] : m_commands) {
        // A command missing from the table disables its button instead of having its state
        // queried.
        button->setEnabled(m_app.Commands().Contains(id) && m_app.Commands().State(id).enabled);
    }
    m_sweepLevel->Show(m_app.State().generator.sweepLevelDbu, 4);
}

} // namespace kivo
