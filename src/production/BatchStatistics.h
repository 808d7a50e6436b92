#pragma once

#include "UnitRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace kivo::production {

// Process capability is judged from this many units on; fewer are too few.
inline constexpr int kFewestUnitsToJudge = 30;
// A process is capable from this Cpk on.
inline constexpr double kCapableCpk = 1.33;

// One parameter over every unit test (retests included), in the order tested.
struct ParameterStatistics {
    std::string name;
    int count = 0;
    double mean = NAN;
    double standardDeviation = NAN; // sample (n - 1)
    double min = NAN;
    double max = NAN;
    // The limit of the latest plan version among the records, when the plan has one.
    std::optional<Limit> limit;
    // (max - min) / 6 sd and min(max - mean, mean - min) / 3 sd against the limit; NaN without a
    // limit or a spread.
    double cp = NAN;
    double cpk = NAN;
    bool tooFew = true;   // count below kFewestUnitsToJudge
    bool capable = false; // enough units and Cpk at least kCapableCpk
};

// Yields over the serials tested: first pass counts each serial's first test, final its last.
struct YieldStatistics {
    int serials = 0;
    int tests = 0;
    int retests = 0;
    int firstPassed = 0;
    int finalPassed = 0;
    int marginal = 0;
    double firstPassYield = NAN;
    double finalYield = NAN;
    // Retests among all tests.
    double retestShare = NAN;
};

struct BatchStatistics {
    YieldStatistics yield;
    // The parameters the records' plans limit, then the others, each in name order.
    std::vector<ParameterStatistics> parameters;
};

// The figures of a batch from its records in the order they were tested. Station checks are left
// out; so are values that are not numbers. Pure.
BatchStatistics ComputeBatchStatistics(const std::vector<UnitRecord>& records);

// Mean and sample standard deviation of values (NaN where fewer than one or two).
struct Spread {
    double mean = NAN;
    double standardDeviation = NAN;
};
Spread SpreadOf(const std::vector<double>& values);

// The values of one parameter over the unit tests in order, with its latest limit.
struct ParameterSeries {
    std::string name;
    std::vector<double> values;
    std::optional<Limit> limit;
};
// Every parameter's series, in name order, from one pass over the records.
std::vector<ParameterSeries> AllParameterSeries(const std::vector<UnitRecord>& records);

} // namespace kivo::production
