/*
 * Writes unit records as CSV text for spreadsheets. ParameterColumns first gathers every parameter
 * name met in any record to fix the columns. RecordsCsv then writes the header and one row per
 * record, escaping texts with TextField and writing values with NumberField, with rows ending in
 * CR LF. Every row has as many cells as the header, since each record is looked up for every
 * column.
 */
#include "RecordsCsv.h"

#include "PlanParameters.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

namespace kivo::production {
namespace {

// Guards against formula injection first, then quotes: -5 becomes '-5, and a"b,c becomes "a""b,c"
// with each quote doubled. The apostrophe goes in before the quoting test, so it ends up inside
// any quotes.
std::string TextField(const std::string& text) {
    std::string field = text;
    if (!field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string::npos) {
        field.insert(field.begin(), '\'');
    }
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

// The shortest text that reads back as the same double.
std::string NumberField(double value) {
    // NaN and infinities give an empty cell, the same as a missing parameter.
    if (!std::isfinite(value)) {
        return {};
    }
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

// The set orders names alphabetically. Erasing the limitable ones in array order leaves only the
// others, which then follow sorted, so records with Vas, Re and Fs give Fs, Re, Vas.
std::vector<std::string> ParameterColumns(const std::vector<UnitRecord>& records) {
    std::set<std::string> met;
    for (const UnitRecord& r : records) {
        for (const auto& [name, p] : r.parameters) {
            met.insert(name);
        }
    }
    std::vector<std::string> columns;
    for (const std::string_view name : kLimitableParameters) {
        if (met.erase(std::string(name)) > 0) {
            columns.emplace_back(name);
        }
    }
    columns.insert(columns.end(), met.begin(), met.end());
    return columns;
}

} // namespace

std::string RecordsCsv(const std::vector<UnitRecord>& records) {
    const std::vector<std::string> columns = ParameterColumns(records);
    std::string csv = "serial,time,station,operator,plan,version,verdict";
    for (const std::string& name : columns) {
        csv += "," + TextField(name);
    }
    csv += "\r\n";
    for (const UnitRecord& r : records) {
        csv += TextField(r.serial) + "," + TextField(r.testedUtc) + "," + TextField(r.station) +
               "," + TextField(r.operatorName) + "," + TextField(r.planName) + "," +
               std::to_string(r.planVersion) + "," + VerdictName(r.passed);
        for (const std::string& name : columns) {
            const auto found = r.parameters.find(name);
            csv += "," +
                   (found == r.parameters.end() ? std::string() : NumberField(found->second.value));
        }
        csv += "\r\n";
    }
    return csv;
}

} // namespace kivo::production
