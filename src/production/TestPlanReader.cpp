/*
 * Reads a test plan from JSON text or from a size-capped file, and writes one back. Parsing goes
 * through a PlanReader that gathers problems instead of stopping at the first. Each Read helper,
 * Text and WholeNumber fills part of the TestPlan and records what is wrong, with defaults
 * standing in so that reading can go on. ThrowIfAny then turns the whole list into one
 * TestPlanError. TestPlanJson writes the fields the reader accepts, leaving out those the reader
 * treats as absent.
 */
#include "TestPlanReader.h"

#include "PlanParameters.h"
#include "SerialNumber.h"
#include "platform/FileIo.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <vector>

namespace kivo::production {
namespace {

using Json = nlohmann::json;

// Collects every problem of a plan, so that one refusal names them all.
class PlanReader {
public:
    // origin prefixes the refusal message; it is a path or another name for where the text came
    // from.
    explicit PlanReader(std::string origin)
        : m_origin(std::move(origin)) {}

    void Problem(std::string text) { m_problems.push_back(std::move(text)); }

    // The number at object[key], or fallback when absent; a problem when not a finite number.
    double Number(const Json& object, const std::string& where, const char* key, double fallback) {
        // An absent key is not a problem: the fallback stands, so optional fields keep their
        // defaults.
        if (!object.contains(key)) {
            return fallback;
        }
        return Finite(object.at(key), where + "\"" + key + "\"", fallback);
    }
    double Finite(const Json& value, const std::string& what, double fallback) {
        // is_number is tested first, so get<double> cannot throw; JSON booleans and strings are
        // not numbers here, and integers are read as doubles.
        if (!value.is_number() || !std::isfinite(value.get<double>())) {
            Problem(what + " is not a finite number");
            return fallback;
        }
        return value.get<double>();
    }
    // Fields of object that are not among known.
    void RejectUnknown(const Json& object, const std::string& where,
                       std::initializer_list<const char*> known) {
        // Every unknown key is reported, not just the first, so a misspelt field is named rather
        // than ignored.
        const std::set<std::string> names(known.begin(), known.end());
        for (const auto& [key, value] : object.items()) {
            if (!names.contains(key)) {
                Problem("unknown field " + where + "\"" + key + "\"");
            }
        }
    }
    bool IsObject(const Json& value, const std::string& what) {
        if (!value.is_object()) {
            Problem(what + " must be an object");
            return false;
        }
        return true;
    }

