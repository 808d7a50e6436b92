#pragma once

#include "TestPlan.h"
#include "UnitRecord.h"

#include <map>
#include <string>
#include <vector>

namespace kivo::production {

// Limits from a golden sample: per parameter the mean plus and minus k sample standard
// deviations of the reference units' values (NaN values left out). units holds each reference
// unit's parameters by name; names are the parameters to limit. Throws std::invalid_argument,
// naming the parameter, where fewer than two units give a value, and when k is not above 0.
// Pure.
std::map<std::string, Limit> GoldenLimits(const std::vector<std::map<std::string, double>>& units,
                                          const std::vector<std::string>& names, double k);

// Each unit test's parameters by name (station checks left out): the golden sample of records
// of reference units. Pure.
std::vector<std::map<std::string, double>>
ReferenceUnitValues(const std::vector<UnitRecord>& records);

// The plan with the golden limits in place of its own and the next version, changed by whom and
// when.
TestPlan WithGoldenLimits(const TestPlan& plan, const std::map<std::string, Limit>& limits,
                          const std::string& changedBy, const std::string& changedUtc);

} // namespace kivo::production
