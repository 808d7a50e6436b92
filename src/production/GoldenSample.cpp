/*
 * Derives plan limits from reference units. ReferenceUnitValues flattens unit records into maps
 * from name to value. GoldenLimits turns those maps into mean ± k sd limits for each requested
 * name. WithGoldenLimits writes the limits into a copy of a plan with its version raised by one.
 */
#include "GoldenSample.h"

#include "BatchStatistics.h"

#include <stdexcept>

namespace kivo::production {

std::map<std::string, Limit> GoldenLimits(const std::vector<std::map<std::string, double>>& units,
                                          const std::vector<std::string>& names, double k) {
    // The !(k > 0) test also rejects a NaN k.
    if (!(k > 0) || !std::isfinite(k)) {
        throw std::invalid_argument("The golden sample's k must be a number above 0.");
    }
    std::map<std::string, Limit> limits;
    for (const std::string& name : names) {
        std::vector<double> values;
        for (const auto& unit : units) {
            const auto found = unit.find(name);
            if (found != unit.end() && std::isfinite(found->second)) {
                values.push_back(found->second);
            }
        }
        // Two values are the fewest that give a sample standard deviation. Example with k 3:
        // values 10 and 12 give mean 11 and sd ≈ 1.41, so the limits are ≈ 6.76 to 15.24.
        if (values.size() < 2) {
            throw std::invalid_argument("The golden sample has fewer than two values of " + name +
                                        ": measure more reference units.");
        }
        const Spread spread = SpreadOf(values);
        limits[name] = Limit{spread.mean - k * spread.standardDeviation,
                             spread.mean + k * spread.standardDeviation};
    }
    return limits;
}

std::vector<std::map<std::string, double>>
ReferenceUnitValues(const std::vector<UnitRecord>& records) {
    std::vector<std::map<std::string, double>> units;
    for (const UnitRecord& r : records) {
        if (r.kind == RecordKind::Unit) {
            std::map<std::string, double>& values = units.emplace_back();
            for (const auto& [name, p] : r.parameters) {
                // Values are copied as they are, NaN included; GoldenLimits skips the non-finite
                // ones later.
                values[name] = p.value;
            }
        }
    }
    return units;
}

TestPlan WithGoldenLimits(const TestPlan& plan, const std::map<std::string, Limit>& limits,
                          const std::string& changedBy, const std::string& changedUtc) {
    TestPlan golden = plan;
    for (const auto& [name, limit] : limits) {
        // Only the named parameters' limits are replaced; the plan's limits for other parameters
        // stay.
        golden.limits[name] = limit;
    }
    golden.version = plan.version + 1;
    golden.changedBy = changedBy;
    golden.changed = changedUtc;
    return golden;
}

} // namespace kivo::production
