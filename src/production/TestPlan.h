#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kivo::production {

// The range a parameter must lie in, both ends included, in the parameter's own unit.
struct Limit {
    double min = 0.0;
    double max = 0.0;

    bool Holds(double value) const { return value >= min && value <= max; }
    bool operator==(const Limit&) const = default;
};

// The rub-and-buzz step: a second sweep at the plan's level plus levelDb, whose resonance must
// stay within the tolerances (percent) of the unit's own at the normal level.
struct RubAndBuzzStep {
    double levelDb = -30.0;
    double fsTolerancePercent = 10.0;
    double zmaxTolerancePercent = 30.0;
    bool operator==(const RubAndBuzzStep&) const = default;
};

// A band of frequencies in which the unit's |Z| must lie within percent of the reference curve.
struct CurveTolerance {
    double fromHz = 0.0;
    double toHz = 0.0;
    double percent = 0.0;
    bool operator==(const CurveTolerance&) const = default;
};

// A reference impedance curve, |Z| in ohms at rising frequencies, and the tolerance bands around
// it.
struct ReferenceCurve {
    std::vector<double> frequencies;
    std::vector<double> ohms;
    std::vector<CurveTolerance> bands;
    bool operator==(const ReferenceCurve&) const = default;
};

// A reference unit that must pass before a station tests, again after everyHours hours or
// everyUnits units (0: no such limit).
struct StationCheck {
    std::string reference;
    double everyHours = 0.0;
    int everyUnits = 0;
    bool operator==(const StationCheck&) const = default;
};

// What a unit is measured with and judged by. A plan is identified by its name and version: a
// changed plan carries a new version, and every record names the one it was judged by.
struct TestPlan {
    std::string name;
    int version = 1;
    // Who made this version and when (UTC, ISO 8601); empty when the file does not say.
    std::string changedBy;
    std::string changed;
    std::map<std::string, Limit> limits;
    // A value that passes within this share of its limit span from either end is marginal.
    double guardBandPercent = 0.0;
    // How often one serial may be tested again after its first test.
    int maxRetests = 2;
    // The sweep level, dBu; the instrument's own when not given.
    std::optional<double> sweepLevelDbu;
    // The shorter sweep for the line.
    bool fastSweep = false;
    std::optional<RubAndBuzzStep> rubAndBuzz;
    std::optional<ReferenceCurve> referenceCurve;
    std::optional<StationCheck> stationCheck;

    bool operator==(const TestPlan&) const = default;
};

} // namespace kivo::production
