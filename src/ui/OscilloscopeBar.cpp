/*
 * Builds the oscilloscope dock and keeps its controls in step with the command table and the scope
 * settings. The constructor lays out the scale groups from the volt and time tables, then the
 * trigger and meter groups. Each of those groups puts its command controls into m_buttons through
 * AddButton. A click goes through Invoke to the command table and then Refresh. Refresh also runs
 * every 250 ms while the bar is visible and on each show. It copies enabled and checked states,
 * the trigger level and Auto into the widgets with their signals blocked. It restyles the tool
 * buttons whenever the palette's window colour changes.
 */
#include "OscilloscopeBar.h"

#include "app/CApp.h"
#include "app/CommandCatalog.h"
#include "display/scope/ScopeScales.h"
#include "state/CommandIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kivo {

namespace {

// Buttons fill the grid row by row: the eighth button (index 7) lands in row 1, column 2.
constexpr int kButtonColumns = 5;
// Scale buttons in the look's colours, a pressed one in its highlight: it must stand out in
// every look, the dark one too.
QString ButtonStyle(const QPalette& palette) {
    // The colours are read from the palette at the time of the call, so the style is fixed until
    // Refresh sees a new window colour and builds it again.
    return QStringLiteral("QToolButton { background-color: %1; color: %2; border: 1px solid %3; "
                          "border-radius: 2px; padding: 2px; }"
                          "QToolButton:checked { background-color: %4; color: %5; }"
                          "QToolButton:disabled { color: %6; }")
        .arg(palette.color(QPalette::Button).name(), palette.color(QPalette::ButtonText).name(),
             palette.color(QPalette::Mid).name(), palette.color(QPalette::Highlight).name(),
             palette.color(QPalette::HighlightedText).name(),
             palette.color(QPalette::Disabled, QPalette::WindowText).name());
}
// The slider runs from -100 to 100 with a tick every 50 (five ticks), and its value is written to
// the scope settings unscaled.
constexpr int kTriggerLevelLimit = 100;
// Room for both scales at the smallest window, where the generator bar above and the notes
// below take the rest; the trigger and the meters scroll into view.
constexpr int kMinimumHeight = 340; // pixels

// Checkable only so that Refresh can show the command's check mark; expanding width lets the
// buttons of a row share the group's width.
QToolButton* ScaleButtonWidget(const QString& text, const QString& tip) {
    auto* button = new QToolButton;
    button->setText(text);
    button->setToolTip(tip);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

// Every group builder must run before the first Refresh, since Refresh uses m_buttons, m_level and
// m_auto without checking them.
OscilloscopeBar::OscilloscopeBar(CApp& app, QWidget* parent)
    : QDockWidget(QStringLiteral("Oscilloscope"), parent)
    , m_app(app) {
    setObjectName(QStringLiteral("oscilloscopeDock"));
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);

    // Tooltips take the table's own numbers; a division of 0.5 would read "0.5 V per division".
    std::vector<ScaleButton> volts;
    for (const ScopeVoltDivision& division : kScopeVoltDivisions) {
        volts.push_back({division.command, QString::fromUtf8(division.buttonText),
                         QStringLiteral("%1 V per division").arg(division.voltsPerDivision)});
    }
    std::vector<ScaleButton> times;
    for (const ScopeTimeBase& timeBase : kScopeTimeBases) {
        times.push_back({timeBase.command, QString::fromUtf8(timeBase.buttonText),
                         QStringLiteral("%1 ms per division").arg(timeBase.msPerDivision)});
    }

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    auto* heading = new QLabel(QStringLiteral("- Oscilloscope -"), body);
    heading->setAlignment(Qt::AlignHCenter);
    layout->addWidget(heading);
    layout->addWidget(ScaleGroup(QStringLiteral("V/Div"), volts));
    layout->addWidget(ScaleGroup(QStringLiteral("ms/Div"), times));
    layout->addWidget(TriggerGroup());
    layout->addWidget(MeterGroup());
    // The stretch keeps the groups at the top when the dock is taller than they need.
    layout->addStretch(1);
    // A low window scrolls the bar rather than squeezing it under its neighbours; the scales
    // and the trigger stay in view.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setBackgroundRole(QPalette::Window);
    scroll->setWidget(body);
    // The smaller of 340 and the body's own height hint, so a body whose hint is 300 pixels asks
    // for no more than 300.
    scroll->setMinimumHeight(std::min(kMinimumHeight, body->sizeHint().height()));
    // As wide as the widest row of buttons, so no button is cut off at the right.
    scroll->setMinimumWidth(body->sizeHint().width() +
                            scroll->verticalScrollBar()->sizeHint().width());
    setWidget(scroll);

    // Polls the command states while nothing else calls Refresh; a hidden bar skips the work and
    // showEvent catches it up.
    m_idle.setInterval(kIdleInterval);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        if (isVisible()) {
            Refresh();
        }
    });
    m_idle.start();
    // Sets the first states and the first button style before the bar is shown.
    Refresh();
}

// The group is made without a parent; the caller's layout takes it over when it is added.
QGroupBox* OscilloscopeBar::ScaleGroup(const QString& title,
                                       const std::vector<ScaleButton>& buttons) {
    auto* group = new QGroupBox(title);
    auto* grid = new QGridLayout(group);
    grid->setSpacing(2);
    int index = 0;
    for (const ScaleButton& entry : buttons) {
        QToolButton* button = ScaleButtonWidget(entry.text, entry.tip);
        grid->addWidget(button, index / kButtonColumns, index % kButtonColumns);
        AddButton(button, entry.command);
        ++index;
    }
    return group;
}

