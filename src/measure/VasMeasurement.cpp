/*
 * Runs the V(as) measurement of the Workbench record by one of four methods, chosen by the
 * vasMethod setting. Measure computes the two specified methods at once. For the test-box and
 * added-mass methods it saves the Workbench to the reference record and starts the second sweep,
 * and EvaluateSweep runs when that sweep completes; EvaluateImportedCurve feeds the same
 * evaluation from a file instead. EvaluateSweep swaps the records so that the Workbench again
 * holds the free-air values, keeps the new curve in the second-sweep record and applies the vas
 * arithmetic. Each successful path appends a dated note and derives M(md) from M(ms).
 */
#include "VasMeasurement.h"

#include "FreeAirParameters.h"
#include "ImpedanceSweep.h"
#include "MeasureTexts.h"
#include "VasCalculations.h"
#include "data/CAppDoc.h"
#include "data/ImpedanceImport.h"
#include "platform/CommandTable.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/CommandIds.h"

#include <ctime>

namespace kivo {
namespace {

// The method numbers as stored in the vasMethod setting and in each record's content.
constexpr int kTestBox = 1;
constexpr int kAddedMass = 2;
constexpr int kSpecifiedSpl = 3;
constexpr int kSpecifiedMmd = 4;

// Any value outside 1 to 3 gets the M(md) note.
std::string_view NoteFor(int method) {
    switch (method) {
    case kTestBox:
        return text::NoteTestBox;
    case kAddedMass:
        return text::NoteAddedMass;
    case kSpecifiedSpl:
        return text::NoteSpecifiedSpl;
    default:
        return text::NoteSpecifiedMmd;
    }
}

// The local date as weekday, month name, day and year, with no separator before the note that
// follows. strftime returns 0 when the text does not fit the 64 bytes, which gives an empty
// string.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[64];
    return std::string(date, std::strftime(date, sizeof date, "%A, %B %d, %Y", &local));
}

} // namespace

void VasMeasurement::Register(CommandTable& commands) {
    commands.Register(cmd::MeasureVas, [this] { Measure(); });
    commands.Register(cmd::ImportVasCurve, [this] { ImportCurve(); });
}

void VasMeasurement::ImportCurve() {
    // The open dialog starts at the last import path; cancelling it leaves everything unchanged.
    const std::optional<std::string> path = m_context.ui.ChooseFile(
        FileDialogRequest{FileDialogKind::Open, "txt", m_context.state.lastImportPath,
                          "Impedance Data Files (*.txt, *.zma)|*.txt;*.zma|All Files (*.*)|*.*||"});
    if (path) {
        EvaluateImportedCurve(*path);
    }
}

bool VasMeasurement::EvaluateImportedCurve(const std::string& path) {
    AppState& st = m_context.state;
    // These are the same guards as Measure: nothing happens while a procedure runs or the
    // large-signal test is open, and false is returned without a message.
    if (st.flags.procedureBusy.load() || st.largeSignal.LargeSignalTestOpen()) {
        return false;
    }
    CDocZ& workbench = m_context.document.Workbench();
    const int method = st.measurement.vasMethod;
    if (method != kTestBox && method != kAddedMass) {
        m_context.ui.ShowError(text::VasImportNeedsSweepMethod);
        return false;
    }
    // The negated test also refuses an Fs that is not a number.
    if (!(workbench.Parameters().Fs > 0)) {
        m_context.ui.ShowError(text::VasImportNeedsFreeAir);
        return false;
    }
    // Sd must be set before SweepMethodReady, which checks its square-inch value.
    vas::SetPistonArea(workbench.Parameters());
    if (!SweepMethodReady(method)) {
        return false;
    }
    // The file is read into a cleared scratch record, so a failed read leaves the Workbench
    // untouched.
    CDocZ loaded;
    loaded.Clear();
    const import::Result result =
        import::ReadImpedanceFile(path, st.stream.inputRate, st.stream.impedanceFftLength, loaded);
    if (result.status != import::Status::Imported) {
        m_context.ui.ShowError(import::Message(result));
        return false;
    }
    // From here on the import is committed. The reference must be copied before the Workbench is
    // overwritten with the loaded curve, because EvaluateSweep restores the free-air values from
    // it.
    st.lastImportPath = path;
    workbench.content.vasMethod = method;
    CDocZ& reference = m_context.document.Record(CAppDoc::kVasReference);
    reference.CopyFrom(workbench, true);
    reference.used = true;
    // The loaded curve stands where the second sweep would have left its curve.
    workbench.CopyFrom(loaded, true);
    EvaluateSweep();
    // True only when the Workbench ends with a positive Vas after the evaluation.
    return workbench.Parameters().Vas > 0;
}

