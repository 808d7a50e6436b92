/*
 * Builds the generator bar from NumberEdit and SpinButtons pairs plus checkable wave buttons, each
 * wired either to CApp's GeneratorControls or to a command id. Every change ends in Refresh: a
 * typed value, a spin press and a button click alike. Refresh re-reads AppState and the command
 * table and writes the frequency, the levels, the DC offset, the LED colour and the wave buttons'
 * checked and enabled states back into the widgets. The lambdas keep references to CApp's state
 * and controls, so CApp must outlive the bar. The group builders must all run before the
 * constructor's closing Refresh, because Refresh dereferences every edit they create.
 */
#include "GeneratorBar.h"

#include "BarWidgets.h"
#include "app/CApp.h"
#include "state/CommandIds.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace kivo {
namespace {

// The edit and its spin under the value's name, with its unit below.
QWidget* EditGroup(const QString& title, NumberEdit* edit, SpinButtons* spin, const QString& note,
                   QWidget* parent) {
    // The grid has the title across both columns, then the edit and spin, then the note. The
    // stretch in row 3 keeps the three rows packed at the top.
    auto* group = new QWidget(parent);
    auto* layout = new QGridLayout(group);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(2);
    auto* label = new QLabel(title, group);
    // As buddy, the edit receives focus from the title's & mnemonic, e.g. Alt+F for "&Freq.".
    label->setBuddy(edit);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(edit, 1, 0);
    layout->addWidget(spin, 1, 1);
    layout->addWidget(new QLabel(note, group), 2, 0, 1, 2);
    layout->setRowStretch(3, 1);
    return group;
}

} // namespace

GeneratorBar::GeneratorBar(CApp& app, QWidget* parent)
    : QWidget(parent)
    , m_app(app) {
    setObjectName(QStringLiteral("generatorBar"));
    auto* layout = new QHBoxLayout(this);

    auto* power = new QVBoxLayout;
    power->addWidget(BarHeading(QStringLiteral("- Generator -"), this));
    m_onOff = new QPushButton(QStringLiteral("On/Off"), this);
    m_onOff->setObjectName(QStringLiteral("generatorOnOff"));
    m_onOff->setToolTip(QStringLiteral("Start or stop the generator (Alt+Space)"));
    // On/Off goes through the command table like any other command, so its enabling and effect
    // match the Alt+Space shortcut's.
    connect(m_onOff, &QPushButton::clicked, this, [this] { Invoke(cmd::GeneratorToggle); });
    m_led = new QLabel(this);
    // The LED is a plain label coloured by a style sheet in Refresh; 14 px square with a 7 px
    // radius draws a circle.
    m_led->setFixedSize(14, 14);
    m_led->setToolTip(QStringLiteral("Lit while the generator plays"));
    auto* onRow = new QHBoxLayout;
    onRow->addWidget(m_onOff);
    onRow->addWidget(m_led);
    power->addLayout(onRow);
    power->addStretch();
    layout->addLayout(power);

    layout->addWidget(FrequencyGroup());
    layout->addWidget(LevelGroup());
    layout->addWidget(WaveGroup());
    layout->addWidget(SweepLevelGroup());
    layout->addWidget(DcOffsetGroup());
    layout->addStretch();
    // Needs every group built above, since it writes to all their edits and buttons.
    Refresh();
}

QWidget* GeneratorBar::FrequencyGroup() {
    m_frequency = new NumberEdit(this);
    m_frequency->setObjectName(QStringLiteral("generatorFrequency"));
    m_frequency->setToolTip(QStringLiteral("Generator frequency, Hz"));
    auto* spin = new SpinButtons(this);
    // References to the controls and state are captured, not copies, so each callback reads the
    // current values when it runs.
    GeneratorControls& controls = m_app.Generator();
    const AppState& st = m_app.State();
    BindSpunValue(
        m_frequency, spin, [&st] { return st.generator.generatorFrequency; },
        [&controls](double hz) { controls.SetFrequency(hz); },
        [&st](double typed, int direction, SpinStep step) {
            // The base comes from the stored and the typed frequency through FrequencySpinBase;
            // the step is then taken with the stream's output rate passed along.
            const double base = FrequencySpinBase(st.generator.generatorFrequency, typed);
            return SpunGeneratorFrequency(base, direction, step, st.stream.outputRate);
        },
        [this] { Refresh(); });
    return EditGroup(QStringLiteral("&Freq."), m_frequency, spin, QStringLiteral("(in Hz)"), this);
}

QWidget* GeneratorBar::LevelGroup() {
    m_level = new NumberEdit(this);
    m_level->setObjectName(QStringLiteral("generatorLevel"));
    m_level->setToolTip(QStringLiteral("Generator level, dBu"));
    auto* spin = new SpinButtons(this);
    GeneratorControls& controls = m_app.Generator();
    const AppState& st = m_app.State();
    BindSpunValue(
        m_level, spin, [&st] { return st.generator.generatorLevelDbu; },
        [&controls](double dbu) { controls.SetLevel(dbu); }, SpunLevelDbu, [this] { Refresh(); });
    return EditGroup(QStringLiteral("&Ampl."), m_level, spin, QStringLiteral("(in dBu)"), this);
}

