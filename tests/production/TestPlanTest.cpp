// Test plans: what a plan file may hold, and every refusal naming what is wrong.
#include "production/TestPlanReader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace kivo::production {
namespace {

constexpr const char* kFullPlan = R"({
  "name": "woofer-6.5", "version": 3, "changedBy": "Q. Engineer",
  "changed": "2026-11-30T09:12:00Z",
  "limits": { "Fs": [41, 50], "Re": [5.3, 5.9], "Qts": [0.35, 0.44] },
  "guardBandPercent": 10, "maxRetests": 1, "sweepLevel": -6, "fastSweep": true,
  "rubAndBuzz": { "level": -30, "fsTolerance": 12, "zmaxTolerance": 25 },
  "referenceCurve": { "points": [[20, 7.1], [45, 60.2], [1000, 6.9]],
                      "bands": [{ "from": 20, "to": 200, "percent": 15 }] },
  "stationCheck": { "reference": "REF-0001", "everyHours": 8, "everyUnits": 500 } })";

TEST(TestPlanTest, AFullPlanIsReadAndWrittenBackTheSame) {
    const TestPlan plan = ParseTestPlan(kFullPlan, "plan.json");
    EXPECT_EQ(plan.name, "woofer-6.5");
    EXPECT_EQ(plan.version, 3);
    EXPECT_EQ(plan.changedBy, "Q. Engineer");
    EXPECT_EQ(plan.limits.at("Fs"), (Limit{41, 50}));
    EXPECT_EQ(plan.limits.size(), 3u);
    EXPECT_EQ(plan.guardBandPercent, 10);
    EXPECT_EQ(plan.maxRetests, 1);
    EXPECT_EQ(plan.sweepLevelDbu, -6);
    EXPECT_TRUE(plan.fastSweep);
    EXPECT_EQ(plan.rubAndBuzz, (RubAndBuzzStep{-30, 12, 25}));
    ASSERT_TRUE(plan.referenceCurve);
    EXPECT_EQ(plan.referenceCurve->ohms, (std::vector<double>{7.1, 60.2, 6.9}));
    EXPECT_EQ(plan.stationCheck, (StationCheck{"REF-0001", 8, 500}));
    EXPECT_EQ(ParseTestPlan(TestPlanJson(plan), "again"), plan);
    // Only name, version and limits are needed; the rest takes its defaults.
    const TestPlan least =
        ParseTestPlan(R"({"name": "x", "version": 1, "limits": {"Re": [1, 2]}})", "p");
    EXPECT_EQ(least.maxRetests, 2);
    EXPECT_FALSE(least.rubAndBuzz || least.referenceCurve || least.stationCheck ||
                 least.sweepLevelDbu);
}

TEST(TestPlanTest, RefusalsNameWhatIsWrong) {
    struct Case {
        const char* json;
        std::vector<const char*> named;
    };
    const auto plan = [](const std::string& limits, const std::string& more = "") {
        return R"({"name": "p", "version": 1, "limits": )" + limits + more + "}";
    };
    const std::vector<std::pair<std::string, std::vector<const char*>>> cases = {
        {plan(R"({"Fz": [1, 2]})"), {"unknown parameter \"Fz\"", "Fs, Re, Zmax"}},
        {plan(R"({"Vas": [10, 20]})"), {"unknown parameter \"Vas\""}},
        {plan(R"({"Fs": [50, 40]})"), {"minimum of \"Fs\" (50) is above its maximum (40)"}},
        {plan(R"({"Re": [1, 1e999]})"), {"not valid JSON", "'1e999'"}},
        {plan(R"({"Re": ["nan", 2]})"), {"minimum of \"Re\" is not a finite number"}},
        {plan(R"({"Re": [1, 2, 3]})"), {"limit of \"Re\" must be a pair [min, max]"}},
        {plan(R"({})"), {"\"limits\" names no parameter"}},
        {plan(R"({"Fs": [50, 40], "Fz": [1, 2]})"), {"above its maximum", "\"Fz\""}},
        {plan(R"({"Re": [1, 2]})", R"(, "limts": 3)"), {"unknown field \"limts\""}},
        {plan(R"({"Re": [1, 2]})", R"(, "guardBandPercent": 60)"), {"\"guardBandPercent\""}},
        {plan(R"({"Re": [1, 2]})", R"(, "maxRetests": 1.5)"), {"\"maxRetests\" must be a whole"}},
        {plan(R"({"Re": [1, 2]})", R"(, "sweepLevel": 30)"), {"\"sweepLevel\""}},
        {plan(R"({"Re": [1, 2]})", R"(, "rubAndBuzz": {"level": 5})"), {"\"level\""}},
        {plan(R"({"Re": [1, 2]})", R"(, "rubAndBuzz": {"levle": -30})"), {"\"levle\""}},
        {plan(R"({"Re": [1, 2]})",
              R"(, "referenceCurve": {"points": [[50, 7], [40, 9]], "bands": [{"from": 1,
                 "to": 2, "percent": 5}]})"),
         {"rising order", "[40,9]"}},
        {plan(R"({"Re": [1, 2]})", R"(, "stationCheck": {"everyUnits": 5})"),
         {"\"reference\" must name"}},
        {R"({"name": "p", "limits": {"Re": [1, 2]}})", {"\"version\" is missing"}},
        {R"({"name": "p", "version": 0, "limits": {"Re": [1, 2]}})", {"\"version\" must be"}},
        {R"({"name": "a\tb", "version": 1, "limits": {"Re": [1, 2]}})", {"not printable"}},
        {R"({"name": "p", "version": 1})", {"\"limits\" is missing"}},
        {R"([1, 2])", {"must be an object"}},
        {R"({"name": )", {"not valid JSON"}},
    };
    for (const auto& [json, named] : cases) {
        try {
            ParseTestPlan(json, "plan.json");
            ADD_FAILURE() << "taken: " << json;
        } catch (const TestPlanError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("plan.json: ", 0), 0u) << message;
            for (const char* part : named) {
                EXPECT_NE(message.find(part), std::string::npos)
                    << "\"" << part << "\" not in: " << message;
            }
        }
    }
}

TEST(TestPlanTest, AFileThatCannotBeReadIsRefused) {
    test::TempDir dir;
    try {
        LoadTestPlan(dir / "missing.json");
        ADD_FAILURE();
    } catch (const TestPlanError& error) {
        EXPECT_NE(std::string(error.what()).find("Could not read the test plan"),
                  std::string::npos);
    }
    test::WriteText(dir / "plan.json", kFullPlan);
    EXPECT_EQ(LoadTestPlan(dir / "plan.json").version, 3);
}

} // namespace
} // namespace kivo::production
