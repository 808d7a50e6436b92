/*
 * Turns a batch's records into yields and per-parameter figures. ComputeBatchStatistics counts
 * yields per serial through YieldOf and gathers each parameter's values in one pass with
 * AllParameterSeries. StatisticsOf then turns each series into mean, spread, extremes and
 * capability through SpreadOf and AddCapability. Records whose kind is not Unit are skipped
 * everywhere, and limited parameters come before unlimited ones.
 */
#include "BatchStatistics.h"

#include <algorithm>
#include <unordered_map>

namespace kivo::production {
namespace {

// Cp and Cpk stay NaN without a limit, or when the standard deviation is zero or NaN (fewer than
// two values). Example: limit 9 to 11, mean 10.2 and sd 0.2 give Cp 2 / 1.2 ≈ 1.67 and Cpk
// min(0.8, 1.2) / 0.6 ≈ 1.33. That is just at kCapableCpk, so the process counts as capable once
// there are enough units.
void AddCapability(ParameterStatistics& s) {
    s.tooFew = s.count < kFewestUnitsToJudge;
    if (!s.limit || !(s.standardDeviation > 0)) {
        return;
    }
    s.cp = (s.limit->max - s.limit->min) / (6 * s.standardDeviation);
    s.cpk = std::min(s.limit->max - s.mean, s.mean - s.limit->min) / (3 * s.standardDeviation);
    s.capable = !s.tooFew && s.cpk >= kCapableCpk;
}

ParameterStatistics StatisticsOf(const std::string& name, const std::vector<double>& values,
                                 std::optional<Limit> limit) {
    ParameterStatistics s;
    s.name = name;
    s.count = static_cast<int>(values.size());
    s.limit = limit;
    // An empty series leaves mean, sd, min and max NaN, and AddCapability then leaves Cp and Cpk
    // NaN as well.
    if (!values.empty()) {
        const Spread spread = SpreadOf(values);
        s.mean = spread.mean;
        s.standardDeviation = spread.standardDeviation;
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        s.min = *low;
        s.max = *high;
    }
    AddCapability(s);
    return s;
}

YieldStatistics YieldOf(const std::vector<UnitRecord>& records) {
    // Per serial: whether its first and its latest test passed.
    std::unordered_map<std::string, std::pair<bool, bool>> bySerial;
    bySerial.reserve(records.size());
    YieldStatistics y;
    for (const UnitRecord& r : records) {
        if (r.kind != RecordKind::Unit) {
            continue;
        }
        ++y.tests;
        y.retests += r.retest > 0 ? 1 : 0;
        y.marginal += r.marginal ? 1 : 0;
        // try_emplace stores the first test's result in both halves, and each later test of the
        // same serial overwrites only the second half, so it ends as the latest. Example: serial A
        // fails and then passes, so it counts against first-pass yield and toward final yield.
        const auto [entry, first] = bySerial.try_emplace(r.serial, r.passed, r.passed);
        if (!first) {
            entry->second.second = r.passed;
        }
    }
    y.serials = static_cast<int>(bySerial.size());
    for (const auto& [serial, passes] : bySerial) {
        y.firstPassed += passes.first ? 1 : 0;
        y.finalPassed += passes.second ? 1 : 0;
    }
    // An empty batch leaves the yields NaN. Whenever serials is above zero, tests is at least
    // serials, so the retest share never divides by zero.
    if (y.serials > 0) {
        y.firstPassYield = static_cast<double>(y.firstPassed) / y.serials;
        y.finalYield = static_cast<double>(y.finalPassed) / y.serials;
        y.retestShare = static_cast<double>(y.retests) / y.tests;
    }
    return y;
}

} // namespace

Spread SpreadOf(const std::vector<double>& values) {
    // Welford's update keeps the sum of squares exact enough for values far from zero.
    double mean = 0.0;
    double squares = 0.0;
    std::size_t n = 0;
    for (const double x : values) {
        ++n;
        const double delta = x - mean;
        mean += delta / static_cast<double>(n);
        // delta is taken against the old mean and x - mean against the new one, and their product
        // adds that value's share of the squared deviations. Example: 1, 2, 3 accumulate squares
        // 0, 0.5 and 1.5, giving mean 2 and sd sqrt(2 / 2) = 1.
        squares += delta * (x - mean);
    }
    Spread spread;
    if (n >= 1) {
        spread.mean = mean;
    }
    if (n >= 2) {
        spread.standardDeviation = std::sqrt(squares / static_cast<double>(n - 1));
    }
    return spread;
}

std::vector<ParameterSeries> AllParameterSeries(const std::vector<UnitRecord>& records) {
    std::vector<ParameterSeries> series;
    for (const UnitRecord& r : records) {
        if (r.kind != RecordKind::Unit) {
            continue;
        }
        // Records of one plan name the same parameters in the same (map) order, so the next
        // series is nearly always the one a parameter belongs to: no search per value.
        std::size_t next = 0;
        for (const auto& [name, p] : r.parameters) {
            // When the expected slot does not match, a binary search finds the name's place,
            // inserting a new series there so the vector stays sorted by name, and next then
            // points at it.
            if (next >= series.size() || series[next].name != name) {
                const auto found = std::lower_bound(
                    series.begin(), series.end(), name,
                    [](const ParameterSeries& s, const std::string& n) { return s.name < n; });
                next = static_cast<std::size_t>(found - series.begin());
                if (found == series.end() || found->name != name) {
                    series.insert(found, ParameterSeries{name, {}, std::nullopt});
                }
            }
            ParameterSeries& s = series[next++];
            // Non-finite values are dropped, so a series can hold fewer values than there were
            // tests.
            if (std::isfinite(p.value)) {
                s.values.push_back(p.value);
            }
            // Each record that carries a limit overwrites the stored one, so the last such record
            // in order wins.
            if (p.limit) {
                s.limit = p.limit;
            }
        }
    }
    return series;
}

BatchStatistics ComputeBatchStatistics(const std::vector<UnitRecord>& records) {
    BatchStatistics batch;
    batch.yield = YieldOf(records);
    const std::vector<ParameterSeries> series = AllParameterSeries(records);
    // Two passes over the name-sorted series, limited parameters first and then unlimited ones,
    // each group keeping name order.
    for (const bool limited : {true, false}) {
        for (const ParameterSeries& s : series) {
            if (s.limit.has_value() == limited) {
                batch.parameters.push_back(StatisticsOf(s.name, s.values, s.limit));
            }
        }
    }
    return batch;
}

} // namespace kivo::production
