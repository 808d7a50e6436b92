#pragma once

#include "app/bars/GeneratorControls.h"
#include "app/bars/PlotLimitLists.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

namespace kivo {

struct AppState;

// The step a spin press takes by the keys held: Shift a big one, Ctrl a fine one.
SpinStep SpinStepOfKeys();

// An edit for a number. Text that is not a number yet ("", "-", ".") is left alone while the
// user types; Enter or leaving the edit hands a number over.
class NumberEdit final : public QLineEdit {
public:
    explicit NumberEdit(QWidget* parent);

    void OnEntered(std::function<void(double)> entered) { m_entered = std::move(entered); }
    std::optional<double> Value() const;
    // Shows a value to so many significant digits unless the user is typing in the edit.
    void Show(double value, int significantDigits);

private:
    std::function<void(double)> m_entered;
};

// A small up and down button pair beside an edit or a list.
class SpinButtons final : public QWidget {
public:
    explicit SpinButtons(QWidget* parent);

    // up is true for the upper button.
    void OnSpin(std::function<void(bool up)> spin) { m_spin = std::move(spin); }
    void SetButtonsEnabled(bool enabled);

private:
    QToolButton* m_up;
    QToolButton* m_down;
    std::function<void(bool)> m_spin;
};

// A plot limit's list with its spin: choices and steps go through the limit rules, and a
// refused one puts the previous choice back.
class LimitList final : public QWidget {
public:
    LimitList(AppState& state, PlotLimit limit, QWidget* parent);

    // Called after the limit changed.
    void OnChanged(std::function<void()> changed) { m_changed = std::move(changed); }
    void Refresh();
    QComboBox* List() const { return m_list; }

private:
    void Apply(bool accepted);

    AppState& m_state;
    PlotLimit m_limit;
    QComboBox* m_list;
    SpinButtons* m_spin;
    std::function<void()> m_changed;
};

// How a spin press moves a value: from the value typed (or shown), one step up (+1) or down (-1)
// of the size the keys held choose.
using SpinStepper = std::function<double(double from, int direction, SpinStep step)>;

// Wires an edit and its spin to one value: a typed value is set as it stands; a spin press sets
// the value stepped from the one typed, or from shown() when the edit holds no number. changed
// runs after either.
void BindSpunValue(NumberEdit* edit, SpinButtons* spin, std::function<double()> shown,
                   std::function<void(double)> set, SpinStepper step,
                   std::function<void()> changed);

// A unit label that switches its unit on a double-click.
class UnitLabel final : public QLabel {
public:
    explicit UnitLabel(QWidget* parent);

    void OnDoubleClick(std::function<void()> clicked) { m_clicked = std::move(clicked); }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_clicked;
};

// A bar's heading, centred and bold, as "- Generator -".
QLabel* BarHeading(const QString& text, QWidget* parent);

} // namespace kivo
