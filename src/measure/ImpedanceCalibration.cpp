/*
 * Calibrates the impedance scale against a known resistor. The dialog collects the resistor's
 * value in kilo-ohms. Start saves the sweep level and the current factor, resets the factor to its
 * default, sets the calibration flags and runs a free-air measurement. Complete derives the new
 * factor from the known and measured resistance and restores the previous factor when the result
 * is out of range. It can also sweep the resistor again to verify. Finish, reached directly or
 * through Abandon, clears every calibration flag and restores the saved sweep level.
 */
#include "ImpedanceCalibration.h"

#include "FreeAirParameters.h"
#include "MeasureTexts.h"
#include "data/CAppDoc.h"
#include "platform/CommandTable.h"
#include "platform/Printf.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/CommandIds.h"
#include "state/Levels.h"

namespace kivo {

void CZCalDialog::Prepare(double resistorKOhms) {
    m_kiloOhms = resistorKOhms;
    // %g gives the short form, so 0.1 shows as "0.1".
    m_text = Printf("%g", resistorKOhms);
}

std::vector<DialogField> CZCalDialog::Fields() const {
    return {
        {0,
         {},
         "The built-in calibration resistor is 100 Ohms. Any resistor between 50 and 200 "
         "Ohms can be used: enter its value.",
         {},
         false,
         {}},
        {kResistorEdit, "resistor-kohms", "Calibration resistor:", m_text, true, "kOhms"},
    };
}

std::vector<DialogButton> CZCalDialog::Buttons() const {
    return {{kRestoreDefault, "restore", "Restore Default Calibration"},
            {kOk, "ok", "OK"},
            {kCancel, "cancel", "Cancel"}};
}

// Invalid text returns the message and keeps the previous value and text. Other field ids go to
// the base class.
std::optional<std::string> CZCalDialog::SetField(int id, std::string_view text) {
    if (id != kResistorEdit) {
        return DialogModel::SetField(id, text);
    }
    const std::optional<double> value = ParseNumber(text);
    if (!value || *value <= 0) {
        return "Enter the calibration resistor's value in kilo-ohms, a number above 0.";
    }
    m_kiloOhms = *value;
    m_text = std::string(text);
    return std::nullopt;
}

// OK closes the dialog before Start, so the dialog is gone when the sweep begins. Restore resets
// the factor and closes as a cancel.
void CZCalDialog::Press(int buttonId) {
    if (buttonId == kRestoreDefault) {
        m_calibration.RestoreDefault();
        Close(kCancel);
    } else if (buttonId == kOk) {
        Close(kOk);
        m_calibration.Start(m_kiloOhms);
    } else if (buttonId == kCancel) {
        Close(kCancel);
    }
}

void ImpedanceCalibration::Register(CommandTable& commands) {
    commands.Register(cmd::ImpedanceCalibration, [this] { OpenDialog(); });
}

void ImpedanceCalibration::OpenDialog() {
    m_dialog.Prepare(m_context.state.calibration.calibrationResistorKOhms);
    m_context.ui.OpenDialog(m_dialog);
}

void ImpedanceCalibration::RestoreDefault() {
    m_context.state.calibration.primaryCalibrationFactor =
        m_context.state.calibration.defaultPrimaryCalibrationFactor;
}

// While busy, nothing is stored, not even the resistor value.
void ImpedanceCalibration::Start(double resistorKOhms) {
    AppState& st = m_context.state;
    if (st.flags.procedureBusy.load()) {
        return;
    }
    st.calibration.calibrationResistorKOhms = resistorKOhms;
    m_running = true;
    m_evaluated = false;
    m_savedSweepLevel = st.generator.sweepLevelDbu;
    SetSweepLevel(st, st.generator.calibrationSweepLevelDbu);
    PendingMeasurements& p = st.pending;
    p.impedanceCalibrationInProgress = true;
    p.impedanceCalibrationSweep = true;
    p.impedanceCalibrationEvaluated = false;
    p.impedanceCalibrationSecondPass = false;
    p.impedanceCalibrationFinished = false;
    // The current factor is saved before the default replaces it, so KeepFactorInRange and Abandon
    // can put it back.
    st.calibration.previousPrimaryCalibrationFactor = st.calibration.primaryCalibrationFactor;
    st.calibration.primaryCalibrationFactor = st.calibration.defaultPrimaryCalibrationFactor;
    m_freeAir.Measure();
}

void ImpedanceCalibration::Complete(double measuredOhms) {
    const WaitCursor wait(m_context.ui);
    AppState& st = m_context.state;
    PendingMeasurements& p = st.pending;
    DriverParameters& workbench = m_context.document.Workbench().Parameters();
    // Example: a 0.1 kOhm resistor measured at 98 ohms gives 100 / 98, about 1.0204.
    if (p.impedanceCalibrationSweep) {
        st.calibration.primaryCalibrationFactor =
            st.calibration.calibrationResistorKOhms * 1000 / measuredOhms;
        const bool accepted = KeepFactorInRange();
        // A rejected factor marks the run finished. An accepted one may still need the verifying
        // pass.
        p.impedanceCalibrationFinished = !accepted;
        p.impedanceCalibrationSweep = false;
        p.impedanceCalibrationEvaluated = true;
        m_evaluated = true;
        // The resistor sweep is not a driver, so Fs is zeroed to keep it from standing as a
        // resonance.
        workbench.Fs = 0.0;
        m_context.ui.RequestBarRefresh(DialogBar::Parameters);
        if (accepted && st.calibration.verifyAfterCalibration) {
            // The resistor once more, now measured with the new factor.
            p.impedanceCalibrationSecondPass = true;
            p.freeAir = true;
            m_freeAir.Measure();
            return;
        }
    } else {
        p.impedanceCalibrationFinished = true;
        // The factor is unchanged since the first pass, so this only repeats the range check and
        // its error.
        KeepFactorInRange();
        workbench.Fs = 0.0;
    }
    Finish();
}

bool ImpedanceCalibration::KeepFactorInRange() {
    AppState& st = m_context.state;
    const double factor = st.calibration.primaryCalibrationFactor;
    // Both bounds are inclusive.
    if (factor >= kMinimumFactor && factor <= kMaximumFactor) {
        return true;
    }
    m_context.ui.ShowError(text::CalibrationOutOfRange);
    st.calibration.primaryCalibrationFactor = st.calibration.previousPrimaryCalibrationFactor;
    return false;
}

// Does nothing unless a run is active. Once the factor has been evaluated, the new factor is kept.
void ImpedanceCalibration::Abandon() {
    if (!m_running) {
        return;
    }
    AppState& st = m_context.state;
    if (!m_evaluated) {
        // The run set the default factor for its raw sweep; the old one is still valid.
        st.calibration.primaryCalibrationFactor = st.calibration.previousPrimaryCalibrationFactor;
    }
    Finish();
}

void ImpedanceCalibration::Finish() {
    m_running = false;
    AppState& st = m_context.state;
    PendingMeasurements& p = st.pending;
    p.impedanceCalibrationInProgress = false;
    p.impedanceCalibrationSweep = false;
    p.impedanceCalibrationEvaluated = false;
    p.impedanceCalibrationSecondPass = false;
    p.impedanceCalibrationFinished = false;
    // freeAir is cleared as well, since Complete set it for the verifying pass.
    p.freeAir = false;
    SetSweepLevel(st, m_savedSweepLevel);
    m_context.document.Workbench().Parameters().Fs = 0.0;
    for (const DialogBar bar :
         {DialogBar::Generator, DialogBar::Parameters, DialogBar::ZLog, DialogBar::ZLin}) {
        m_context.ui.RequestBarRefresh(bar);
    }
}

} // namespace kivo
