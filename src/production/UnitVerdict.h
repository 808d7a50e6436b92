#pragma once

#include "TestPlan.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kivo::production {

// One failed check: a parameter outside its limit (limit is the bound it crossed, excess the
// signed distance beyond it, in the parameter's unit), the rub-and-buzz step ("rubAndBuzz": the
// larger error against its tolerance, percent) or the reference curve ("curve": |Z| at
// frequencyHz against the nearer edge of the band, ohms).
struct FailedCheck {
    std::string parameter;
    double value = 0.0;
    double limit = 0.0;
    double excess = 0.0;
    double frequencyHz = 0.0; // the reference curve's only
    bool operator==(const FailedCheck&) const = default;
};

struct UnitVerdict {
    bool passed = false;
    // Passed, with a value within the guard band of a limit.
    bool marginal = false;
    std::vector<FailedCheck> reasons;
    // The parameters that passed within the guard band.
    std::vector<std::string> marginalParameters;
};

// What a unit's measurement gave for the plan's checks.
struct UnitMeasurement {
    // The parameters by the names of "print json".
    std::map<std::string, double> parameters;
    // The rub-and-buzz step's errors in percent, when the plan has one.
    std::optional<double> rubFsErrorPercent;
    std::optional<double> rubZmaxErrorPercent;
    // |Z| at the reference curve's frequencies (the plan's own order), when the plan has one.
    std::vector<double> curveOhms;
};

// Judges a unit by the plan: it fails on every limit its parameter is outside of (a parameter the
// plan limits but the measurement lacks, or that is not a number, fails too), on a rub-and-buzz
// error beyond its tolerance and on every reference frequency in a band whose |Z| is outside
// that band. Pure.
UnitVerdict JudgeUnit(const TestPlan& plan, const UnitMeasurement& unit);

} // namespace kivo::production
