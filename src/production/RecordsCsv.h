#pragma once

#include "UnitRecord.h"

#include <string>
#include <vector>

namespace kivo::production {

// The records as CSV, one row per test with a header: serial, time, station, operator, plan,
// version, verdict, then every parameter met in the records (in the order of
// kLimitableParameters, others after them by name); an empty cell where a record lacks one.
// Fields with a comma, quote or line end are quoted; a text field that a spreadsheet would take
// for a formula (starting with = + - @) gets a leading apostrophe. Pure.
std::string RecordsCsv(const std::vector<UnitRecord>& records);

} // namespace kivo::production
