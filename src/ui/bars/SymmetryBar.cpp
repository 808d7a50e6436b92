/*
 * Builds the Symmetry test bar as a banner followed by three groups: the test set-up entries, Test
 * and Cancel, and the plot's scale lists with their spin buttons and the plot selection. Each
 * handler writes into the app's large-signal settings, changes a scale or invokes a command, and
 * then calls Refresh. Refresh rereads that state and resets every widget, so a value the entry
 * functions changed or a scale choice that was refused shows what is actually in force. Refresh
 * also sets which controls are enabled, from whether a test is running, whether a procedure is
 * busy and which plot is shown.
 */
#include "SymmetryBar.h"

#include "BarWidgets.h"
#include "app/CApp.h"
#include "app/views/SymmetryPlotScales.h"
#include "app/views/SymmetryPlots.h"
#include "measure/largesignal/SymmetryTestPlan.h"
#include "platform/CIniFile.h"
#include "state/CommandIds.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace kivo {
namespace {

// Each value is added as text in array order, so a list position is the index into the same array;
// the activated handler passes that index to ChooseSymmetryScale, and Refresh sets it back from
// SymmetryScaleIndex.
template <std::size_t N>
void FillList(QComboBox* list, const std::array<double, N>& values) {
    for (const double value : values) {
        list->addItem(QString::fromStdString(CIniFile::FormatDouble(value)));
    }
    list->setMaxVisibleItems(static_cast<int>(N)); // every entry at once when dropped
}

// Writes the bounds into the range text, for example Range(0, 22) gives "(0 to 22)".
QString Range(double low, double high) {
    return QStringLiteral("(%1 to %2)").arg(low).arg(high);
}

} // namespace

SymmetryBar::SymmetryBar(CApp& app, QWidget* parent)
    : QWidget(parent)
    , m_app(app) {
    setObjectName(QStringLiteral("symmetryBar"));
    auto* layout = new QHBoxLayout(this);
    auto* banner = new QLabel(QStringLiteral("KIVO LA\nSYMMETRY\nTEST"), this);
    banner->setAlignment(Qt::AlignCenter);
    QFont bold = banner->font();
    bold.setBold(true);
    banner->setFont(bold);
    layout->addWidget(banner);
    // The groups are laid out left to right in this order, and the trailing stretch keeps them
    // packed to the left.
    layout->addWidget(SettingsGroup());
    layout->addWidget(RunGroup());
    layout->addWidget(ScalesGroup());
    layout->addStretch();
    // Must come after every group is built, since Refresh dereferences each widget pointer set
    // above.
    Refresh();
}

