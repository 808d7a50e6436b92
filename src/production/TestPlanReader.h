#pragma once

#include "TestPlan.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kivo::production {

class TestPlanError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a test plan of the form
//
//   { "name": "woofer-6.5", "version": 3,
//     "changedBy": "J. Smith", "changed": "2026-11-30T09:12:00Z",
//     "limits": { "Fs": [41, 50], "Re": [5.3, 5.9], "Qts": [0.35, 0.44] },
//     "guardBandPercent": 10, "maxRetests": 2, "sweepLevel": -10, "fastSweep": false,
//     "rubAndBuzz": { "level": -30, "fsTolerance": 10, "zmaxTolerance": 30 },
//     "referenceCurve": { "points": [[20, 7.1], [45, 60.2], [1000, 6.9]],
//                         "bands": [{ "from": 20, "to": 200, "percent": 15 }] },
//     "stationCheck": { "reference": "REF-0001", "everyHours": 8, "everyUnits": 500 } }
//
// Only name, version and limits are required. Every problem found is named in one message
// (unknown fields and parameters, a minimum above its maximum, values that are not finite
// numbers, ranges out of bounds), prefixed with origin; the plan is then refused whole.
TestPlan ParseTestPlan(std::string_view json, const std::string& origin);
// The same from a file (at most 1 MB); a file that cannot be read is refused the same way.
TestPlan LoadTestPlan(const std::filesystem::path& path);

// The plan as JSON in the form above, fields in a fixed order, so that one plan always gives the
// same text; ParseTestPlan reads it back to an equal plan.
std::string TestPlanJson(const TestPlan& plan);

} // namespace kivo::production
