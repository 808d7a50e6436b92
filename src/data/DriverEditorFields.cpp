/*
 * Turns the text of a paired driver-editor field into a stored value and recomputes its partners.
 * TakeEntry decides whether the text is an entry yet; EditPairedField writes the value into the
 * record's parameters or description and returns the partners' new texts. SPL(1 W), SPL(2.83 V)
 * and n(0) form a chain that both helpers update, while the Vas and voice-coil pairs only convert
 * units.
 */
#include "DriverEditorFields.h"

#include "state/RoundSignificant.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kivo {
namespace {

constexpr double kLitresPerCubicFoot = 28.316847;
constexpr double kMillimetresPerInch = 25.4;
// Links SPL and n(0) both ways: an SPL of 92.1 dB gives 10^((92.1 - 112.1) / 10) x 100 = 1 %.
constexpr double kSplAtFullEfficiency = 112.1; // dB SPL, 1 W / 1 m, at n(0) = 100 %

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%1.*f", decimals, value);
    return text;
}

// SPL(2.83 V) follows SPL(1 W) when both it and Re are known.
void UpdateSpl2V83(DriverParameters& p, std::vector<FieldText>& texts) {
    if (p.SPL > 0.0 && p.Re > 0.0) {
        // 2.83 V puts 8 / Re W into Re, so Re 8 gives the same level and Re 4 gives about 3.01 dB
        // more.
        p.SPL2V83 = RoundSignificant(p.SPL + 10.0 * std::log10(8.0 / p.Re), 5);
        texts.push_back({PairedField::Spl2V83, Fixed(p.SPL2V83, 3)});
    }
}

void UpdateN0(DriverParameters& p, std::vector<FieldText>& texts) {
    // Capped at 100 % for an SPL above the full-efficiency level.
    p.n0 = std::min(
        RoundSignificant(std::pow(10.0, (p.SPL - kSplAtFullEfficiency) / 10.0) * 100.0, 4), 100.0);
    texts.push_back({PairedField::N0, Fixed(p.n0, 3)});
}

} // namespace

std::optional<double> TakeEntry(std::string_view text) {
    // Only this exact text yields 0; "0.0" reads as 0 and is rejected below, and strtod ignores
    // trailing text, so "12abc" reads as 12.
    if (text == "0") {
        return 0.0;
    }
    // A string_view need not end in a null character, which strtod requires.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str() || value == 0.0 || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::vector<FieldText> EditPairedField(CDocZ& record, PairedField field, std::string_view text) {
    const std::optional<double> entry = TakeEntry(text);
    std::vector<FieldText> texts;
    if (!entry) {
        // No entry: the record is unchanged and no partner text changes.
        return texts;
    }
    DriverParameters& p = record.Parameters();
    DriverDescription& d = record.content.driver;
    const double value = *entry;
    switch (field) {
    case PairedField::VasCubicFeet:
        p.VasCubicFeet = value;
        p.Vas = value * kLitresPerCubicFoot;
        texts.push_back({PairedField::VasLiters, Fixed(p.Vas, 3)});
        break;
    case PairedField::VasLiters:
        p.Vas = value;
        p.VasCubicFeet = value / kLitresPerCubicFoot;
        texts.push_back({PairedField::VasCubicFeet, Fixed(p.VasCubicFeet, 3)});
        break;
    case PairedField::VoiceCoilMm:
        d.voiceCoilDiameter = value;
        d.voiceCoilDiameterInches = RoundSignificant(value / kMillimetresPerInch, 5);
        texts.push_back({PairedField::VoiceCoilInches, Fixed(d.voiceCoilDiameterInches, 2)});
        break;
    case PairedField::VoiceCoilInches:
        d.voiceCoilDiameterInches = value;
        d.voiceCoilDiameter = RoundSignificant(value * kMillimetresPerInch, 5);
        texts.push_back({PairedField::VoiceCoilMm, Fixed(d.voiceCoilDiameter, 3)});
        break;
    case PairedField::N0:
        p.n0 = value;
        // A negative entry is stored but leaves SPL and SPL(2.83 V) as they were.
        if (value <= 0.0) {
            break; // no efficiency, no SPL
        }
        // The inverse of UpdateN0: an n(0) of 1 % gives 10 x log10(0.01) + 112.1 = 92.1 dB.
        p.SPL = RoundSignificant(10.0 * std::log10(value / 100.0) + kSplAtFullEfficiency, 4);
        texts.push_back({PairedField::Spl1W, Fixed(p.SPL, 3)});
        UpdateSpl2V83(p, texts);
        break;
    case PairedField::Spl1W:
        // An entry above 112.1 is stored as 112.1, but no new text for this field itself is
        // returned.
        p.SPL = std::min(value, kSplAtFullEfficiency);
        UpdateSpl2V83(p, texts);
        UpdateN0(p, texts);
        break;
    case PairedField::Spl2V83:
        p.SPL2V83 = value;
        // Without Re, SPL keeps its old value and n(0) is still recomputed from that old value.
        if (p.Re > 0.0) {
            p.SPL = value - 10.0 * std::log10(8.0 / p.Re);
            texts.push_back({PairedField::Spl1W, Fixed(p.SPL, 3)});
        }
        UpdateN0(p, texts);
        break;
    }
    return texts;
}

} // namespace kivo
