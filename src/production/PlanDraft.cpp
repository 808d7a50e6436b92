/*
 * Moves a test plan to and from a draft of typed text fields. DraftOf writes each number as its
 * shortest round-tripping text. PlanFromDraft reads the fields back through NumberReader,
 * gathering one message per bad field instead of stopping at the first. Only when no message was
 * gathered does it pass the plan through the same JSON writer and reader used for a plan file.
 * NextPlanVersion picks a version above the current and every stored one.
 */
#include "PlanDraft.h"

#include "PlanParameters.h"
#include "TestPlanReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kivo::production {
namespace {

// The shortest text that reads back as the same double.
std::string Number(double value) {
    char text[32];
    // to_chars with no format gives the shortest form that reads back exactly, for example "0.1".
    // A failure yields an empty string, which Given treats as blank.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    // Only spaces and tabs are trimmed, at both ends: "  4.7\t" becomes "4.7".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Reads the typed numbers, keeping a problem for each one that is not a finite number.
class NumberReader {
public:
    std::optional<double> Read(const std::string& field, const std::string& typed) {
        const std::string text = Trimmed(typed);
        double value = NAN;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The end check rejects trailing text such as "4.7 ohm". The finite check rejects "inf"
        // and "nan", which from_chars parses.
        if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
            !std::isfinite(value)) {
            problems.push_back(field + ": \"" + typed + "\" is not a number.");
            return std::nullopt;
        }
        return value;
    }
    std::optional<int> ReadWhole(const std::string& field, const std::string& typed) {
        const std::optional<double> value = Read(field, typed);
        // The 1e9 bound keeps the later cast to int in range. "2.5" passes Read but fails here;
        // text that Read already rejected gets only Read's problem.
        if (value && (*value != std::floor(*value) || std::fabs(*value) > 1e9)) {
            problems.push_back(field + ": \"" + typed + "\" is not a whole number.");
            return std::nullopt;
        }
        return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
    }

    std::vector<std::string> problems;
};

bool Given(const std::string& text) {
    return !Trimmed(text).empty();
}

} // namespace

PlanDraft DraftOf(const TestPlan& plan) {
    PlanDraft draft;
    draft.name = plan.name;
    // Every limitable parameter gets a row; the min and max stay empty when the plan has no limit
    // for it.
    for (const std::string_view name : kLimitableParameters) {
        LimitDraft& limit = draft.limits.emplace_back();
        limit.parameter = name;
        if (const auto found = plan.limits.find(std::string(name)); found != plan.limits.end()) {
            limit.min = Number(found->second.min);
            limit.max = Number(found->second.max);
        }
    }
    draft.guardBandPercent = Number(plan.guardBandPercent);
    draft.maxRetests = std::to_string(plan.maxRetests);
    draft.sweepLevelDbu = plan.sweepLevelDbu ? Number(*plan.sweepLevelDbu) : std::string();
    draft.fastSweep = plan.fastSweep;
    // Without a rub-and-buzz step, the fields still hold a default-constructed step's values while
    // the flag stays false.
    const RubAndBuzzStep rub = plan.rubAndBuzz.value_or(RubAndBuzzStep{});
    draft.rubAndBuzz = plan.rubAndBuzz.has_value();
    draft.rubLevelDb = Number(rub.levelDb);
    draft.rubFsTolerancePercent = Number(rub.fsTolerancePercent);
    draft.rubZmaxTolerancePercent = Number(rub.zmaxTolerancePercent);
    if (plan.stationCheck) {
        draft.stationReference = plan.stationCheck->reference;
        draft.stationEveryHours = Number(plan.stationCheck->everyHours);
        draft.stationEveryUnits = std::to_string(plan.stationCheck->everyUnits);
    }
    return draft;
}

PlanFromDraftResult PlanFromDraft(const PlanDraft& draft, const TestPlan& base, int version,
                                  const std::string& changedBy, const std::string& changed) {
    NumberReader reader;
    TestPlan plan;
    plan.name = Trimmed(draft.name);
    plan.version = version;
    plan.changedBy = changedBy;
    plan.changed = changed;
    // The reference curve has no draft field, so it is copied unchanged from base.
    plan.referenceCurve = base.referenceCurve;
    for (const LimitDraft& limit : draft.limits) {
        // Both bounds blank means no limit for that parameter; exactly one blank is a problem.
        if (!Given(limit.min) && !Given(limit.max)) {
            continue;
        }
        if (!Given(limit.min) || !Given(limit.max)) {
            reader.problems.push_back(limit.parameter + ": a limit needs both a minimum and a " +
                                      "maximum.");
            continue;
        }
        const auto min = reader.Read(limit.parameter + " minimum", limit.min);
        const auto max = reader.Read(limit.parameter + " maximum", limit.max);
        if (min && max) {
            plan.limits[limit.parameter] = {*min, *max};
        }
    }
    if (const auto guard = reader.Read("Guard band", draft.guardBandPercent)) {
        plan.guardBandPercent = *guard;
    }
    if (const auto retests = reader.ReadWhole("Retests allowed", draft.maxRetests)) {
        plan.maxRetests = *retests;
    }
    // A blank sweep level leaves it unset; a bad one stores nullopt and records a problem.
    if (Given(draft.sweepLevelDbu)) {
        plan.sweepLevelDbu = reader.Read("Sweep level", draft.sweepLevelDbu);
    }
    plan.fastSweep = draft.fastSweep;
    if (draft.rubAndBuzz) {
        RubAndBuzzStep& rub = plan.rubAndBuzz.emplace();
        // A bad field falls back to the step's default value, but the problem it records still
        // keeps the plan from being returned.
        rub.levelDb = reader.Read("Rub-and-buzz level", draft.rubLevelDb).value_or(rub.levelDb);
        rub.fsTolerancePercent =
            reader.Read("Rub-and-buzz Fs tolerance", draft.rubFsTolerancePercent)
                .value_or(rub.fsTolerancePercent);
        rub.zmaxTolerancePercent =
            reader.Read("Rub-and-buzz Zmax tolerance", draft.rubZmaxTolerancePercent)
                .value_or(rub.zmaxTolerancePercent);
    }
    // A blank reference means no station check. A blank interval leaves that member as emplace
    // initialised it, and a bad one sets it to 0 and records a problem.
    if (Given(draft.stationReference)) {
        StationCheck& check = plan.stationCheck.emplace();
        check.reference = Trimmed(draft.stationReference);
        if (Given(draft.stationEveryHours)) {
            check.everyHours =
                reader.Read("Check every (hours)", draft.stationEveryHours).value_or(0);
        }
        if (Given(draft.stationEveryUnits)) {
            check.everyUnits =
                reader.ReadWhole("Check every (units)", draft.stationEveryUnits).value_or(0);
        }
    }
    PlanFromDraftResult result;
    result.problems = std::move(reader.problems);
    // Any problem returns before parsing, with result.plan left as default-constructed.
    if (!result.problems.empty()) {
        return result;
    }
    // The reader's own checks (names, min above max, ranges) apply to a typed plan as to a file.
    try {
        result.plan = ParseTestPlan(TestPlanJson(plan), "The plan");
    } catch (const TestPlanError& error) {
        // A reader error becomes the only problem returned, and the plan is not assigned.
        result.problems.push_back(error.what());
    }
    return result;
}

// Example: current 3 with stored 1, 5 and 4 gives 6; with nothing stored it gives 4.
int NextPlanVersion(int current, const std::vector<int>& stored) {
    int highest = current;
    for (const int version : stored) {
        highest = std::max(highest, version);
    }
    return highest + 1;
}

} // namespace kivo::production
