/*
 * Runs the resistor, inductor and capacitor meters. Each command clears the Workbench and opens
 * its dialog. Test sets one pending flag, blanks the dialog, shows a wait status and starts an
 * impedance sweep. A later evaluation reads the Workbench curve, fills the dialog's outputs and
 * writes a description into the Workbench. The dialogs keep their result text in a map keyed by
 * field id, so Fields rebuilds the layout from whatever the evaluation has stored.
 * ProcedureRunning gates both Test and Close, so a busy instrument can neither be restarted nor
 * have its dialog dismissed mid-sweep.
 */
#include "ComponentMeters.h"

#include "FreeAirParameters.h"
#include "ImpedanceSweep.h"
#include "MeasureTexts.h"
#include "MeterReadings.h"
#include "data/CAppDoc.h"
#include "platform/CommandTable.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/CommandIds.h"
#include "state/RoundSignificant.h"

namespace kivo {

std::vector<DialogButton> MeterDialog::Buttons() const {
    return {{kOk, "test", "Test"}, {kCancel, "close", "Close"}};
}

// The Test button forwards the dialog's own kind to the meters. Close is ignored while a procedure
// runs, so the dialog stays open until the sweep ends. Any other button id does nothing.
void MeterDialog::Press(int buttonId) {
    if (buttonId == kOk) {
        m_meters.Test(m_kind);
    } else if (buttonId == kCancel && !m_meters.ProcedureRunning()) {
        Close(kCancel);
    }
}

// A field with no stored value shows an empty string, so after ClearValues every output reads
// blank until an evaluation sets it.
DialogField MeterDialog::Output(int id, std::string key, std::string label,
                                std::string unit) const {
    const auto value = m_values.find(id);
    return {id,
            std::move(key),
            std::move(label),
            value == m_values.end() ? std::string() : value->second,
            false,
            std::move(unit)};
}

std::vector<DialogField> CMeasure_R::Fields() const {
    return {Static("Connect the resistor and press the Test button."),
            Output(kValue, "value", "The resistor value is:", "Ohms"),
            Static("- Measures resistance from .002 to 10,000 Ohms -"),
            Output(kStatus, "status", {}, {})};
}

std::vector<DialogField> CMeasure_L::Fields() const {
    return {Static("Connect the inductor and press the Test button."),
            Output(kValue, "value", "The inductor value is:", "mH"),
            Output(kResistance, "resistance", "The DC resistance is:", "Ohms"),
            Static("- Measures inductors from .05 mH to 100 mH -"),
            Output(kStatus, "status", {}, {})};
}

// The 4 x 3 loss grid is filled row by row from kLossFields, with keys such as "esr-120" or
// "q-10k". kRowKeys and kColumnKeys must stay in the same row and column order as kLossFields,
// because EvaluateCapacitor writes each value through the same indexes.
std::vector<DialogField> CMeasure_C::Fields() const {
    std::vector<DialogField> fields = {
        Static("Connect the capacitor and press the Test button."),
        Output(kValue, "value", "The capacitor value:  C =", "microfarads"),
        Static("- Measures capacitors from .002 uF to 10,000 uF -"),
        Static("120 Hz \t1k Hz \t10k Hz")};
    static constexpr const char* kRows[4] = {"ESR =", "DF =", "Q =", "delta ="};
    static constexpr const char* kRowKeys[4] = {"esr", "df", "q", "delta"};
    static constexpr const char* kUnits[4] = {"Ohms", "%", "", "degrees"};
    static constexpr const char* kColumnKeys[3] = {"120", "1k", "10k"};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            fields.push_back(Output(kLossFields[row][column],
                                    std::string(kRowKeys[row]) + "-" + kColumnKeys[column],
                                    kRows[row], kUnits[row]));
        }
    }
    fields.push_back(Static("Definitions: ESR = Equivalent Series Resistance, DF = Dissipation "
                            "Factor, Q = Quality Factor, delta = Loss Angle"));
    fields.push_back(Output(kStatus, "status", {}, {}));
    return fields;
}

void ComponentMeters::Register(CommandTable& commands) {
    commands.Register(cmd::ResistorMeter, [this] { Open(MeterKind::Resistor); });
    commands.Register(cmd::InductorMeter, [this] { Open(MeterKind::Inductor); });
    commands.Register(cmd::CapacitorMeter, [this] { Open(MeterKind::Capacitor); });
}

// Any kind other than Resistor or Inductor maps to the capacitor dialog.
MeterDialog& ComponentMeters::Dialog(MeterKind kind) {
    switch (kind) {
    case MeterKind::Resistor:
        return m_resistor;
    case MeterKind::Inductor:
        return m_inductor;
    default:
        return m_capacitor;
    }
}

