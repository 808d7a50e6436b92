/*
 * Gives every dialog model its shared lookups by key, each asking Fields or Buttons afresh on
 * every call, and a strict parser for numbers typed into edits.
 */
#include "DialogModel.h"

#include <charconv>
#include <cmath>

namespace kivo {

// By default every edit is refused, so a model with editable lines overrides this.
std::optional<std::string> DialogModel::SetField(int /*id*/, std::string_view /*text*/) {
    return "This line cannot be edited.";
}

int DialogModel::FieldId(std::string_view key) const {
    for (const DialogField& field : Fields()) {
        if (field.key == key) {
            return field.id;
        }
    }
    return 0;
}

int DialogModel::ButtonId(std::string_view key) const {
    for (const DialogButton& button : Buttons()) {
        if (button.key == key) {
            return button.id;
        }
    }
    return 0;
}

std::string DialogModel::FieldValue(std::string_view key) const {
    for (const DialogField& field : Fields()) {
        if (field.key == key) {
            return field.value;
        }
    }
    return {};
}

std::optional<double> DialogModel::ParseNumber(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, last - first + 1);
    // from_chars takes no sign '+', so one is dropped here; a second one, as in "++1", still
    // fails.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text must be the number and finite: " +2.5 " gives 2.5, while "2.5k",
    // "inf", "nan" and the out-of-range "1e999" give nothing.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace kivo
