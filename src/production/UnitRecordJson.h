#pragma once

#include "UnitRecord.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace kivo::production {

class RecordFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A record as one JSON object (the spool keeps records so); ParseUnitRecord reads it back to an
// equal record. NaN values are written as null and read back as NaN.
std::string UnitRecordJson(const UnitRecord& record);
UnitRecord ParseUnitRecord(std::string_view json);

// The reasons alone as a JSON array of {"parameter", "value", "limit", "excess"} (and
// "frequencyHz" for the reference curve), as records and the program's output give them.
std::string ReasonsJson(const std::vector<FailedCheck>& reasons);
std::vector<FailedCheck> ParseReasons(std::string_view json);

} // namespace kivo::production
