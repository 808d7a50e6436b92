/*
 * Edits the square wave's duty cycle as a percent, while the generator state holds it as a
 * fraction. Open shows the stored fraction times 100. SetField keeps a typed text only when it
 * parses into the allowed percent range. OK divides the value by 100 and stores it, so 25 becomes
 * 0.25.
 */
#include "DutyCycleDialog.h"

#include "platform/Printf.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/ValueRanges.h"

namespace kivo {

void CDutyCycle::Open() {
    m_text = Printf("%g", m_state.generator.squareDutyCycle.load() * 100.0);
    m_ui.OpenDialog(*this);
}

std::vector<DialogField> CDutyCycle::Fields() const {
    return {{kDutyEdit, "duty-cycle", "Square Wave Duty Cycle:", m_text, true, "%"},
            {0, {}, "Note: A normal square wave is 50%", {}, false, {}}};
}

std::vector<DialogButton> CDutyCycle::Buttons() const {
    return {{kOk, "ok", "OK"}, {kCancel, "cancel", "Cancel"}};
}

std::optional<std::string> CDutyCycle::SetField(int id, std::string_view text) {
    if (id != kDutyEdit) {
        return DialogModel::SetField(id, text);
    }
    const std::optional<double> value = ParseNumber(text);
    // A refused entry leaves m_text unchanged, so OK still uses the last accepted text.
    if (!value || !range::DutyCyclePercent.Contains(*value)) {
        return std::string("Please enter a number between 0 and 100.");
    }
    m_text = std::string(text);
    return std::nullopt;
}

void CDutyCycle::Press(int buttonId) {
    if (buttonId == kOk) {
        // The edit was checked when it was typed; an untouched one holds the current value.
        const std::optional<double> percent = ParseNumber(m_text);
        // Checked again because m_text may come from Open, whose stored value was never
        // range-checked; a failing value keeps the dialog open and writes nothing.
        if (!percent || !range::DutyCyclePercent.Contains(*percent)) {
            return;
        }
        m_state.generator.squareDutyCycle = *percent / 100.0;
        Close(kOk);
        m_ui.RequestRepaint(true);
    } else if (buttonId == kCancel) {
        Close(kCancel);
    }
}

} // namespace kivo
