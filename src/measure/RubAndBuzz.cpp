/*
 * Runs the rub and buzz test through dialogs and pending flags in AppState. The setup dialog keeps
 * its edits as text keyed by control id and checks them in SetField. Either action button passes
 * the parsed numbers to Accept and then starts Initialize or TestUnit. Both of these set a pending
 * flag and run a free-air measurement, and Evaluate, called after the free-air evaluation,
 * branches on that flag. A reference sweep is saved to Memory 1. A unit sweep is saved to Memory 2
 * and compared with it, and the pass or fail dialog reports the result; closing it with OK can
 * start the next unit.
 */
#include "RubAndBuzz.h"

#include "FreeAirParameters.h"
#include "MeasureTexts.h"
#include "data/CAppDoc.h"
#include "platform/CommandTable.h"
#include "platform/Printf.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/CommandIds.h"

#include <algorithm>

namespace kivo {
namespace {

using Setup = CRub_and_Buzz_Setup_Dialog;

// The two options are edit fields that accept only 1 or 0.
bool IsCheckBox(int id) {
    return id == Setup::kContinuous || id == Setup::kSkipDialogs;
}

// An id of 0 with no key and no editing makes the field a plain label.
DialogField Static(std::string text) {
    return {0, {}, std::move(text), {}, false, {}};
}

} // namespace

// Fills m_texts for exactly these five ids, which is what lets SetField recognise them. Prepare
// must run before Fields, because Fields reads with at(), which throws for a missing id.
void CRub_and_Buzz_Setup_Dialog::Prepare(const AppState& st) {
    m_texts[kTestLevel] = Printf("%g", st.measurement.rnbTestLevel);
    m_texts[kFsTolerance] = Printf("%g", st.measurement.rnbFsTolerance);
    m_texts[kZmaxTolerance] = Printf("%g", st.measurement.rnbZmaxTolerance);
    m_texts[kContinuous] = st.measurement.rnbContinuousTesting ? "1" : "0";
    m_texts[kSkipDialogs] = st.measurement.rnbSkipConnectDialog ? "1" : "0";
}

std::vector<DialogField> CRub_and_Buzz_Setup_Dialog::Fields() const {
    const auto edit = [this](int id, std::string key, std::string label, std::string unit) {
        return DialogField{id,   std::move(key), std::move(label), m_texts.at(id),
                           true, std::move(unit)};
    };
    return {
        Static("Test Signal Level"),
        edit(kTestLevel, "test-level", "Test Level", "dB"),
        Static("The test signal will be reduced by the amount you specify compared to normal "
               "full output level."),
        Static("Enter a value in the range from 0 to -40 dB."),
        Static("0 dB : Resonance Testing Only"),
        Static("-20 dB : Less Sensitive"),
        Static("-30 dB : Normal Rub and Buzz Test"),
        Static("-40 dB : More Sensitive"),
        Static("Note that the Rub and Buzz test sweep may be inaudible."),
        Static("Resonance Tolerance"),
        edit(kFsTolerance, "fs-tolerance", "F(s) Tolerance", "%"),
        Static("Enter the F(s) tolerance to be used for the Pass/Fail test."),
        Static("50% : Less sensitive Rub and Buzz test"),
        Static("40% : For normal Rub and Buzz testing"),
        Static("30% : More Sensitive Rub and Buzz test"),
        Static("10% : For screening resonance frequency"),
        Static("along with Rub and Buzz testing"),
        Static("Z(max) Tolerance"),
        edit(kZmaxTolerance, "zmax-tolerance", "Z(max) Tolerance", "%"),
        Static("Enter the Z(max) tolerance to be used for the Pass/Fail test."),
        Static("150% : Less sensitive Rub and Buzz test"),
        Static("100% : For normal Rub and Buzz testing"),
        Static("50% : More sensitive Rub and Buzz test"),
        Static("Production Test Mode"),
        edit(kContinuous, "continuous", "Continuous Production Testing", "(1 on, 0 off)"),
        Static("Select continuous testing to efficiently test multiple drivers in a continuous "
               "sequence."),
        Static("Deselect for individual driver testing"),
        Static("Skip Dialogs"),
        edit(kSkipDialogs, "skip-dialogs", "Skip Rub and Buzz Connection Dialogs", "(1 on, 0 off)"),
        Static("Select to skip prompts to connect driver."),
    };
}

std::vector<DialogButton> CRub_and_Buzz_Setup_Dialog::Buttons() const {
    return {{kInitialize, "initialize", "Initialize and Begin Testing"},
            {kResume, "resume", "Resume Testing"},
            {kCancel, "cancel", "Cancel"}};
}

// Ids this dialog did not prepare go to the base class. A number only has to parse here; its range
// is applied later by Accept's clamping, so a test level of -60 is stored as typed and becomes
// -50.
std::optional<std::string> CRub_and_Buzz_Setup_Dialog::SetField(int id, std::string_view text) {
    if (m_texts.find(id) == m_texts.end()) {
        return DialogModel::SetField(id, text);
    }
    const std::optional<double> value = ParseNumber(text);
    if (IsCheckBox(id)) {
        if (!value || (*value != 0 && *value != 1)) {
            return "Enter 1 to select the option or 0 to clear it.";
        }
    } else if (!value) {
        return "Enter a number.";
    }
    // The text is stored exactly as typed, not reformatted.
    m_texts[id] = std::string(text);
    return std::nullopt;
}

void CRub_and_Buzz_Setup_Dialog::Press(int buttonId) {
    if (buttonId == kCancel) {
        Close(kCancel);
        return;
    }
    if (buttonId != kInitialize && buttonId != kResume) {
        return;
    }
    // Text that does not parse counts as 0, so an unparsed option reads as off.
    const auto number = [this](int id) { return ParseNumber(m_texts.at(id)).value_or(0.0); };
    m_test.Accept(number(kTestLevel), number(kFsTolerance), number(kZmaxTolerance),
                  number(kContinuous) == 1, number(kSkipDialogs) == 1);
    Close(kOk);
    if (buttonId == kInitialize) {
        m_test.Initialize();
    } else {
        m_test.TestUnit();
    }
}

void RubAndBuzzResultDialog::Prepare(const RubAndBuzzResult& result, bool continuous) {
    m_result = result;
    m_continuous = continuous;
}

// The next-unit line is empty outside continuous testing.
std::vector<DialogField> RubAndBuzzResultDialog::Fields() const {
    return {
        {kVerdict, "verdict", {}, Verdict(), false, {}},
        {kFsError,
         "fs-error",
         {},
         Printf("F(s) error = %3.3g %%", m_result.fsErrorPercent),
         false,
         {}},
        {kZmaxError,
         "zmax-error",
         {},
         Printf("Z(max) error = %3.3g %%", m_result.zmaxErrorPercent),
         false,
         {}},
        {kNextUnit, "next", {}, m_continuous ? std::string(text::RnbConnectNext) : "", false, {}}};
}

std::vector<DialogButton> RubAndBuzzResultDialog::Buttons() const {
    return {{kOk, "ok", "OK"}, {kCancel, "cancel", "Cancel"}};
}

// Other button ids are ignored. OK or Cancel tells ResultClosed whether to go on with the next
// unit.
void RubAndBuzzResultDialog::Press(int buttonId) {
    if (buttonId != kOk && buttonId != kCancel) {
        return;
    }
    Close(buttonId);
    m_test.ResultClosed(buttonId == kOk);
}

void RubAndBuzz::Register(CommandTable& commands) {
    commands.Register(cmd::RubAndBuzz, [this] { OpenSetup(); });
    commands.Register(cmd::RubAndBuzzInitialize, [this] { Initialize(); });
    commands.Register(cmd::RubAndBuzzResume, [this] { TestUnit(); });
}

void RubAndBuzz::OpenSetup() {
    m_setup.Prepare(m_context.state);
    m_context.ui.OpenDialog(m_setup);
}

void RubAndBuzz::Accept(double testLevel, double fsTolerance, double zmaxTolerance, bool continuous,
                        bool skipDialogs) {
    AppState& st = m_context.state;
    // The test level is clamped to -50 .. 10 dB and the tolerances to 0.5 .. 500 %; for example, a
    // tolerance of 0 becomes 0.5.
    st.measurement.rnbTestLevel = std::clamp(testLevel, -50.0, 10.0);
    st.measurement.rnbFsTolerance = std::clamp(fsTolerance, 0.5, 500.0);
    st.measurement.rnbZmaxTolerance = std::clamp(zmaxTolerance, 0.5, 500.0);
    st.measurement.rnbContinuousTesting = continuous;
    st.measurement.rnbSkipConnectDialog = skipDialogs;
}

void RubAndBuzz::Initialize() {
    AppState& st = m_context.state;
    // While another procedure is busy, nothing happens and no flag changes.
    if (st.flags.procedureBusy.load()) {
        return;
    }
    m_context.commands.Execute(cmd::HideAllMemories);
    if (!st.measurement.rnbSkipConnectDialog) {
        const std::string_view question =
            st.measurement.rnbContinuousTesting ? text::RnbConnectKnownGood : text::RnbConnectUnit;
        // Declining clears both pending flags, so neither a reference nor a unit evaluation
        // follows.
        if (m_context.ui.Ask(question) != DialogAnswer::Ok) {
            st.pending.rubAndBuzzReference = false;
            st.pending.rubAndBuzzUnit = false;
            return;
        }
    }
    // The flag is set before Measure so that Evaluate takes the reference path. rubAndBuzzWaiting
    // is the flag TestUnit checks before asking to connect the driver.
    st.pending.rubAndBuzzReference = true;
    m_freeAir.Measure();
    st.pending.rubAndBuzzWaiting = true;
    m_context.ui.RequestRepaint(true);
}

void RubAndBuzz::TestUnit() {
    AppState& st = m_context.state;
    if (st.flags.procedureBusy.load()) {
        return;
    }
    CDocZ& workbench = m_context.document.Workbench();
    // The Workbench is cleared and shown before the unit is measured.
    workbench.Clear();
    workbench.visible = true;
    if (!st.measurement.rnbSkipConnectDialog && st.pending.rubAndBuzzWaiting) {
        m_context.ui.Ask(text::RnbConnectDriver); // either answer goes on
    }
    // The flag is set before Measure so that Evaluate takes the unit path.
    st.pending.rubAndBuzzUnit = true;
    m_freeAir.Measure();
}

void RubAndBuzz::Evaluate() {
    const PendingMeasurements& p = m_context.state.pending;
    // The reference flag is tested first, so if both flags are set, the reference is evaluated.
    if (p.rubAndBuzzReference) {
        EvaluateReference();
    } else if (p.rubAndBuzzUnit) {
        EvaluateUnit();
    }
}

void RubAndBuzz::EvaluateReference() {
    AppState& st = m_context.state;
    // The reference goes to Memory 1, where EvaluateUnit reads it back as the comparison.
    m_context.commands.Execute(cmd::SaveToMemory(1));
    st.pending.rubAndBuzzReference = false;
    st.pending.rubAndBuzzWaiting = false;
    const std::string_view question =
        st.measurement.rnbContinuousTesting ? text::RnbInitializedContinuous : text::RnbInitialized;
    // OK goes straight on to the first unit; Cancel clears the unit flag so that no unit
    // evaluation follows.
    if (m_context.ui.ShowMessage(question, MessageButtons::OkCancel, MessageIcon::Information,
                                 DialogAnswer::Ok) == DialogAnswer::Ok) {
        TestUnit();
    } else {
        st.pending.rubAndBuzzUnit = false;
    }
}

void RubAndBuzz::EvaluateUnit() {
    AppState& st = m_context.state;
    CAppDoc& doc = m_context.document;
    // The unit is saved to Memory 2 before both records' parameters are read for the comparison.
    m_context.commands.Execute(cmd::SaveToMemory(2));
    const DriverParameters& reference = doc.Record(1).Parameters();
    const DriverParameters& unit = doc.Record(2).Parameters();
    m_last = CompareWithReference(reference.Fs, reference.Zmax, unit.Fs, unit.Zmax,
                                  st.measurement.rnbFsTolerance, st.measurement.rnbZmaxTolerance);
    // The verdict picks the pass or the fail dialog; both share the result layout of their base
    // class.
    RubAndBuzzResultDialog& dialog =
        m_last.passed ? static_cast<RubAndBuzzResultDialog&>(m_pass) : m_fail;
    dialog.Prepare(m_last, st.measurement.rnbContinuousTesting);
    // The verdict and both errors are also appended to the Workbench description.
    doc.Workbench().Description() +=
        Printf(m_last.passed ? "The Driver PASSED the rub and buzz test.\r\nThe error in F(s) was "
                               "%3.3g %%\r\nThe error in Z(max) was %3.3g %%\r\n"
                             : "The Driver FAILED the rub and buzz test.\r\nThe error in F(s) was "
                               "%3.3g %%\r\nThe error in Z(max) was %3.3g %%\r\n",
               m_last.fsErrorPercent, m_last.zmaxErrorPercent);
    // Clearing the waiting flag in continuous testing means the next TestUnit skips the
    // connect-driver prompt.
    if (st.measurement.rnbContinuousTesting) {
        st.pending.rubAndBuzzWaiting = false;
    }
    m_context.ui.OpenDialog(dialog);
}

void RubAndBuzz::ResultClosed(bool ok) {
    AppState& st = m_context.state;
    // In continuous testing, OK starts the next unit at once, after clearing the flag that
    // TestUnit sets again. Otherwise the flag is cleared and the test ends.
    if (st.measurement.rnbContinuousTesting && ok) {
        st.pending.rubAndBuzzUnit = false; // the next unit sets it again
        TestUnit();
        return;
    }
    st.pending.rubAndBuzzUnit = false;
}

} // namespace kivo
