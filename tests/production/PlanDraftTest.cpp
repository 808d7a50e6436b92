// The plan dialog's typed fields: a plan read back unchanged, each bad field named as typed, the
// plan reader's own refusals, and the next version.
#include "production/PlanDraft.h"
#include "production/TestPlanReader.h"

#include <gtest/gtest.h>

namespace kivo::production {
namespace {

// Fills every field, so a round trip covers each one; 0.1 + 0.2 is 0.30000000000000004, a double
// whose text is long, so the draft must keep all of its digits.
TestPlan FullPlan() {
    TestPlan plan;
    plan.name = "woofer-6.5";
    plan.version = 3;
    plan.limits = {{"Fs", {39.9, 50.9}}, {"Re", {5.26, 5.94}}, {"Qts", {0.1 + 0.2, 0.44}}};
    plan.guardBandPercent = 10;
    plan.maxRetests = 1;
    plan.sweepLevelDbu = -12.5;
    plan.fastSweep = true;
    plan.rubAndBuzz = RubAndBuzzStep{-24, 8, 25};
    plan.stationCheck = StationCheck{"REF-1", 8, 500};
    plan.referenceCurve = ReferenceCurve{{20, 45, 1000}, {7.1, 60.2, 6.9}, {{20, 200, 15}}};
    return plan;
}

// Finds a limit row by parameter; an unknown name throws out_of_range, so a mistyped name fails
// loudly instead of editing nothing.
LimitDraft& LimitOf(PlanDraft& draft, const std::string& name) {
    for (LimitDraft& limit : draft.limits) {
        if (limit.parameter == name) {
            return limit;
        }
    }
    throw std::out_of_range(name);
}

// DraftOf turns the plan into typed fields and PlanFromDraft reads them back; only the version,
// author and time passed in may differ from the original.
TEST(PlanDraftTest, APlanThroughItsDraftComesBackAsItWasWithTheNewVersion) {
    const TestPlan plan = FullPlan();
    const PlanFromDraftResult result =
        PlanFromDraft(DraftOf(plan), plan, 4, "Q. Engineer", "2026-12-13T10:00:00.000Z");
    // The streamed message is evaluated only on failure, when no plan came back.
    ASSERT_TRUE(result.plan) << result.problems.front();
    TestPlan expected = plan;
    expected.version = 4;
    expected.changedBy = "Q. Engineer";
    expected.changed = "2026-12-13T10:00:00.000Z";
    EXPECT_EQ(*result.plan, expected);
}

// Each case edits a fresh draft: the result must have no plan and exactly the listed problems, in
// order, each containing its fragment; the two-field case shows that all problems are gathered,
// not just the first.
TEST(PlanDraftTest, EveryBadFieldIsNamedWithTheTextTyped) {
    struct Case {
        const char* what;
        void (*edit)(PlanDraft&);
        std::vector<std::string> problems; // each a part of one message, in order
    };
    const Case cases[] = {
        {"a letter in a number",
         [](PlanDraft& d) { LimitOf(d, "Fs").max = "5o"; },
         {"Fs maximum: \"5o\" is not a number."}},
        {"one side of a limit",
         [](PlanDraft& d) { LimitOf(d, "Re").min = " "; },
         {"Re: a limit needs both a minimum and a maximum."}},
        {"two bad fields at once",
         [](PlanDraft& d) {
             // "inf" must be refused as not a number.
             LimitOf(d, "Qts").min = "inf";
             // "1.5" is a number but not the whole number that retests need.
             d.maxRetests = "1.5";
         },
         {"Qts minimum: \"inf\" is not a number.", "Retests allowed: \"1.5\" is not a whole"}},
        {"a bad rub-and-buzz level",
         [](PlanDraft& d) { d.rubLevelDb = "-"; },
         {"Rub-and-buzz level: \"-\" is not a number."}},
        {"a minimum above its maximum", [](PlanDraft& d) { LimitOf(d, "Fs").min = "60"; }, {"Fs"}},
        {"no name", [](PlanDraft& d) { d.name = ""; }, {"name"}},
    };
    for (const Case& c : cases) {
        PlanDraft draft = DraftOf(FullPlan());
        c.edit(draft);
        const PlanFromDraftResult result = PlanFromDraft(draft, FullPlan(), 4, "", "");
        EXPECT_FALSE(result.plan) << c.what;
        ASSERT_EQ(result.problems.size(), c.problems.size()) << c.what;
        for (std::size_t i = 0; i < c.problems.size(); ++i) {
            EXPECT_NE(result.problems[i].find(c.problems[i]), std::string::npos)
                << c.what << ": " << result.problems[i];
        }
    }
}

// Empty fields, an unticked rub and buzz, and a limit with both sides empty leave those steps and
// the Re limit out, unlike one blank side, which is a problem.
TEST(PlanDraftTest, FieldsLeftEmptyLeaveTheirStepOut) {
    PlanDraft draft = DraftOf(FullPlan());
    draft.sweepLevelDbu = "";
    draft.rubAndBuzz = false;
    draft.stationReference = "";
    LimitOf(draft, "Re") = {"Re", "", ""};
    const PlanFromDraftResult result = PlanFromDraft(draft, FullPlan(), 4, "", "");
    ASSERT_TRUE(result.plan);
    EXPECT_FALSE(result.plan->sweepLevelDbu);
    EXPECT_FALSE(result.plan->rubAndBuzz);
    EXPECT_FALSE(result.plan->stationCheck);
    EXPECT_EQ(result.plan->limits.count("Re"), 0u);
}

// The result is one above the highest of the current version and the known ones: 2 with {1, 2, 5}
// gives 6, and 0 with nothing known gives 1.
TEST(PlanDraftTest, TheNextVersionIsAboveEveryOneKnown) {
    EXPECT_EQ(NextPlanVersion(0, {}), 1);
    EXPECT_EQ(NextPlanVersion(2, {1, 2}), 3);
    EXPECT_EQ(NextPlanVersion(2, {1, 2, 5}), 6);
}

} // namespace
} // namespace kivo::production
