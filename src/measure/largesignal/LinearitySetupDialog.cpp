/*
 * Backs the Linearity set-up dialog. Prepare loads a set-up into the model and the three edit
 * texts, and Fields builds the layout from them. SetField parses and bounds each entry as it is
 * typed. Press hands the current set-up to LinearityTest or cancels; pressing Test does not close
 * the dialog.
 */
#include "LinearitySetupDialog.h"

#include "LinearityTest.h"
#include "platform/Printf.h"

#include <algorithm>
#include <cmath>

namespace kivo {
namespace {

// The typed number within [low, high], and the text the edit then shows: the bound itself when
// the entry was outside.
struct Entry {
    double value;
    std::string text;
};
// With low 0.1, a typed 0.05 gives the value 0.1 and the text "0.1". An entry inside the range
// keeps its text exactly as typed, so "5.0" stays "5.0".
Entry Bounded(double typed, std::string_view text, double low, double high) {
    if (typed < low) {
        return {low, Printf("%g", low)};
    }
    if (typed > high) {
        return {high, Printf("%g", high)};
    }
    return {typed, std::string(text)};
}

} // namespace

void CLA_Lin_Test_Dlg::Prepare(const linearity::LinearitySetup& setup) {
    m_setup = setup;
    // %g shows 10.0 as "10".
    m_levelText = Printf("%g", setup.highestLevel);
    m_countText = Printf("%d", setup.sweepCount);
    m_stepText = Printf("%g", setup.levelStep);
}

std::vector<DialogField> CLA_Lin_Test_Dlg::Fields() const {
    // Static labels use id 0 and are not editable.
    const auto text = [](std::string_view label) {
        return DialogField{0, {}, std::string(label), {}, false, {}};
    };
    return {
        text("- Measure Speaker Parameters Over a Range of Signal Levels Using Multiple Sweeps -"),
        text("- Each measurement is saved to the next available memory location -"),
        text("The Highest Level Sweep"),
        {kLevelEdit, "highest-level",
         "The HIGHEST LEVEL sweep , typically < 10 dBu. \n(The valid "
         "range is from -10 dBu to 20 dBu)\nUse CAUTION: small "
         "drivers can be damaged.",
         m_levelText, true, "dBu"},
        text("The Number of Sweeps"),
        {kCountEdit,
         "sweeps",
         "The total number of sweeps to be performed at changing levels. (The valid range is "
         "from 1 to 20 sweeps).",
         m_countText,
         true,
         {}},
        text("dB Change per Sweep"),
        {kStepEdit, "db-change",
         "The level change between sweeps (in dB).\n(The valid range is from 0.1 to 20 db)",
         m_stepText, true, "dB"},
        text("Increasing or Decreasing Level"),
        {kDirection,
         "direction",
         m_setup.decreasing ? "The sweep level STARTS at the HIGHEST and decreases with each sweep"
                            : "The sweep level STARTS at the LOWEST and increases with each sweep",
         m_setup.decreasing ? "decreasing" : "increasing",
         true,
         {}},
        text("- Press Test to begin the multi-sweep sequence -"),
    };
}

std::vector<DialogButton> CLA_Lin_Test_Dlg::Buttons() const {
    return {{kOk, "test", "Test"}, {kCancel, "cancel", "Cancel"}};
}

std::optional<std::string> CLA_Lin_Test_Dlg::SetField(int id, std::string_view text) {
    // The radio ids select their direction by id alone. The kDirection line accepts "increasing"
    // or "0" and "decreasing" or "1"; any other text is refused with a message and the setting is
    // left as it was.
    if (id == kDirection || id == kIncreasing || id == kDecreasing) {
        if (id == kIncreasing || text == "increasing" || text == "0") {
            m_setup.decreasing = false;
        } else if (id == kDecreasing || text == "decreasing" || text == "1") {
            m_setup.decreasing = true;
        } else {
            return "The direction is increasing or decreasing.";
        }
        return std::nullopt;
    }
    const std::optional<double> value = ParseNumber(text);
    // Text that does not parse is refused before any field changes.
    if (!value) {
        return "Not a number: " + std::string(text);
    }
    if (id == kLevelEdit) {
        const Entry entry = Bounded(*value, text, -10.0, 20.0);
        m_setup.highestLevel = entry.value;
        m_levelText = entry.text;
    } else if (id == kCountEdit) {
        const Entry entry = Bounded(*value, text, 1.0, 20.0);
        // The count is rounded to the nearest integer, with halves away from zero, so 2.5 gives 3.
        m_setup.sweepCount = static_cast<int>(std::lround(entry.value));
        m_countText = entry.text;
    } else if (id == kStepEdit) {
        const Entry entry = Bounded(*value, text, 0.1, 20.0);
        m_setup.levelStep = entry.value;
        m_stepText = entry.text;
    } else {
        // Ids this dialog does not own go to the base model.
        return DialogModel::SetField(id, text);
    }
    return std::nullopt;
}

void CLA_Lin_Test_Dlg::Press(int buttonId) {
    // Test passes the current set-up each time it is pressed and leaves the dialog open. Cancel
    // tells the test first and then closes with kCancel. Other button ids do nothing.
    if (buttonId == kOk) {
        m_test.Test(m_setup);
    } else if (buttonId == kCancel) {
        m_test.CloseDialog();
        Close(kCancel);
    }
}

} // namespace kivo