bool VasMeasurement::SweepMethodReady(int method) {
    const CDocZ& workbench = m_context.document.Workbench();
    const RecordConditions& inputs = workbench.content.conditions;
    // The checks run in order (box volume, added mass, then Sd), and only the first failing reason
    // is shown.
    if (method == kTestBox && inputs.BoxVolumeCubicFeet() == 0) {
        m_context.ui.ShowError(text::BoxVolumeZero);
        return false;
    }
    if (method == kAddedMass && inputs.AddedMassGrams() == 0) {
        m_context.ui.ShowError(text::AddedMassZero);
        return false;
    }
    if (workbench.Parameters().SdSquareInches == 0) {
        m_context.ui.ShowError(text::PistonDiameterZero);
        return false;
    }
    return true;
}

// Only the specified methods finish here. The document is marked modified and the bar and view are
// refreshed even when a method is refused or the user declines the sweep.
void VasMeasurement::Measure() {
    AppState& st = m_context.state;
    if (st.flags.procedureBusy.load() || st.largeSignal.LargeSignalTestOpen()) {
        return;
    }
    CDocZ& workbench = m_context.document.Workbench();
    DriverParameters& p = workbench.Parameters();
    vas::SetPistonArea(p);
    const int method = st.measurement.vasMethod;
    std::optional<std::string_view> refused;
    switch (method) {
    case kTestBox:
    case kAddedMass:
        StartSweepMethod(method);
        break;
    // On success the setting switches to M(md), so the next Measure works from the M(md) just
    // derived. DeriveMmd runs before that switch, while the setting still reads SPL; after it,
    // DeriveMmd would return at once. The second-sweep record is cleared because this method has
    // none.
    case kSpecifiedSpl:
        workbench.content.vasMethod = method;
        refused = vas::ComputeSpecifiedSpl(p, st.display.spl2V83Mode);
        if (!refused) {
            AppendNote(NoteFor(method));
            DeriveMmd();
            m_context.document.Record(CAppDoc::kVasSecondSweep).Clear();
            st.measurement.vasMethod = kSpecifiedMmd;
        }
        break;
    case kSpecifiedMmd:
        // The setting already reads M(md) here, so DeriveMmd returns at once and the entered M(md)
        // is kept rather than recomputed from Mms.
        refused = vas::ComputeSpecifiedMmd(p, p.Mmd);
        if (!refused) {
            AppendNote(NoteFor(method));
            DeriveMmd();
        }
        break;
    default:
        break;
    }
    if (refused) {
        m_context.ui.ShowError(*refused);
    }
    m_context.document.modified = true;
    m_context.ui.RequestBarRefresh(DialogBar::Parameters);
    m_context.ui.RequestRepaint(true);
}

