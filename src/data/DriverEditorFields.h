#pragma once

#include "CDocZ.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// The fields of the driver editor's "Parameters" page that come in pairs: editing one
// recomputes its partner at once.
enum class PairedField {
    VasLiters,
    VasCubicFeet,
    VoiceCoilMm,
    VoiceCoilInches,
    N0,
    Spl1W,
    Spl2V83,
};

// An edit box's new text.
struct FieldText {
    PairedField field;
    std::string text;
};

// The value an edit box holds, or nothing while its text is not an entry yet: only the text
// "0" or a text that reads as a number other than 0 counts.
std::optional<double> TakeEntry(std::string_view text);

// Applies the text of a paired field to the record: stores the entry and its partners' values
// and returns the partners' new edit texts (three decimals; D(vc) inches with two). An edit
// that is no entry yet changes nothing.
std::vector<FieldText> EditPairedField(CDocZ& record, PairedField field, std::string_view text);

// C(ms) is stored in m/N and edited in mm/N.
inline double CmsForEditor(double metresPerNewton) {
    return metresPerNewton * 1000.0;
}
inline double CmsFromEditor(double millimetresPerNewton) {
    return millimetresPerNewton / 1000.0;
}

} // namespace kivo