QWidget* GeneratorBar::WaveGroup() {
    auto* group = new QGroupBox(QStringLiteral("Wave"), this);
    group->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* grid = new QGridLayout(group);
    grid->setSpacing(2);
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    // Each wave button is bound to a command id; the text is only its caption.
    const std::pair<int, const char*> waves[] = {
        {cmd::WaveSine, "Sine"},          {cmd::WaveSquare, "Square"},
        {cmd::WaveTriangle, "Triangle"},  {cmd::WaveSawtooth, "Saw"},
        {cmd::WaveImpulse, "Impulse"},    {cmd::WavePinkNoise, "Pink N"},
        {cmd::WaveWhiteNoise, "White N"}, {cmd::WaveSweep1, "Sweep 1"},
        {cmd::WaveSweep2, "Sweep 2"},     {cmd::WaveSweep3, "Sweep 3"},
    };
    int i = 0;
    for (const auto& [id, text] : waves) {
        auto* button = new QToolButton(group);
        button->setText(QString::fromLatin1(text));
        // Checkable so that Refresh can show the command's checked state on the button.
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(button, &QToolButton::clicked, this, [this, id = id] { Invoke(id); });
        // Keyed by command id, so Refresh can look up each button's command state.
        m_waves[id] = button;
        // Buttons fill two rows column by column: ten waves make five columns, e.g. i = 3 ("Saw")
        // lands in row 1, column 1.
        grid->addWidget(button, i % 2, i / 2);
        ++i;
    }
    return group;
}

// The same sweep level is also edited on the impedance bar; both write through SetSweepLevel and
// both show sweepLevelDbu on refresh.
QWidget* GeneratorBar::SweepLevelGroup() {
    m_sweepLevel = new NumberEdit(this);
    m_sweepLevel->setObjectName(QStringLiteral("sweepLevel"));
    m_sweepLevel->setToolTip(QStringLiteral("Impedance sweep level, dBu"));
    auto* spin = new SpinButtons(this);
    GeneratorControls& controls = m_app.Generator();
    const AppState& st = m_app.State();
    BindSpunValue(
        m_sweepLevel, spin, [&st] { return st.generator.sweepLevelDbu; },
        [&controls](double dbu) { controls.SetSweepLevel(dbu); }, SpunLevelDbu,
        [this] { Refresh(); });
    return EditGroup(QStringLiteral("&Z Sweep Amplitude"), m_sweepLevel, spin,
                     QStringLiteral("(in dBu)"), this);
}

QWidget* GeneratorBar::DcOffsetGroup() {
    m_dcOffset = new NumberEdit(this);
    m_dcOffset->setObjectName(QStringLiteral("dcOffset"));
    m_dcOffset->setToolTip(QStringLiteral("DC added to the output, volts"));
    auto* spin = new SpinButtons(this);
    GeneratorControls& controls = m_app.Generator();
    BindSpunValue(
        m_dcOffset, spin, [&controls] { return controls.DcOffsetVolts(); },
        [&controls](double volts) { controls.SetDcOffset(volts); }, SpunDcOffset,
        [this] { Refresh(); });
    return EditGroup(QStringLiteral("- DC &Offset -"), m_dcOffset, spin, QStringLiteral("(in VDC)"),
                     this);
}

// Refresh follows at once, because the command can change the on state, the enabling and which
// wave is checked.
void GeneratorBar::Invoke(int command) {
    m_app.Commands().Invoke(command);
    Refresh();
}

void GeneratorBar::Refresh() {
    const AppState& st = m_app.State();
    const bool on = st.flags.generatorOn.load();
    m_led->setStyleSheet(on ? QStringLiteral("background:#30d030; border-radius:7px;")
                            : QStringLiteral("background:#506050; border-radius:7px;"));
    m_onOff->setEnabled(m_app.Commands().State(cmd::GeneratorToggle).enabled);
    // Frequency gets 10 significant digits so that a finely set value such as 1234.5678 Hz shows
    // whole; levels and offset get 4.
    m_frequency->Show(st.generator.generatorFrequency, 10);
    m_level->Show(st.generator.generatorLevelDbu, 4);
    m_sweepLevel->Show(st.generator.sweepLevelDbu, 4);
    m_dcOffset->Show(m_app.Generator().DcOffsetVolts(), 4);
    // A checkable button toggles itself on a click. Setting checked from the command state here
    // puts it back whenever the command did not change the wave.
    for (const auto& [id, button] : m_waves) {
        const CommandUi ui = m_app.Commands().State(id);
        button->setChecked(ui.checked);
        button->setEnabled(ui.enabled);
    }
}

} // namespace kivo