// The reference is copied before the readiness check and the question, so it is refreshed even
// when no sweep starts. It carries the method number that EvaluateSweep reads back.
void VasMeasurement::StartSweepMethod(int method) {
    CDocZ& workbench = m_context.document.Workbench();
    workbench.content.vasMethod = method;
    CDocZ& reference = m_context.document.Record(CAppDoc::kVasReference);
    reference.CopyFrom(workbench, true);
    reference.used = true;
    if (!SweepMethodReady(method)) {
        return;
    }
    const std::string_view question = method == kTestBox ? text::PlaceOnTestBox : text::AddTheMass;
    if (m_context.ui.Ask(question) != DialogAnswer::Ok) {
        return;
    }
    m_context.state.pending.vas = true;
    m_sweep.Start();
    // DeriveMmd may set the Workbench's vasMethod to the M(md) value. EvaluateSweep is unaffected,
    // because it reads the method from the reference copied above.
    DeriveMmd();
    AppendNote(NoteFor(method));
}

void VasMeasurement::EvaluateSweep() {
    CAppDoc& doc = m_context.document;
    CDocZ& workbench = doc.Workbench();
    CDocZ& second = doc.Record(CAppDoc::kVasSecondSweep);
    // Compute is called while the Workbench still holds the new curve. The Workbench is then
    // copied into the second-sweep record and restored from the reference, so the vas functions
    // get the free-air values and the changed driver's values separately.
    m_freeAir.Compute();
    second.CopyFrom(workbench, true);
    second.used = true;
    workbench.CopyFrom(doc.Record(CAppDoc::kVasReference), true);

    DriverParameters& p = workbench.Parameters();
    const RecordConditions& inputs = workbench.content.conditions;
    // The method comes from the restored reference; any value other than test box is evaluated as
    // added mass.
    const int method = workbench.content.vasMethod;
    std::optional<std::string_view> refused;
    if (method == kTestBox) {
        // Fsb is written before the evaluation, so it stays even when the shift is refused.
        workbench.content.driver.Fsb = second.Parameters().Fs;
        refused = vas::EvaluateTestBox(p, second.Parameters(), inputs.BoxVolumeCubicFeet());
    } else {
        refused = vas::EvaluateAddedMass(p, second.Parameters(), inputs.AddedMassGrams());
    }
    if (refused) {
        // The free-air values stay; the instrument is free again for the next attempt.
        m_context.ui.ShowError(*refused);
    } else {
        AppendNote(NoteFor(method));
        vas::FinishSweepMethod(p);
        DeriveMmd();
    }
    // Finish runs on both outcomes.
    Finish();
}

// Clears both pending flags and the busy flag, so a new procedure can start.
void VasMeasurement::Finish() {
    AppState& st = m_context.state;
    m_context.ui.RequestBarRefresh(DialogBar::Parameters);
    st.pending.freeAir = false;
    st.flags.procedureBusy = false;
    st.pending.vas = false;
    m_context.document.modified = true;
    m_context.ui.RequestRepaint(true);
}

// Returns without Mms, or when the setting is M(md). Otherwise it writes the same value to the
// parameters, both specified-M(md) fields and snapshot 0, then marks the record's method as M(md).
void VasMeasurement::DeriveMmd() {
    CDocZ& workbench = m_context.document.Workbench();
    DriverParameters& p = workbench.Parameters();
    if (p.Mms == 0 || m_context.state.measurement.vasMethod == kSpecifiedMmd) {
        return;
    }
    const double mmd = vas::MmdFromMms(p);
    p.Mmd = mmd;
    workbench.content.specifiedMmd = mmd;
    workbench.content.driver.specifiedMmd = mmd;
    m_context.document.Snapshot(0).Mmd = mmd;
    workbench.content.vasMethod = kSpecifiedMmd;
    m_context.ui.RequestBarRefresh(DialogBar::Parameters);
}

void VasMeasurement::AppendNote(std::string_view note) {
    if (!m_context.state.measurement.automaticNotes) {
        return;
    }
    std::string& notes = m_context.document.Workbench().Description();
    const std::string line = Today() + std::string(note);
    // The search covers the whole dated line, so the same note is skipped on the same day but
    // added again on a later day. Lines are joined with CR LF, with none before the first.
    if (notes.find(line) != std::string::npos) {
        return;
    }
    if (!notes.empty()) {
        notes += "\r\n";
    }
    notes += line;
}

} // namespace kivo
