/*
 * Presents the display and measurement preferences as text fields and writes them to the
 * application state on OK. Open copies most settings into a local set of choices that SetField
 * edits and Press copies back, so Cancel leaves them as they were. The impedance scale and the
 * significant digits differ: SetField writes them to the state as soon as they are typed, and
 * Cancel does not undo them. On OK the scale is put back to its opening value so that the scale
 * command can switch it again.
 */
#include "PreferencesDialog.h"

#include "platform/CommandTable.h"
#include "platform/Printf.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/CommandIds.h"
#include "state/ValueRanges.h"
#include "state/ViewState.h"

#include <array>

namespace kivo {
namespace {

// Fields hands out these ids and SetField dispatches on them, so each one must be distinct.
enum Field {
    kPrintInColor = 1256,
    kPrintBold = 1257,
    kDisplayBold = 1258,
    kAutoRanging = 1605,
    kMetricUnits = 1602,
    kMetricVolumes = 1603,
    kSkipConnect = 1604,
    kLeFrequency = 1600,
    kSplReference = 33213,
    kImpedanceScale = 33209,
    kDigits = 1683,
    kFittedParameters = 2001,
    kMeasuredRe = 2002,
};

std::string Flag(bool on) {
    return on ? "1" : "0";
}

// Accepts only the lower-case texts 1, on, yes and 0, off, no; anything else, such as "ON" or an
// empty text, is refused.
std::optional<bool> ParseFlag(std::string_view text) {
    if (text == "1" || text == "on" || text == "yes") {
        return true;
    }
    if (text == "0" || text == "off" || text == "no") {
        return false;
    }
    return std::nullopt;
}

} // namespace

void CLA_Preferences::Open() {
    const DisplaySettings& d = m_state.display;
    const MeasurementSettings& m = m_state.measurement;
    // The values are assigned in the member order of Choices, so both lists must match item for
    // item.
    m_choices = {d.printInColor, d.printBoldLines,      d.displayBoldLines,  d.autoRanging,
                 d.metricUnits,  d.metricVolumes,       m.skipConnectDialog, m.showLe10k,
                 d.spl2V83Mode,  m.useFittedParameters, m.measuredRe};
    // Remembered so that OK can tell whether the scale field changed the state while the dialog
    // was open.
    m_openedLogarithmic = d.logImpedanceScale;
    m_ui.OpenDialog(*this);
}

std::vector<DialogField> CLA_Preferences::Fields() const {
    const Choices& c = m_choices;
    // The impedance scale and the digits are shown from the live state rather than from the
    // choices, because SetField writes those two straight to it.
    const DisplaySettings& d = m_state.display;
    return {
        {kPrintInColor, "print-in-color", "Print in Color", Flag(c.printInColor), true, {}},
        {kPrintBold, "print-bold", "Print Bold Plots", Flag(c.printBoldLines), true, {}},
        {kDisplayBold, "display-bold", "Display Bold Plots", Flag(c.displayBoldLines), true, {}},
        {kAutoRanging, "auto-ranging", "Auto Ranging", Flag(c.autoRanging), true, {}},
        {kMetricUnits, "metric-units", "Use Metric Units", Flag(c.metricUnits), true, {}},
        {kMetricVolumes, "metric-volumes", "Use Metric Volumes", Flag(c.metricVolumes), true, {}},
        {kSkipConnect,
         "skip-connect",
         "Skip Initial Connect Dlg",
         Flag(c.skipConnectDialog),
         true,
         {}},
        {kLeFrequency, "le-frequency", "L(e) Frequency", c.showLe10k ? "10k" : "1k", true, {}},
        {kSplReference,
         "spl-reference",
         "SPL Units Selection",
         c.spl2V83Mode ? "2.83v" : "1w",
         true,
         {}},
        {kImpedanceScale,
         "impedance-scale",
         "Impedance Scale",
         d.logImpedanceScale ? "log" : "linear",
         true,
         {}},
        {kDigits,
         "digits",
         "Significant Digits to Display",
         Printf("%d", d.displayDigits),
         true,
         {}},
        {kFittedParameters,
         "fitted-parameters",
         "Use the Model Fit's Parameters",
         Flag(c.useFittedParameters),
         true,
         {}},
        {kMeasuredRe, "measured-re", "Measured R(e)", Printf("%g", c.measuredRe), true, "Ohms"},
    };
}

std::vector<DialogButton> CLA_Preferences::Buttons() const {
    return {{kOk, "ok", "OK"}, {kCancel, "cancel", "Cancel"}};
}

std::optional<std::string> CLA_Preferences::SetField(int id, std::string_view text) {
    Choices& c = m_choices;
    // flag and choice write to the target only after the text is accepted, so a refused entry
    // leaves the earlier value in place.
    const auto flag = [&](bool& target) -> std::optional<std::string> {
        const std::optional<bool> value = ParseFlag(text);
        if (!value) {
            return std::string("Check or clear the box: 1 or 0.");
        }
        target = *value;
        return std::nullopt;
    };
    // choice takes exact texts: for L(e), "1k" clears showLe10k and "10k" sets it, while "10K" is
    // refused.
    const auto choice = [&](bool& target, std::string_view off,
                            std::string_view on) -> std::optional<std::string> {
        if (text != off && text != on) {
            return "Choose " + std::string(off) + " or " + std::string(on) + ".";
        }
        target = text == on;
        return std::nullopt;
    };
    switch (id) {
    case kPrintInColor:
        return flag(c.printInColor);
    case kPrintBold:
        return flag(c.printBoldLines);
    case kDisplayBold:
        return flag(c.displayBoldLines);
    case kAutoRanging:
        return flag(c.autoRanging);
    case kMetricUnits:
        return flag(c.metricUnits);
    case kMetricVolumes:
        return flag(c.metricVolumes);
    case kSkipConnect:
        return flag(c.skipConnectDialog);
    case kFittedParameters:
        return flag(c.useFittedParameters);
    case kLeFrequency:
        return choice(c.showLe10k, "1k", "10k");
    case kSplReference:
        return choice(c.spl2V83Mode, "1w", "2.83v");
    case kImpedanceScale: {
        // Takes effect at once; the bars follow on OK.
        bool logarithmic = m_state.display.logImpedanceScale;
        // The choice goes through a local copy, so a refused text leaves the state untouched.
        if (auto error = choice(logarithmic, "linear", "log")) {
            return error;
        }
        m_state.display.logImpedanceScale = logarithmic;
        return std::nullopt;
    }
    case kDigits: {
        if (text != "3" && text != "4" && text != "5") {
            return std::string("Choose 3, 4 or 5 significant digits.");
        }
        // Here the text is exactly "3", "4" or "5", so its one character minus '0' gives the digit
        // count; the parameters bar is refreshed at once to show it.
        m_state.display.displayDigits = text[0] - '0';
        m_ui.RequestBarRefresh(DialogBar::Parameters);
        return std::nullopt;
    }
    case kMeasuredRe: {
        const std::optional<double> value = ParseNumber(text);
        // 0 is accepted only because the range allows it; an unparsable or out-of-range value
        // leaves the earlier choice in place.
        if (!value || !range::MeasuredRe.Contains(*value)) {
            return Printf("The measured R(e) is a number from %g to %g Ohms (0 for none).",
                          range::MeasuredRe.minimum, range::MeasuredRe.maximum);
        }
        c.measuredRe = *value;
        return std::nullopt;
    }
    default:
        return DialogModel::SetField(id, text);
    }
}

// Buttons other than OK and Cancel are ignored.
void CLA_Preferences::Press(int buttonId) {
    if (buttonId == kCancel) {
        Close(kCancel);
        return;
    }
    if (buttonId != kOk) {
        return;
    }
    const Choices& c = m_choices;
    DisplaySettings& d = m_state.display;
    MeasurementSettings& m = m_state.measurement;
    d.printInColor = c.printInColor;
    d.printBoldLines = c.printBoldLines;
    d.displayBoldLines = c.displayBoldLines;
    d.autoRanging = c.autoRanging;
    d.metricUnits = c.metricUnits;
    d.metricVolumes = c.metricVolumes;
    m.skipConnectDialog = c.skipConnectDialog;
    m.showLe10k = c.showLe10k;
    d.spl2V83Mode = c.spl2V83Mode;
    m.useFittedParameters = c.useFittedParameters;
    m.measuredRe = c.measuredRe;
    Close(kOk);
    // The whole view is marked for redrawing, since any of the copied settings may change how it
    // draws.
    m_view.fullRedraw = true;
    // Example: the dialog opened on linear and the field set log, so the state reads log. OK sets
    // it back to linear, and the command then switches it to log, so the chosen scale is what
    // remains.
    if (d.logImpedanceScale != m_openedLogarithmic) {
        // The scale command toggles it back and swaps the impedance bars with it.
        d.logImpedanceScale = m_openedLogarithmic;
        m_commands.Invoke(cmd::LogImpedanceScale);
    }
    // The parameters bar and the view are refreshed on every OK, whether or not anything changed.
    m_ui.RequestBarRefresh(DialogBar::Parameters);
    m_ui.RequestRepaint(true);
}

} // namespace kivo