// Assumes the group's layout is a QGridLayout, because the cast is unchecked; it fills columns 0
// to 2 with the title, the edit and the unit, and leaves column 3 for a range label added by the
// caller.
NumberEdit* SymmetryBar::AddSetting(QWidget* group, int row, const QString& title,
                                    const QString& unit) {
    auto* grid = static_cast<QGridLayout*>(group->layout());
    auto* edit = new NumberEdit(group);
    edit->setMaximumWidth(64);
    grid->addWidget(new QLabel(title, group), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(new QLabel(unit, group), row, 2);
    return edit;
}

QWidget* SymmetryBar::SettingsGroup() {
    auto* group = new QGroupBox(QStringLiteral("Test Set-Up"), this);
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    // The handlers below capture this reference, so they write straight into the app's state.
    LargeSignalSettings& settings = m_app.State().largeSignal;
    m_sweeps = AddSetting(group, 0, QStringLiteral("Sweeps Each Way"), QString());
    m_sweeps->setObjectName(QStringLiteral("sweepsEachWay"));
    // The sweeps and level ranges depend on sewAndLvl and on the level limits, so Refresh writes
    // them; the DC and cool-time ranges are fixed text.
    m_sweepsRange = new QLabel(group);
    grid->addWidget(m_sweepsRange, 0, 3);
    m_maxDc = AddSetting(group, 1, QStringLiteral("Maximum DCV"), QStringLiteral("VDC"));
    m_maxDc->setObjectName(QStringLiteral("maximumDc"));
    grid->addWidget(new QLabel(Range(0, 22), group), 1, 3);
    m_level = AddSetting(group, 2, QStringLiteral("Sweep Level"), QStringLiteral("dBu"));
    m_level->setObjectName(QStringLiteral("sweepLevel"));
    m_levelRange = new QLabel(group);
    grid->addWidget(m_levelRange, 2, 3);
    m_coolTime = AddSetting(group, 3, QStringLiteral("Max Cool Time  Tc ="), QStringLiteral("sec"));
    m_coolTime->setObjectName(QStringLiteral("coolTime"));
    grid->addWidget(new QLabel(QStringLiteral("(0 to 600 sec)"), group), 3, 3);

    // Each symmetry Entry function returns the value that is actually stored, and the sweeps and
    // level entries also take sewAndLvl, which changes their allowed range; Refresh then shows
    // that stored value instead of the typed one.
    m_sweeps->OnEntered([this, &settings](double v) {
        settings.sweepsEachWay = symmetry::SweepsEachWayEntry(v, settings.sewAndLvl);
        Refresh();
    });
    m_maxDc->OnEntered([this, &settings](double v) {
        settings.maxDcOffset = symmetry::MaxDcOffsetEntry(v);
        Refresh();
    });
    m_level->OnEntered([this, &settings](double v) {
        settings.symmetrySweepLevel = symmetry::SweepLevelEntry(v, settings.sewAndLvl);
        Refresh();
    });
    m_coolTime->OnEntered([this, &settings](double v) {
        settings.maxCoolTime = symmetry::CoolTimeEntry(v);
        Refresh();
    });
    return group;
}

QWidget* SymmetryBar::RunGroup() {
    auto* group = new QGroupBox(QStringLiteral("Run the Test"), this);
    auto* column = new QVBoxLayout(group);
    m_test = new QPushButton(QStringLiteral("Test"), group);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), group);
    for (QPushButton* button : {m_test, m_cancel}) {
        button->setAutoDefault(false);
        column->addWidget(button);
    }
    // Test goes through the command system, while Cancel calls the running test directly; both
    // then Refresh so that the enabled state of the two buttons flips.
    connect(m_test, &QPushButton::clicked, this, [this] {
        m_app.Commands().Invoke(cmd::SymmetryTest);
        Refresh();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_app.Symmetry().Cancel();
        Refresh();
    });
    return group;
}

QWidget* SymmetryBar::ScalesGroup() {
    auto* group = new QGroupBox(QStringLiteral("Plot Limits and Selection"), this);
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    // Each entry gives the scale, its title (also used as the list's object name) and the pair of
    // grid columns it occupies.
    const std::tuple<SymmetryScale, const char*, int> lists[] = {
        {SymmetryScale::Upper, "Upper", 0},
        {SymmetryScale::Lower, "Lower", 1},
        {SymmetryScale::HalfWidth, "Left/Right", 2},
    };
    for (const auto& [scale, title, column] : lists) {
        auto* list = new QComboBox(group);
        list->setObjectName(QString::fromLatin1(title));
        switch (scale) {
        case SymmetryScale::Upper:
            FillList(list, symmetry::kUpperValues);
            break;
        case SymmetryScale::Lower:
            FillList(list, symmetry::kLowerValues);
            break;
        case SymmetryScale::HalfWidth:
            FillList(list, symmetry::kHalfWidthValues);
            break;
        }
        auto* spin = new SpinButtons(group);
        // The init-capture copies the structured binding, which a lambda cannot capture directly
        // before C++20.
        connect(list, &QComboBox::activated, this, [this, scale = scale](int index) {
            ChooseSymmetryScale(m_app, scale, index);
            Refresh(); // a refused choice shows the scale in force again
        });
        spin->OnSpin([this, scale = scale](bool up) {
            StepSymmetryScale(m_app, scale, up);
            Refresh();
        });
        // Each scale takes two columns: its title spans both on row 0, the list sits at column*2
        // and the spin at column*2+1, so HalfWidth (column 2) uses grid columns 4 and 5.
        grid->addWidget(new QLabel(QString::fromLatin1(title), group), 0, column * 2, 1, 2);
        grid->addWidget(list, 1, column * 2);
        grid->addWidget(spin, 1, column * 2 + 1);
        m_scales[scale] = list;
        m_spins[scale] = spin;
    }
    grid->addWidget(new QLabel(QStringLiteral("Plot Selection"), group), 2, 0, 1, 2);
    grid->addWidget(PlotSelection(group), 2, 2, 1, 4);
    return group;
}