// A pending free-air or Vas measurement counts as running even before the atomic busy flag is set.
bool ComponentMeters::ProcedureRunning() const {
    const AppState& st = m_context.state;
    return st.flags.procedureBusy.load() || st.pending.freeAir || st.pending.vas;
}

// Clears the previous curve and makes the Workbench visible, so the next sweep is drawn on an
// empty record.
void ComponentMeters::ResetWorkbench() {
    CDocZ& workbench = m_context.document.Workbench();
    workbench.Clear();
    workbench.visible = true;
    m_context.ui.RequestRepaint(true);
}

void ComponentMeters::Open(MeterKind kind) {
    ResetWorkbench();
    MeterDialog& dialog = Dialog(kind);
    dialog.ClearValues();
    m_context.ui.OpenDialog(dialog);
}

// Setting all three flags from the kind leaves only one evaluation pending. For example,
// Test(Inductor) sets inductor true and clears resistor and capacitor. If a procedure runs,
// nothing at all changes. The sweep starts last, after the dialog already shows the wait text.
void ComponentMeters::Test(MeterKind kind) {
    if (ProcedureRunning()) {
        return;
    }
    PendingMeasurements& pending = m_context.state.pending;
    pending.resistor = kind == MeterKind::Resistor;
    pending.inductor = kind == MeterKind::Inductor;
    pending.capacitor = kind == MeterKind::Capacitor;
    ResetWorkbench();
    MeterDialog& dialog = Dialog(kind);
    dialog.ClearValues();
    dialog.SetValue(MeterDialog::kStatus, std::string(text::MeterWait));
    m_sweep.Start();
}

void ComponentMeters::Completed(MeterDialog& dialog, std::string description) {
    m_context.document.Workbench().Description() = std::move(description);
    // The Workbench description has changed, so the document is marked modified.
    m_context.document.modified = true;
    dialog.SetValue(MeterDialog::kStatus, std::string(text::MeterComplete));
    m_context.ui.RequestRepaint(true);
}

void ComponentMeters::EvaluateResistor() {
    const double ohms =
        ReadResistor(m_context.document.Workbench(), m_context.state.display.displayDigits);
    m_resistor.SetValue(CMeasure_R::kValue, ResistorField(ohms));
    Completed(m_resistor, ResistorDescription(ohms));
    // The pending flag is cleared only after the value and the description are both in place.
    m_context.state.pending.resistor = false;
}

void ComponentMeters::EvaluateInductor() {
    AppState& st = m_context.state;
    // Re comes from bins 8 to 11 of the same curve. MeasureRe also writes it into the Workbench
    // parameters.
    const double re = m_freeAir.MeasureRe(st.measurement.alternativeReEstimate);
    const InductorReading reading = ReadInductor(m_context.document.Workbench());
    // The flag is cleared before the zero check, so a failed reading does not leave the inductor
    // meter pending.
    st.pending.inductor = false;
    // A zero reading blanks the status and shows an error. It leaves the description untouched and
    // the document unmodified.
    if (reading.reported == 0) {
        m_inductor.SetValue(MeterDialog::kStatus, {});
        m_context.ui.ShowError(text::NotAnInductor);
        return;
    }
    // The value is rounded once, so the dialog field and the description show the same digits.
    const double millihenries = RoundForDisplay(reading.reported, st.display.displayDigits);
    m_inductor.SetValue(CMeasure_L::kValue, InductorField(millihenries));
    m_inductor.SetValue(CMeasure_L::kResistance,
                        InductorResistanceField(RoundForDisplay(re, st.display.displayDigits)));
    Completed(m_inductor, InductorDescription(millihenries, re));
}

void ComponentMeters::EvaluateCapacitor() {
    const int digits = m_context.state.display.displayDigits;
    const CapacitorReading reading = ReadCapacitor(m_context.document.Workbench(), digits);
    m_capacitor.SetValue(CMeasure_C::kValue, CapacitorField(reading.reported));
    // Columns 0, 1 and 2 are 120 Hz, 1 kHz and 10 kHz. ESR, DF and Q pass LossField a threshold of
    // 0.001 with its "< .001" text, while the loss angle uses 0.0001.
    for (int column = 0; column < 3; ++column) {
        const auto j = static_cast<std::size_t>(column);
        const int(&f)[4][3] = CMeasure_C::kLossFields;
        m_capacitor.SetValue(f[0][column], LossField(reading.esr[j], 0.001, "< .001", digits));
        m_capacitor.SetValue(f[1][column],
                             LossField(reading.dissipationPercent[j], 0.001, "< .001", digits));
        m_capacitor.SetValue(f[2][column], LossField(reading.q[j], 0.001, "< .001", digits));
        m_capacitor.SetValue(f[3][column],
                             LossField(reading.lossAngleDegrees[j], 0.0001, "< .0001", digits));
    }
    Completed(m_capacitor, CapacitorDescription(reading));
    m_context.state.pending.capacitor = false;
}

} // namespace kivo
