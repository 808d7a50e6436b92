#pragma once

#include "TestPlan.h"

#include <optional>
#include <string>
#include <vector>

namespace kivo::production {

// One parameter's limit as typed: both texts empty when the plan does not limit it.
struct LimitDraft {
    std::string parameter;
    std::string min;
    std::string max;
};

// A test plan as the plan dialog holds it: every number as the text of its field, so that a bad
// value can be named as the user typed it. An empty optional number means "not given".
struct PlanDraft {
    std::string name;
    std::vector<LimitDraft> limits; // one per limitable parameter, in their order
    std::string guardBandPercent;
    std::string maxRetests;
    std::string sweepLevelDbu; // empty: the instrument's own level
    bool fastSweep = false;
    bool rubAndBuzz = false;
    std::string rubLevelDb;
    std::string rubFsTolerancePercent;
    std::string rubZmaxTolerancePercent;
    std::string stationReference; // empty: no station check
    std::string stationEveryHours;
    std::string stationEveryUnits;
};

// The draft of a plan, numbers written so that reading them back gives the same values. Pure.
PlanDraft DraftOf(const TestPlan& plan);

// The plan a draft gives, or every problem with it, each naming the field and the text typed
// ("Fs maximum: \"5o\" is not a number."), then what the plan reader refuses (a minimum above
// its maximum, values out of range). base gives what the dialog does not edit (the reference
// curve); the plan carries version, changedBy and changed as given. Pure.
struct PlanFromDraftResult {
    std::optional<TestPlan> plan;
    std::vector<std::string> problems;
};
PlanFromDraftResult PlanFromDraft(const PlanDraft& draft, const TestPlan& base, int version,
                                  const std::string& changedBy, const std::string& changed);

// The version a changed plan is saved as: one above the highest of the plan's own and those the
// database holds.
int NextPlanVersion(int current, const std::vector<int>& stored);

} // namespace kivo::production
