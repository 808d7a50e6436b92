/*
 * Supplies the small editing widgets the bars are built from: a number edit, an up and down button
 * pair, a plot-limit list, a double-clickable unit label and a bold heading. BindSpunValue joins
 * an edit and its spin to one value through callbacks. A typed number goes straight to set. A spin
 * press steps from the typed text, or from shown() when the text is no number. changed then runs
 * so the owner can refresh. Each stored callback is checked before it runs, so an unset one does
 * nothing. LimitList sends every choice and step through the plot-limit rules in AppState and
 * always re-reads the limit in force afterwards.
 */
#include "BarWidgets.h"

#include "platform/CIniFile.h"
#include "state/AppState.h"

#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace kivo {

// Shift is tested first, so with Shift and Ctrl both held the step is Coarse.
SpinStep SpinStepOfKeys() {
    const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers();
    if (keys.testFlag(Qt::ShiftModifier)) {
        return SpinStep::Coarse;
    }
    return keys.testFlag(Qt::ControlModifier) ? SpinStep::Fine : SpinStep::Normal;
}

void BindSpunValue(NumberEdit* edit, SpinButtons* spin, std::function<double()> shown,
                   std::function<void(double)> set, SpinStepper step,
                   std::function<void()> changed) {
    edit->OnEntered([set, changed](double value) {
        set(value);
        changed();
    });
    spin->OnSpin([=](bool up) {
        // Text such as "", "-" or "1k" fails the parse, so the step starts from the stored value
        // that shown() returns instead.
        const double typed = edit->Value().value_or(shown());
        // Show skips an edit that has focus, so dropping focus here lets the refresh run by
        // changed() display the stepped value.
        edit->clearFocus();
        set(step(typed, up ? 1 : -1, SpinStepOfKeys()));
        changed();
    });
}

NumberEdit::NumberEdit(QWidget* parent)
    : QLineEdit(parent) {
    setAlignment(Qt::AlignRight);
    setMinimumWidth(64);
    setMaximumWidth(90);
    // editingFinished comes on Enter or on leaving the edit; text that is no finite number is not
    // handed over and stays as typed.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (const std::optional<double> value = Value(); value && m_entered) {
            m_entered(*value);
        }
    });
}

std::optional<double> NumberEdit::Value() const {
    bool ok = false;
    const double value = text().trimmed().toDouble(&ok);
    // isfinite keeps out the infinities and NaN the parse can yield, so callers only ever get a
    // usable number or nothing.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

void NumberEdit::Show(double value, int significantDigits) {
    // A refresh must not overwrite what the user is typing. The comparison below avoids a setText
    // that would move the cursor when the text is already right.
    if (hasFocus()) {
        return;
    }
    const QString shown = QString::number(value, 'g', significantDigits);
    if (text() != shown) {
        setText(shown);
    }
}

SpinButtons::SpinButtons(QWidget* parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Both buttons are set up the same way; only the arrow and the direction passed to the spin
    // callback differ.
    for (auto [button, arrow, up] :
         {std::tuple{m_up, Qt::UpArrow, true}, std::tuple{m_down, Qt::DownArrow, false}}) {
        button->setArrowType(arrow);
        // With auto-repeat, holding a button down repeats clicked, so the value keeps stepping.
        button->setAutoRepeat(true);
        button->setFixedSize(18, 12);
        // With NoFocus, a press does not take keyboard focus away from the edit or list beside the
        // buttons.
        button->setFocusPolicy(Qt::NoFocus);
        // The structured binding is copied by an init-capture, since such a binding cannot be
        // captured directly before C++20.
        connect(button, &QToolButton::clicked, this, [this, up = up] {
            if (m_spin) {
                m_spin(up);
            }
        });
        layout->addWidget(button);
    }
    m_up->setToolTip(QStringLiteral("Up (Shift: big step, Ctrl: fine step)"));
    m_down->setToolTip(QStringLiteral("Down (Shift: big step, Ctrl: fine step)"));
}

void SpinButtons::SetButtonsEnabled(bool enabled) {
    m_up->setEnabled(enabled);
    m_down->setEnabled(enabled);
}

LimitList::LimitList(AppState& state, PlotLimit limit, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_limit(limit)
    , m_list(new QComboBox(this))
    , m_spin(new SpinButtons(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Items are added in entry order, so combo index i stands for entry i of PlotLimitEntries.
    // ChoosePlotLimit and PlotLimitIndex work in the same indices.
    for (const double value : PlotLimitEntries(limit)) {
        m_list->addItem(QString::fromStdString(CIniFile::FormatDouble(value)));
    }
    // Shows every entry at once, with no scrolling in the popup.
    m_list->setMaxVisibleItems(static_cast<int>(PlotLimitEntries(limit).size()));
    layout->addWidget(m_list, 1);
    layout->addWidget(m_spin);
    // activated is only emitted for a user's choice, not for the setCurrentIndex in Refresh, so
    // refreshing cannot feed back into a new choice.
    connect(m_list, &QComboBox::activated, this,
            [this](int index) { Apply(ChoosePlotLimit(m_state, m_limit, index)); });
    m_spin->OnSpin([this](bool up) { Apply(StepPlotLimit(m_state, m_limit, up)); });
    Refresh();
}

void LimitList::Apply(bool accepted) {
    Refresh(); // a refused choice shows the limit in force again
    if (accepted && m_changed) {
        m_changed();
    }
}

void LimitList::Refresh() {
    // While a procedure is busy, the list and its spin are disabled, so the limit cannot change
    // under it.
    const bool busy = m_state.flags.procedureBusy.load();
    m_list->setEnabled(!busy);
    m_spin->SetButtonsEnabled(!busy);
    const int index = PlotLimitIndex(m_state, m_limit);
    if (m_list->currentIndex() != index) {
        m_list->setCurrentIndex(index);
    }
}

UnitLabel::UnitLabel(QWidget* parent)
    : QLabel(parent) {
    setToolTip(QStringLiteral("Double-click to switch the unit"));
}

// Only a left double-click switches the unit; the base handler still gets every double-click.
void UnitLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_clicked) {
        m_clicked();
    }
    QLabel::mouseDoubleClickEvent(event);
}

QLabel* BarHeading(const QString& text, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    heading->setAlignment(Qt::AlignCenter);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    return heading;
}

} // namespace kivo
