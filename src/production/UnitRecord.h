#pragma once

#include "TestPlan.h"
#include "UnitVerdict.h"

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kivo::production {

// A parameter as recorded: its value, its uncertainty from the model fit (NaN where the fit
// gives none) and the plan's limit, when the plan has one.
struct RecordedParameter {
    double value = 0.0;
    double uncertainty = NAN;
    std::optional<Limit> limit;
};

// One point of the recorded impedance curve.
struct CurvePoint {
    double frequencyHz = 0.0;
    double ohms = 0.0;
    double phaseDegrees = 0.0;
};

// A unit tested, or the station's reference unit checked.
enum class RecordKind { Unit, StationCheck };

// One test as the results database keeps it: never changed, never deleted. Texts are stored as
// given; times are UTC in ISO 8601 with a Z ("2026-12-13T17:05:09.123Z").
struct UnitRecord {
    // Unique across every station: a record sent twice is kept once.
    std::string uid;
    RecordKind kind = RecordKind::Unit;
    std::string serial;
    // How many tests of this serial by this plan came before.
    int retest = 0;
    std::string testedUtc;
    std::string station;
    std::string operatorName;
    std::string lot;
    std::string planName;
    int planVersion = 0;
    bool passed = false;
    bool marginal = false;
    std::vector<FailedCheck> reasons;
    std::map<std::string, RecordedParameter> parameters;
    // "print json" of the measurement, the sweep's quality figures and the calibration state, as
    // JSON texts.
    std::string report;
    std::string quality;
    std::string calibration;
    std::string programVersion;
    // From the start of the measurement to the verdict, seconds.
    double cycleSeconds = 0.0;
    std::vector<CurvePoint> curve;
};

const char* KindName(RecordKind kind);
const char* VerdictName(bool passed);

} // namespace kivo::production