    // Joins the problems with "; " in the order found, e.g. plan.json: the test plan is refused:
    // "version" is missing; ..., and returns quietly when there are none.
    void ThrowIfAny() const {
        if (m_problems.empty()) {
            return;
        }
        std::string message = m_origin + ": the test plan is refused: ";
        for (std::size_t i = 0; i < m_problems.size(); ++i) {
            message += (i == 0 ? "" : "; ") + m_problems[i];
        }
        throw TestPlanError(message);
    }

private:
    std::string m_origin;
    std::vector<std::string> m_problems;
};

void ReadLimits(PlanReader& r, const Json& limits, TestPlan& plan) {
    // A non-object gives one problem and no limits; an empty object gets its problem below and the
    // loop then reads nothing.
    if (!r.IsObject(limits, "\"limits\"")) {
        return;
    }
    if (limits.empty()) {
        r.Problem("\"limits\" names no parameter");
    }
    // nlohmann::json keeps object keys sorted, so problems about limits come in alphabetical order
    // of parameter name.
    for (const auto& [name, pair] : limits.items()) {
        const std::string what = "the limit of \"" + name + "\"";
        // Unknown names and malformed pairs are skipped, so no Limit is stored for them.
        if (!IsLimitableParameter(name)) {
            r.Problem("unknown parameter \"" + name + "\" in \"limits\" (a plan limits " +
                      std::string(LimitableParameterList()) + ")");
            continue;
        }
        if (!pair.is_array() || pair.size() != 2) {
            r.Problem(what + " must be a pair [min, max]");
            continue;
        }
        // A non-finite end is reported and stored as NaN; the comparison below is then false, so
        // only the not-finite problem is named for it.
        const double min = r.Finite(pair[0], "the minimum of \"" + name + "\"", NAN);
        const double max = r.Finite(pair[1], "the maximum of \"" + name + "\"", NAN);
        // Equal ends are allowed. pair[i].dump() quotes the numbers as written, so [50, 41] gives
        // (50) and (41) in the message.
        if (min > max) {
            r.Problem("the minimum of \"" + name + "\" (" + pair[0].dump() +
                      ") is above its maximum (" + pair[1].dump() + ")");
        }
        // Stored even when there are problems, because any problem makes ThrowIfAny refuse the
        // whole plan and the partial value is never returned.
        plan.limits[name] = Limit{min, max};
    }
}

void ReadRubAndBuzz(PlanReader& r, const Json& object, TestPlan& plan) {
    if (!r.IsObject(object, "\"rubAndBuzz\"")) {
        return;
    }
    r.RejectUnknown(object, "in \"rubAndBuzz\": ", {"level", "fsTolerance", "zmaxTolerance"});
    // Starts from RubAndBuzzStep's defaults, so each absent key keeps -30 dB, 10 % or 30 %.
    RubAndBuzzStep step;
    const std::string where = "\"rubAndBuzz\": ";
    step.levelDb = r.Number(object, where, "level", step.levelDb);
    step.fsTolerancePercent = r.Number(object, where, "fsTolerance", step.fsTolerancePercent);
    step.zmaxTolerancePercent = r.Number(object, where, "zmaxTolerance", step.zmaxTolerancePercent);
    // The ranges are written negated so that a NaN fails too: the level runs from -50 to 0 dB
    // inclusive, and each tolerance must be above 0 and at most 500 %.
    if (!(step.levelDb >= -50 && step.levelDb <= 0)) {
        r.Problem("\"rubAndBuzz\": \"level\" must be from -50 to 0 dB");
    }
    if (!(step.fsTolerancePercent > 0 && step.fsTolerancePercent <= 500) ||
        !(step.zmaxTolerancePercent > 0 && step.zmaxTolerancePercent <= 500)) {
        r.Problem("\"rubAndBuzz\": the tolerances must be above 0 and at most 500 %");
    }
    plan.rubAndBuzz = step;
}

void ReadReferenceCurve(PlanReader& r, const Json& object, TestPlan& plan) {
    if (!r.IsObject(object, "\"referenceCurve\"")) {
        return;
    }
    r.RejectUnknown(object, "in \"referenceCurve\": ", {"points", "bands"});
    ReferenceCurve curve;
    // Missing points read as an empty array, so they are reported by the size check below.
    const Json& points = object.contains("points") ? object.at("points") : Json::array();
    if (!points.is_array() || points.size() < 2) {
        r.Problem("\"referenceCurve\": \"points\" must list at least two [Hz, ohms] pairs");
    }
    // A non-array gets its problem above and is iterated as empty.
    for (const Json& point : points.is_array() ? points : Json::array()) {
        // The loop stops at the first bad point, so at most one point problem is named.
        if (!point.is_array() || point.size() != 2) {
            r.Problem("\"referenceCurve\": each point must be a pair [Hz, ohms]");
            break;
        }
        // The NaN fallback makes the f > 0 and z > 0 tests fail, so a non-finite value also brings
        // the ordering message below.
        const double f = r.Finite(point[0], "a reference frequency", NAN);
        const double z = r.Finite(point[1], "a reference impedance", NAN);
        // Frequencies must rise strictly: [[20, 7.1], [20, 8]] is refused at the second point.
        if (!(f > 0) || !(z > 0) || (!curve.frequencies.empty() && f <= curve.frequencies.back())) {
            r.Problem("\"referenceCurve\": the points must have frequencies above 0 Hz in rising "
                      "order and impedances above 0 ohms (at " +
                      point.dump() + ")");
            break;
        }
        curve.frequencies.push_back(f);
        curve.ohms.push_back(z);
    }
    const Json& bands = object.contains("bands") ? object.at("bands") : Json::array();
    if (!bands.is_array() || bands.empty()) {
        r.Problem("\"referenceCurve\": \"bands\" must list at least one tolerance band");
    }
    for (const Json& band : bands.is_array() ? bands : Json::array()) {
        if (!r.IsObject(band, "a band of \"referenceCurve\"")) {
            break;
        }
        r.RejectUnknown(band, "in a band of \"referenceCurve\": ", {"from", "to", "percent"});
        const std::string where = "a band of \"referenceCurve\": ";
        // An absent from, to or percent reads as NaN without a problem of its own; the range test
        // then catches it.
        CurveTolerance t{r.Number(band, where, "from", NAN), r.Number(band, where, "to", NAN),
                         r.Number(band, where, "percent", NAN)};
        // For example, {"from": 200, "to": 20, "percent": 15} fails to > from. The band is still
        // pushed, but any problem refuses the plan.
        if (!(t.fromHz > 0 && t.toHz > t.fromHz && t.percent > 0)) {
            r.Problem("a band of \"referenceCurve\" needs 0 < \"from\" < \"to\" (Hz) and a "
                      "\"percent\" above 0 (" +
                      band.dump() + ")");
        }
        curve.bands.push_back(t);
    }
    plan.referenceCurve = std::move(curve);
}

void ReadStationCheck(PlanReader& r, const Json& object, TestPlan& plan) {
    if (!r.IsObject(object, "\"stationCheck\"")) {
        return;
    }
    r.RejectUnknown(object, "in \"stationCheck\": ", {"reference", "everyHours", "everyUnits"});
    StationCheck check;
    // The reference must be a string that passes the same identifier rule as serial numbers.
    if (!object.contains("reference") || !object.at("reference").is_string()) {
        r.Problem("\"stationCheck\": \"reference\" must name the reference unit's serial");
    } else {
        check.reference = object.at("reference").get<std::string>();
        if (const auto refusal = IdentifierRefusal(check.reference, "reference unit's serial")) {
            r.Problem("\"stationCheck\": " + *refusal);
        }
    }
    const std::string where = "\"stationCheck\": ";
    // Absent values read as 0, which StationCheckRefusal treats as no limit.
    check.everyHours = r.Number(object, where, "everyHours", 0.0);
    // Units are read as a double so that 2.5 or 1e12 can be reported; the 1e9 bound keeps the cast
    // to int in range.
    const double units = r.Number(object, where, "everyUnits", 0.0);
    if (check.everyHours < 0 || units < 0 || units != std::floor(units) || units > 1e9) {
        r.Problem("\"stationCheck\": \"everyHours\" and \"everyUnits\" must not be negative, "
                  "and \"everyUnits\" is a whole number");
    } else {
        check.everyUnits = static_cast<int>(units);
    }
    plan.stationCheck = std::move(check);
}

// Absent gives an empty text without a problem; a non-string is reported and also gives an empty
// text.
std::string Text(PlanReader& r, const Json& root, const char* key) {
    if (!root.contains(key)) {
        return {};
    }
    if (!root.at(key).is_string()) {
        r.Problem(std::string("\"") + key + "\" must be a text");
        return {};
    }
    return root.at(key).get<std::string>();
}

int WholeNumber(PlanReader& r, const Json& root, const char* key, int fallback, int lowest,
                int highest) {
    // The fallback becomes a double. A non-finite value is reported by Number and yields the
    // in-range fallback, so only one problem is named.
    const double value = r.Number(root, "", key, fallback);
    // Checked before the cast so that the conversion to int is defined; version 2.5 is reported,
    // and 1 is used in its place.
    if (value != std::floor(value) || value < lowest || value > highest) {
        r.Problem(std::string("\"") + key + "\" must be a whole number from " +
                  std::to_string(lowest) + " to " + std::to_string(highest));
        return fallback;
    }
    return static_cast<int>(value);
}

} // namespace

TestPlan ParseTestPlan(std::string_view json, const std::string& origin) {
    Json root;
    try {
        // A parse error ends reading at once, since there is no document to collect problems from.
        root = Json::parse(json);
    } catch (const Json::exception& error) {
        // Numbers beyond a double's range (1e999) are refused here too, with the text named.
        throw TestPlanError(origin + ": the test plan is not valid JSON (" + error.what() + ")");
    }
    PlanReader r(origin);
    // A root that is not an object is refused straight away, because no field can be read from it.
    if (!r.IsObject(root, "the test plan")) {
        r.ThrowIfAny();
    }
    r.RejectUnknown(root, "",
                    {"name", "version", "changedBy", "changed", "limits", "guardBandPercent",
                     "maxRetests", "sweepLevel", "fastSweep", "rubAndBuzz", "referenceCurve",
                     "stationCheck"});
    TestPlan plan;
    // An absent or non-text name reads as empty, so IdentifierRefusal reports it as empty.
    plan.name = Text(r, root, "name");
    if (const auto refusal = IdentifierRefusal(plan.name, "plan's \"name\"")) {
        r.Problem(*refusal);
    }
    // Checked on its own because WholeNumber would otherwise fall back to version 1 without a
    // problem.
    if (!root.contains("version")) {
        r.Problem("\"version\" is missing");
    }
    plan.version = WholeNumber(r, root, "version", 1, 1, 1000000);
    plan.changedBy = Text(r, root, "changedBy");
    plan.changed = Text(r, root, "changed");
    if (!root.contains("limits")) {
        r.Problem("\"limits\" is missing");
    } else {
        ReadLimits(r, root.at("limits"), plan);
    }
    plan.guardBandPercent = r.Number(root, "", "guardBandPercent", 0.0);
    // The band is measured from each end of the limit span, so at 50 the two bands would cover the
    // whole span.
    if (!(plan.guardBandPercent >= 0 && plan.guardBandPercent < 50)) {
        r.Problem("\"guardBandPercent\" must be from 0 to below 50");
    }
    plan.maxRetests = WholeNumber(r, root, "maxRetests", plan.maxRetests, 0, 100);
    // Set only when present, so an absent level stays empty and the instrument's own level is
    // used. The -10 stands in only when the value is bad, which is already recorded as a problem.
    if (root.contains("sweepLevel")) {
        plan.sweepLevelDbu = r.Number(root, "", "sweepLevel", -10.0);
        if (!(*plan.sweepLevelDbu >= -80 && *plan.sweepLevelDbu <= 27)) {
            r.Problem("\"sweepLevel\" must be from -80 to 27 dBu");
        }
    }
    if (root.contains("fastSweep")) {
        // Must be a JSON boolean; 0 and 1 are refused.
        if (!root.at("fastSweep").is_boolean()) {
            r.Problem("\"fastSweep\" must be true or false");
        } else {
            plan.fastSweep = root.at("fastSweep").get<bool>();
        }
    }
    if (root.contains("rubAndBuzz")) {
        ReadRubAndBuzz(r, root.at("rubAndBuzz"), plan);
    }
    if (root.contains("referenceCurve")) {
        ReadReferenceCurve(r, root.at("referenceCurve"), plan);
    }
    if (root.contains("stationCheck")) {
        ReadStationCheck(r, root.at("stationCheck"), plan);
    }
    // The plan is returned only when no helper recorded a problem.
    r.ThrowIfAny();
    return plan;
}

TestPlan LoadTestPlan(const std::filesystem::path& path) {
    constexpr SizeLimit kLargest{1 << 20, "a test plan"};
    std::string text;
    try {
        text = ReadWholeFile(path, kLargest);
    } catch (const ArchiveException& error) {
        throw TestPlanError("Could not read the test plan \"" + path.string() +
                            "\": " + error.what());
    }
    // The path serves as origin, so every problem names the file.
    return ParseTestPlan(text, path.string());
}

std::string TestPlanJson(const TestPlan& plan) {
    // ordered_json keeps insertion order, and plan.limits iterates sorted by name, so one plan
    // always gives the same text.
    nlohmann::ordered_json root;
    root["name"] = plan.name;
    root["version"] = plan.version;
    // Empty texts are left out, and the reader reads their absence back as empty.
    if (!plan.changedBy.empty()) {
        root["changedBy"] = plan.changedBy;
    }
    if (!plan.changed.empty()) {
        root["changed"] = plan.changed;
    }
    nlohmann::ordered_json limits = nlohmann::ordered_json::object();
    for (const auto& [name, limit] : plan.limits) {
        limits[name] = {limit.min, limit.max};
    }
    root["limits"] = limits;
    root["guardBandPercent"] = plan.guardBandPercent;
    root["maxRetests"] = plan.maxRetests;
    // An empty level is left out, so it reads back as not given.
    if (plan.sweepLevelDbu) {
        root["sweepLevel"] = *plan.sweepLevelDbu;
    }
    root["fastSweep"] = plan.fastSweep;
    if (plan.rubAndBuzz) {
        root["rubAndBuzz"] = {{"level", plan.rubAndBuzz->levelDb},
                              {"fsTolerance", plan.rubAndBuzz->fsTolerancePercent},
                              {"zmaxTolerance", plan.rubAndBuzz->zmaxTolerancePercent}};
    }
    if (plan.referenceCurve) {
        nlohmann::ordered_json points = nlohmann::ordered_json::array();
        // Pairs frequencies and ohms by position; the reader pushes one of each per point, so both
        // hold the same count.
        for (std::size_t i = 0; i < plan.referenceCurve->frequencies.size(); ++i) {
            points.push_back({plan.referenceCurve->frequencies[i], plan.referenceCurve->ohms[i]});
        }
        nlohmann::ordered_json bands = nlohmann::ordered_json::array();
        for (const CurveTolerance& band : plan.referenceCurve->bands) {
            bands.push_back({{"from", band.fromHz}, {"to", band.toHz}, {"percent", band.percent}});
        }
        root["referenceCurve"] = {{"points", points}, {"bands", bands}};
    }
    if (plan.stationCheck) {
        root["stationCheck"] = {{"reference", plan.stationCheck->reference},
                                {"everyHours", plan.stationCheck->everyHours},
                                {"everyUnits", plan.stationCheck->everyUnits}};
    }
    return root.dump(2) + "\n";
}

} // namespace kivo::production
