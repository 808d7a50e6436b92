/*
 * Formats a record's driver parameters as aligned text lines or as one JSON object. Both are built
 * from one fixed list of names and values, so they use the same names in the same order, with an
 * optional failure note first.
 */
#include "ParameterReport.h"

#include "data/CDocZ.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <utility>
#include <vector>

namespace kivo::cli {
namespace {

// The order of this list is the output order in both formats.
std::vector<std::pair<const char*, double>> Values(const DriverParameters& p) {
    return {{"Fs", p.Fs},
            {"Re", p.Re},
            {"Zmax", p.Zmax},
            {"Qms", p.Qms},
            {"Qes", p.Qes},
            {"Qts", p.Qts},
            {"Le1k", p.Le1k},
            {"Le10k", p.Le10k},
            {"Kr", p.Kr},
            {"Xr", p.Xr},
            {"Ki", p.Ki},
            {"Xi", p.Xi},
            {"Vas", p.Vas},
            {"Cms", p.Cms},
            {"Kms", p.Kms},
            {"Rms", p.Rms},
            {"Mms", p.Mms},
            {"Mmd", p.Mmd},
            {"BL", p.BL},
            {"n0", p.n0},
            {"SPL", p.SPL},
            {"SPL2V83", p.SPL2V83},
            {"Sd", p.Sd},
            {"pistonDiameter", p.pistonDiameter},
            {"nominalDiameter", p.nominalDiameter}};
}

} // namespace

std::string ParametersText(const CDocZ& record, std::string_view failure) {
    std::string text;
    if (!failure.empty()) {
        text += "# The last measurement failed; these values are from before it: ";
        text += failure;
        text += '\n';
    }
    char line[96];
    for (const auto& [name, value] : Values(record.Parameters())) {
        // %-15s pads each name to 15 columns, enough for nominalDiameter; %.6g keeps six
        // significant digits, so 0.000123456789 prints as 0.000123457 and 1234567 as 1.23457e+06.
        std::snprintf(line, sizeof line, "%-15s %.6g\n", name, value);
        text += line;
    }
    return text;
}

std::string ParametersJson(const CDocZ& record, std::string_view failure) {
    // ordered_json keeps keys in insertion order, so "failed" comes first when present, then the
    // parameters as listed.
    nlohmann::ordered_json object;
    if (!failure.empty()) {
        object["failed"] = std::string(failure);
    }
    for (const auto& [name, value] : Values(record.Parameters())) {
        object[name] = value;
    }
    return object.dump(2) + "\n";
}

} // namespace kivo::cli
