// Batch statistics against figures worked out by hand: spread, capability, yields, the run rules
// of the control chart, histograms and golden-sample limits.
#include "production/BatchStatistics.h"
#include "production/ControlChart.h"
#include "production/GoldenSample.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kivo::production {
namespace {

UnitRecord Tested(const std::string& serial, int retest, bool passed, double fs,
                  RecordKind kind = RecordKind::Unit) {
    UnitRecord r;
    r.serial = serial;
    r.retest = retest;
    r.passed = passed;
    r.kind = kind;
    r.parameters["Fs"] = {fs, NAN, Limit{40, 50}};
    r.parameters["Zmax"] = {fs * 2, NAN, std::nullopt};
    return r;
}

TEST(StatisticsTest, SpreadIsExactFarFromZero) {
    EXPECT_DOUBLE_EQ(SpreadOf({2, 4, 4, 4, 5, 5, 7, 9}).mean, 5);
    EXPECT_NEAR(SpreadOf({2, 4, 4, 4, 5, 5, 7, 9}).standardDeviation, std::sqrt(32.0 / 7), 1e-12);
    // A naive sum of squares loses these digits.
    EXPECT_NEAR(SpreadOf({1e9 + 2, 1e9 + 4, 1e9 + 6}).standardDeviation, 2, 1e-6);
    EXPECT_TRUE(std::isnan(SpreadOf({3}).standardDeviation));
    EXPECT_TRUE(std::isnan(SpreadOf({}).mean));
}

TEST(StatisticsTest, YieldsCountFirstAndLastTestsOfEachSerial) {
    const std::vector<UnitRecord> records = {
        Tested("A", 0, true, 45),
        Tested("B", 0, false, 39),
        Tested("REF", 0, true, 45, RecordKind::StationCheck),
        Tested("C", 0, false, 52),
        Tested("B", 1, true, 41),
        Tested("C", 1, false, 53),
    };
    const YieldStatistics y = ComputeBatchStatistics(records).yield;
    EXPECT_EQ(y.serials, 3);
    EXPECT_EQ(y.tests, 5);
    EXPECT_EQ(y.retests, 2);
    EXPECT_EQ(y.firstPassed, 1);
    EXPECT_EQ(y.finalPassed, 2);
    EXPECT_DOUBLE_EQ(y.firstPassYield, 1.0 / 3);
    EXPECT_DOUBLE_EQ(y.finalYield, 2.0 / 3);
    EXPECT_DOUBLE_EQ(y.retestShare, 0.4);
}

TEST(StatisticsTest, CapabilityAgainstTheLimitsAndTooFewUnits) {
    // 30 values alternating 44 and 46: mean 45, sd sqrt(30/29).
    std::vector<UnitRecord> records;
    for (int i = 0; i < 30; ++i) {
        records.push_back(Tested("S" + std::to_string(i), 0, true, i % 2 == 0 ? 44 : 46));
    }
    BatchStatistics b = ComputeBatchStatistics(records);
    ASSERT_EQ(b.parameters.size(), 2u);
    const ParameterStatistics& fs = b.parameters[0]; // limited ones first
    EXPECT_EQ(fs.name, "Fs");
    const double sd = std::sqrt(30.0 / 29);
    EXPECT_NEAR(fs.standardDeviation, sd, 1e-12);
    EXPECT_NEAR(fs.cp, 10 / (6 * sd), 1e-12);
    EXPECT_NEAR(fs.cpk, 5 / (3 * sd), 1e-12);
    EXPECT_FALSE(fs.tooFew);
    EXPECT_TRUE(fs.capable);
    EXPECT_EQ(fs.min, 44);
    EXPECT_EQ(fs.max, 46);
    EXPECT_EQ(b.parameters[1].name, "Zmax");
    EXPECT_FALSE(b.parameters[1].limit);
    EXPECT_TRUE(std::isnan(b.parameters[1].cpk));
    // 29 are too few, whatever the Cpk; an off-centre process is judged by its nearer limit.
    records.pop_back();
    for (UnitRecord& r : records) {
        r.parameters["Fs"].value += 4.5;
    }
    b = ComputeBatchStatistics(records);
    EXPECT_TRUE(b.parameters[0].tooFew);
    EXPECT_FALSE(b.parameters[0].capable);
    EXPECT_NEAR(b.parameters[0].cpk,
                (50 - b.parameters[0].mean) / (3 * b.parameters[0].standardDeviation), 1e-12);
}

TEST(StatisticsTest, RunRulesAreFlaggedWhereTheyBreak) {
    // Alternating values around 0 break no rule; the last point of the case named below does.
    std::vector<double> calm;
    for (int i = 0; i < 40; ++i) {
        calm.push_back(i % 2 == 0 ? 1.0 : -1.0);
    }
    std::vector<double> outlier = calm;
    outlier.push_back(40);
    std::vector<double> run = calm;
    run.insert(run.end(), {0.5, 0.7, 0.5, 0.6, 0.5, 0.7, 0.5, 0.6}); // 8 above the mean
    std::vector<double> trend = calm;
    // With the -1 before them, the sixth point in a row rising is the fifth of these.
    trend.insert(trend.end(), {-0.9, -0.5, -0.1, 0.3, 0.7, 0.9});
    const auto flagged = [](const std::vector<double>& v) {
        const RunChart chart = ComputeRunChart(v, std::nullopt);
        std::vector<std::size_t> at;
        std::uint8_t all = 0;
        for (std::size_t i = 0; i < chart.flags.size(); ++i) {
            if (chart.flags[i] != 0) {
                at.push_back(i);
                all |= chart.flags[i];
            }
        }
        return std::make_pair(at, all);
    };
    EXPECT_TRUE(flagged(calm).first.empty());
    EXPECT_EQ(flagged(outlier).first, (std::vector<std::size_t>{40}));
    EXPECT_EQ(flagged(outlier).second, kBeyondThreeSigma);
    EXPECT_EQ(flagged(run).first, (std::vector<std::size_t>{47}));
    EXPECT_EQ(flagged(run).second, kRunOnOneSide);
    EXPECT_EQ(flagged(trend).first, (std::vector<std::size_t>{44, 45}));
    EXPECT_EQ(flagged(trend).second, kTrend);
    const RunChart chart = ComputeRunChart({1, 2, 3}, Limit{0, 4});
    EXPECT_DOUBLE_EQ(chart.mean, 2);
    EXPECT_DOUBLE_EQ(chart.upperControl, 5);
    EXPECT_DOUBLE_EQ(chart.lowerControl, -1);
}

TEST(StatisticsTest, HistogramsHoldEveryValueAndTheLimits) {
    std::vector<double> values;
    for (int i = 0; i < 100; ++i) {
        values.push_back(45 + (i % 10) * 0.3);
    }
    const Histogram h = ComputeHistogram(values, Limit{40, 50});
    EXPECT_EQ(h.counts.size(), 10u); // the square root of 100
    int total = 0;
    for (const int count : h.counts) {
        total += count;
    }
    EXPECT_EQ(total, 100);
    EXPECT_LT(h.low, 40);
    EXPECT_GT(h.high, 50);
    // A batch of equal values still has a width.
    const Histogram flat = ComputeHistogram({7, 7, 7}, std::nullopt);
    EXPECT_LT(flat.low, 7);
    EXPECT_GT(flat.high, 7);
    EXPECT_EQ(flat.counts.size(), 5u);
}

TEST(StatisticsTest, GoldenLimitsAreTheMeanPlusAndMinusKDeviations) {
    const std::vector<std::map<std::string, double>> units = {
        {{"Fs", 40}, {"Re", 5.5}}, {{"Fs", 42}, {"Re", NAN}}, {{"Fs", 44}, {"Re", 5.7}}};
    const std::map<std::string, Limit> limits = GoldenLimits(units, {"Fs", "Re"}, 2);
    EXPECT_DOUBLE_EQ(limits.at("Fs").min, 38);
    EXPECT_DOUBLE_EQ(limits.at("Fs").max, 46);
    EXPECT_NEAR(limits.at("Re").min, 5.6 - 2 * std::sqrt(0.02), 1e-12);
    EXPECT_THROW(GoldenLimits(units, {"Qts"}, 2), std::invalid_argument);
    EXPECT_THROW(GoldenLimits(units, {"Fs"}, 0), std::invalid_argument);
    TestPlan plan;
    plan.version = 4;
    plan.limits = {{"Fs", {30, 60}}, {"Qts", {0.3, 0.5}}};
    const TestPlan golden = WithGoldenLimits(plan, limits, "Q. E.", "2026-12-01T00:00:00.000Z");
    EXPECT_EQ(golden.version, 5);
    EXPECT_EQ(golden.limits.at("Fs"), (Limit{38, 46}));
    EXPECT_EQ(golden.limits.at("Qts"), (Limit{0.3, 0.5}));
    EXPECT_EQ(golden.changedBy, "Q. E.");
}

} // namespace
} // namespace kivo::production
