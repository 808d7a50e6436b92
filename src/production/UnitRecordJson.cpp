/*
 * Converts production unit records and their failure reasons to and from JSON text. The writers
 * build an ordered JSON object through small helpers for reasons, parameters and the impedance
 * curve, so keys come out in the order they are written. The readers mirror each helper and fetch
 * every key with at(), so a missing or mistyped key raises a library exception. Non-finite numbers
 * are written as null, and any non-number reads back as NaN. Both parse entry points turn every
 * JSON exception into a RecordFormatError that carries the library's message.
 */
#include "UnitRecordJson.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace kivo::production {
namespace {

using Json = nlohmann::ordered_json;

// Infinity is written as null just like NaN, so an infinite value also reads back as NaN.
Json Number(double value) {
    return std::isfinite(value) ? Json(value) : Json();
}

// Null, like any other non-number, gives NaN instead of throwing, which is how the nulls written
// by Number come back.
double NumberFrom(const Json& value) {
    return value.is_number() ? value.get<double>() : NAN;
}

Json ReasonsArray(const std::vector<FailedCheck>& reasons) {
    Json array = Json::array();
    for (const FailedCheck& r : reasons) {
        Json reason = {{"parameter", r.parameter},
                       {"value", Number(r.value)},
                       {"limit", Number(r.limit)},
                       {"excess", Number(r.excess)}};
        // Only curve reasons carry a frequency. ReasonsFrom defaults a missing one to 0, so a
        // limit reason reads back with frequencyHz 0, which is the value JudgeLimits gives it.
        if (r.parameter == "curve") {
            reason["frequencyHz"] = r.frequencyHz;
        }
        array.push_back(reason);
    }
    return array;
}

std::vector<FailedCheck> ReasonsFrom(const Json& array) {
    std::vector<FailedCheck> reasons;
    for (const Json& r : array) {
        // The braces fill FailedCheck in declaration order (parameter, value, limit, excess,
        // frequencyHz), which matches the keys ReasonsArray writes.
        reasons.push_back({r.at("parameter").get<std::string>(), NumberFrom(r.at("value")),
                           NumberFrom(r.at("limit")), NumberFrom(r.at("excess")),
                           r.contains("frequencyHz") ? NumberFrom(r.at("frequencyHz")) : 0.0});
    }
    return reasons;
}

Json ParametersObject(const std::map<std::string, RecordedParameter>& parameters) {
    Json object = Json::object();
    for (const auto& [name, p] : parameters) {
        Json entry = {{"value", Number(p.value)}, {"uncertainty", Number(p.uncertainty)}};
        // An absent limit writes no key, and ParametersFrom then leaves limit empty; a present
        // limit is the two-element array [min, max].
        if (p.limit) {
            entry["limit"] = {p.limit->min, p.limit->max};
        }
        object[name] = entry;
    }
    return object;
}

std::map<std::string, RecordedParameter> ParametersFrom(const Json& object) {
    std::map<std::string, RecordedParameter> parameters;
    // The std::map sorts entries by name, so the order of keys in the text makes no difference.
    for (const auto& [name, entry] : object.items()) {
        RecordedParameter p{NumberFrom(entry.at("value")), NumberFrom(entry.at("uncertainty")),
                            std::nullopt};
        if (entry.contains("limit")) {
            p.limit = Limit{NumberFrom(entry.at("limit")[0]), NumberFrom(entry.at("limit")[1])};
        }
        parameters[name] = p;
    }
    return parameters;
}

Json CurveArray(const std::vector<CurvePoint>& curve) {
    Json array = Json::array();
    for (const CurvePoint& p : curve) {
        // Each point is a bare array [frequencyHz, ohms, phaseDegrees] that CurveFrom reads back
        // by position.
        array.push_back({p.frequencyHz, p.ohms, p.phaseDegrees});
    }
    return array;
}

std::vector<CurvePoint> CurveFrom(const Json& array) {
    std::vector<CurvePoint> curve;
    curve.reserve(array.size());
    for (const Json& p : array) {
        // at() with an index throws out_of_range when a point has fewer than three entries;
        // ParseUnitRecord turns that into RecordFormatError.
        curve.push_back({NumberFrom(p.at(0)), NumberFrom(p.at(1)), NumberFrom(p.at(2))});
    }
    return curve;
}

} // namespace

// Some keys differ from their field names ("operator" for operatorName, "verdict" for passed), and
// ParseUnitRecord must read the same keys back.
std::string UnitRecordJson(const UnitRecord& r) {
    Json object = {{"uid", r.uid},
                   {"kind", KindName(r.kind)},
                   {"serial", r.serial},
                   {"retest", r.retest},
                   {"testedUtc", r.testedUtc},
                   {"station", r.station},
                   {"operator", r.operatorName},
                   {"lot", r.lot},
                   {"planName", r.planName},
                   {"planVersion", r.planVersion},
                   {"verdict", VerdictName(r.passed)},
                   {"marginal", r.marginal},
                   {"reasons", ReasonsArray(r.reasons)},
                   {"parameters", ParametersObject(r.parameters)},
                   {"report", r.report},
                   {"quality", r.quality},
                   {"calibration", r.calibration},
                   {"programVersion", r.programVersion},
                   {"cycleSeconds", r.cycleSeconds},
                   {"curve", CurveArray(r.curve)}};
    return object.dump();
}

UnitRecord ParseUnitRecord(std::string_view json) {
    try {
        const Json o = Json::parse(json);
        UnitRecord r;
        r.uid = o.at("uid").get<std::string>();
        // Any kind text other than "check" reads as a unit record.
        r.kind = o.at("kind").get<std::string>() == "check" ? RecordKind::StationCheck
                                                            : RecordKind::Unit;
        r.serial = o.at("serial").get<std::string>();
        r.retest = o.at("retest").get<int>();
        r.testedUtc = o.at("testedUtc").get<std::string>();
        r.station = o.at("station").get<std::string>();
        r.operatorName = o.at("operator").get<std::string>();
        r.lot = o.at("lot").get<std::string>();
        r.planName = o.at("planName").get<std::string>();
        r.planVersion = o.at("planVersion").get<int>();
        // Any verdict text other than "pass" reads as failed.
        r.passed = o.at("verdict").get<std::string>() == "pass";
        r.marginal = o.at("marginal").get<bool>();
        r.reasons = ReasonsFrom(o.at("reasons"));
        r.parameters = ParametersFrom(o.at("parameters"));
        r.report = o.at("report").get<std::string>();
        r.quality = o.at("quality").get<std::string>();
        r.calibration = o.at("calibration").get<std::string>();
        r.programVersion = o.at("programVersion").get<std::string>();
        // The cycle time goes through NumberFrom because a NaN cycle time was written as null.
        r.cycleSeconds = NumberFrom(o.at("cycleSeconds"));
        r.curve = CurveFrom(o.at("curve"));
        return r;
    } catch (const Json::exception& error) {
        throw RecordFormatError(std::string("A stored record could not be read: ") + error.what());
    }
}

std::string ReasonsJson(const std::vector<FailedCheck>& reasons) {
    return ReasonsArray(reasons).dump();
}

// Each element must be an object holding the four keys; a missing key throws from at() and is
// reported as RecordFormatError.
std::vector<FailedCheck> ParseReasons(std::string_view json) {
    try {
        return ReasonsFrom(Json::parse(json));
    } catch (const Json::exception& error) {
        throw RecordFormatError(std::string("Stored reasons could not be read: ") + error.what());
    }
}

} // namespace kivo::production