// The L and R source buttons are command buttons like the scales; the slider and Auto are not in
// m_buttons and write the scope settings themselves.
QGroupBox* OscilloscopeBar::TriggerGroup() {
    auto* group = new QGroupBox(QStringLiteral("Trigger"));
    auto* layout = new QVBoxLayout(group);
    auto* source = new QHBoxLayout;
    source->addWidget(new QLabel(QStringLiteral("Source")));
    for (const auto& [command, text] :
         {std::pair{cmd::ScopeTriggerLeft, "L"}, std::pair{cmd::ScopeTriggerRight, "R"}}) {
        QToolButton* button = ScaleButtonWidget(QString::fromUtf8(text),
                                                QString::fromStdString(CommandText(command)));
        source->addWidget(button);
        AddButton(button, command);
    }
    layout->addLayout(source);

    auto* levelLabel = new QLabel(QStringLiteral("Trigger Level"));
    m_level = new QSlider(Qt::Horizontal);
    m_level->setObjectName(QStringLiteral("triggerLevel"));
    m_level->setRange(-kTriggerLevelLimit, kTriggerLevelLimit);
    m_level->setTickPosition(QSlider::TicksBelow);
    m_level->setTickInterval(kTriggerLevelLimit / 2);
    levelLabel->setBuddy(m_level);
    layout->addWidget(levelLabel);
    layout->addWidget(m_level);
    // Runs only on the user's moves: Refresh blocks this signal, so its setValue neither writes
    // back nor repaints.
    connect(m_level, &QSlider::valueChanged, this, [this](int value) {
        m_app.State().scope.triggerLevel = value;
        m_level->setToolTip(QString::number(value));
        m_app.Ui().RequestRepaint(true);
    });

    m_auto = new QCheckBox(QStringLiteral("Auto"));
    m_auto->setObjectName(QStringLiteral("autoTrigger"));
    m_auto->setToolTip(QStringLiteral("Draw the trace also when the trigger finds no edge"));
    layout->addWidget(m_auto);
    connect(m_auto, &QCheckBox::toggled, this, [this](bool on) {
        m_app.State().scope.autoTrigger = on;
        m_app.Ui().RequestRepaint(true);
    });
    return group;
}

// The check boxes are QAbstractButtons too, so AddButton and Refresh treat them as the scale
// buttons are treated, except that they get no style sheet.
QGroupBox* OscilloscopeBar::MeterGroup() {
    auto* group = new QGroupBox(QStringLiteral("Meters"));
    auto* layout = new QVBoxLayout(group);
    for (const int command : {cmd::MeterInputOffset, cmd::MeterLevelMv, cmd::MeterLevelDb,
                              cmd::MeterCrestFactor, cmd::MeterCrestFactorDb}) {
        auto* box = new QCheckBox(QString::fromStdString(CommandText(command)));
        layout->addWidget(box);
        AddButton(box, command);
    }
    return group;
}

// A second control for the same command would replace the map entry, and only the newer one would
// then be refreshed.
void OscilloscopeBar::AddButton(QAbstractButton* button, int command) {
    button->setProperty("command", command);
    m_buttons[command] = button;
    // The update handler, not the click, decides the check mark.
    connect(button, &QAbstractButton::clicked, this, [this, command] { Invoke(command); });
}

// Refreshes at once so the check marks follow the click without waiting up to 250 ms for the
// timer.
void OscilloscopeBar::Invoke(int command) {
    m_app.Commands().Invoke(command);
    Refresh();
}

QAbstractButton* OscilloscopeBar::ButtonFor(int command) const {
    const auto found = m_buttons.find(command);
    return found == m_buttons.end() ? nullptr : found->second;
}

void OscilloscopeBar::Refresh() {
    const QPalette palette = QApplication::palette();
    // m_styledWindow starts as an invalid QColor, so the first call always styles the buttons.
    if (palette.color(QPalette::Window) != m_styledWindow) {
        m_styledWindow = palette.color(QPalette::Window);
        const QString style = ButtonStyle(palette);
        for (const auto& [command, button] : m_buttons) {
            // Only tool buttons take the sheet; the meter check boxes keep the look's own style.
            if (qobject_cast<QToolButton*>(button) != nullptr) {
                button->setStyleSheet(style);
            }
        }
    }
    for (const auto& [command, button] : m_buttons) {
        const CommandUi ui = m_app.Commands().State(command);
        // Blocking keeps these programmatic changes from reaching connected handlers.
        const QSignalBlocker blocker(button);
        button->setEnabled(ui.enabled);
        button->setChecked(ui.checked);
    }
    const ScopeSettings& scope = m_app.State().scope;
    {
        const QSignalBlocker blocker(m_level);
        // setValue clamps to the slider's range of -100 to 100; the tooltip is set by hand because
        // the blocked handler would otherwise have set it.
        m_level->setValue(scope.triggerLevel);
        m_level->setToolTip(QString::number(scope.triggerLevel));
    }
    // Without the blocker, setChecked would fire the toggled handler, write the same value back
    // and request a repaint.
    const QSignalBlocker blocker(m_auto);
    m_auto->setChecked(scope.autoTrigger);
}

// The idle timer skips a hidden bar, so the states are read again as it appears.
void OscilloscopeBar::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    Refresh();
}

} // namespace kivo