QComboBox* SymmetryBar::PlotSelection(QWidget* group) {
    m_plot = new QComboBox(group);
    m_plot->setObjectName(QStringLiteral("plotSelection"));
    // The items follow kSymmetryPlots order; list positions and plot indices are converted in both
    // directions by the symmetry helpers, so the two orders need not match.
    for (const symmetry::SymmetryPlotInfo& plot : symmetry::kSymmetryPlots) {
        m_plot->addItem(
            QString::fromUtf8(plot.listItem.data(), static_cast<qsizetype>(plot.listItem.size())));
    }
    m_plot->setMaxVisibleItems(static_cast<int>(symmetry::kSymmetryPlots.size()));
    connect(m_plot, &QComboBox::activated, this, [this](int position) {
        // Choosing a plot while another mode is active first switches to Symmetry mode through its
        // command.
        if (m_app.State().Mode() != AnalyzerMode::SymmetryTest) {
            m_app.Commands().Invoke(cmd::ModeSymmetry);
        }
        ShowSymmetryPlot(m_app, symmetry::PlotIndexFromListPosition(position), true);
        Refresh();
    });
    return m_plot;
}

void SymmetryBar::Refresh() {
    const LargeSignalSettings& settings = m_app.State().largeSignal;
    m_sweeps->Show(settings.sweepsEachWay, 3);
    m_maxDc->Show(settings.maxDcOffset, 3);
    m_level->Show(settings.symmetrySweepLevel, 3);
    // With sewAndLvl set, the level cannot be typed and the sweeps range narrows from 1 to 20 down
    // to 3 to 15.
    m_level->setEnabled(!settings.sewAndLvl);
    m_coolTime->Show(settings.maxCoolTime, 3);
    m_sweepsRange->setText(settings.sewAndLvl ? Range(3, 15) : Range(1, 20));
    m_levelRange->setText(Range(settings.symmetrySweepLevelMin, settings.symmetrySweepLevelMax));
    const bool running = m_app.Symmetry().InProgress();
    m_test->setEnabled(!running && m_app.Commands().State(cmd::SymmetryTest).enabled);
    m_cancel->setEnabled(running);
    // The busy flag is atomic and is read with load, so it may be written from another thread.
    const bool busy = m_app.State().flags.procedureBusy.load();
    const bool voltagePlot = m_app.View().symmetryPlot == symmetry::kVoltagePlot;
    for (const auto& [scale, list] : m_scales) {
        list->setCurrentIndex(SymmetryScaleIndex(m_app, scale));
        // On the voltage plot the Lower scale is fixed, so its list and spin buttons are disabled.
        const bool fixed = scale == SymmetryScale::Lower && voltagePlot;
        list->setEnabled(!busy && !fixed);
        m_spins.at(scale)->SetButtonsEnabled(!busy && !fixed);
    }
    // This must follow the loop, which has just set Lower from SymmetryScaleIndex; on the voltage
    // plot the list then shows the last entry of kLowerValues instead.
    if (voltagePlot) {
        m_scales.at(SymmetryScale::Lower)
            ->setCurrentIndex(static_cast<int>(symmetry::kLowerValues.size()) - 1);
    }
    m_plot->setCurrentIndex(symmetry::ListPositionFromPlotIndex(m_app.View().symmetryPlot));
}

} // namespace kivo
