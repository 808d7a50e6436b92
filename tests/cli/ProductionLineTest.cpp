// Units of the simulated line tested by plans, as the production command and script line run
// them: verdicts against each unit's known truth, retests, the station check, rejected sweeps,
// plan versions, and the fast sweep's accuracy.
#include "script/ProductionLine.h"
#include "CliSession.h"
#include "audio/SimulatedAudioHost.h"
#include "production/TestPlanReader.h"
#include "production/UnitVerdict.h"
#include "results/SqlResultsStore.h"
#include "results/SqliteConnection.h"
#include "sim/Population.h"
#include "support/HeadlessApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <set>

namespace kivo::cli {
namespace {

using script::ProductionOutcome;
using script::ProductionStatus;

// Limits about four standard deviations of the line's spread around its nominal driver.
constexpr const char* kLimits = R"("limits": {"Re": [5.26, 5.94], "Fs": [39.9, 50.9],
    "Qms": [3.28, 4.92], "Qes": [0.378, 0.482], "Qts": [0.34, 0.44], "Le1k": [0.52, 0.72]})";

// Builds one bench: a temporary directory, the line's population from its preset, a CLI session
// run by real-time simulation, and a production line that spools into dir and measures units of
// that population. production is declared after session, so it is destroyed before the session it
// was built from.
struct Line {
    Line() {
        session =
            std::make_unique<CliSession>(dir / "kivo-la.ini", test::RealTimeSimulation(), false);
        production = std::make_unique<script::ProductionLine>(*session);
        production->SetSpoolFile(dir / "spool.sqlite");
        production->SetSimulatedLine(population);
    }

    // fields are JSON members without the braces, which this adds; the plan lands in dir as
    // name.json.
    std::filesystem::path Plan(const std::string& name, const std::string& fields) {
        const std::filesystem::path path = dir / (name + ".json");
        test::WriteText(path, "{" + fields + "}");
        return path;
    }
    // Every run uses the same station and operator and stores into results.sqlite in dir, the file
    // Records reads back.
    ProductionOutcome Run(const std::string& serial, const std::filesystem::path& plan) {
        script::ProductionRequest request;
        request.plan = plan;
        request.serial = serial;
        request.station = "bench-1";
        request.operatorName = "A. Operator";
        request.results = "sqlite:" + (dir / "results.sqlite").string();
        return production->Run(request);
    }
    std::vector<production::UnitRecord> Records() {
        // A new store is opened on that file for each call, so it sees what all earlier runs
        // stored.
        results::SqlResultsStore store(
            std::make_unique<results::SqliteConnection>(dir / "results.sqlite"), "test");
        return store.Records({});
    }

    test::TempDir dir;
    sim::Population population = *sim::Population::Load(KIVO_PRESET_DIR "/line-6.5.json");
    std::unique_ptr<CliSession> session;
    std::unique_ptr<script::ProductionLine> production;
};

// Any check whose parameter starts with "rubAndBuzz" counts as one name, and the set drops
// repeats, so comparisons see which parameters failed, not how many checks did.
std::set<std::string> FailedParameters(const std::vector<production::FailedCheck>& reasons) {
    std::set<std::string> names;
    for (const production::FailedCheck& r : reasons) {
        names.insert(r.parameter.starts_with("rubAndBuzz") ? "rubAndBuzz" : r.parameter);
    }
    return names;
}

// Serials of the line's first units of each kind: ordinary ones, outliers and rubbing ones.
std::vector<std::string> MixedSerials(const sim::Population& population) {
    std::vector<std::string> serials;
    int ordinary = 0;
    int outliers = 0;
    int rubbing = 0;
    // Scans LINE-0 upward, at most 2000 serials, until it has 12 ordinary units, 5 outliers and 3
    // rubbing ones; with fewer in the population it returns what it found.
    for (int i = 0; i < 2000 && (ordinary < 12 || outliers < 5 || rubbing < 3); ++i) {
        const std::string serial = "LINE-" + std::to_string(i);
        const sim::PopulationUnit unit = population.UnitFor(serial);
        // A rubbing unit counts as rubbing even if it is also an outlier.
        int& count = unit.rubbing ? rubbing : (unit.outlier.empty() ? ordinary : outliers);
        // A kind past its quota is skipped, so later serials fill only the kinds still short.
        if (count < (unit.rubbing ? 3 : (unit.outlier.empty() ? 12 : 5))) {
            ++count;
            serials.push_back(serial);
        }
    }
    return serials;
}

TEST(ProductionLineTest, VerdictsAgreeWithEachUnitsTruth) {
    Line line;
    const auto plan = line.Plan(
        "plan", std::string(R"("name": "woofer", "version": 1, )") + kLimits +
                    R"(, "rubAndBuzz": {"level": -30, "fsTolerance": 10, "zmaxTolerance": 30})");
    const production::TestPlan parsed = production::LoadTestPlan(plan);
    // A copy without the rub-and-buzz step, so judging a unit's truth checks only the limits.
    production::TestPlan limitsOnly = parsed;
    limitsOnly.rubAndBuzz.reset();
    int judged = 0;
    int failed = 0;
    for (const std::string& serial : MixedSerials(line.population)) {
        const sim::PopulationUnit unit = line.population.UnitFor(serial);
        // The truth judged by the plan's limits; a rubbing unit also fails its rub and buzz.
        std::set<std::string> expected =
            FailedParameters(production::JudgeUnit(limitsOnly, {unit.truth, {}, {}, {}}).reasons);
        if (unit.rubbing) {
            expected.insert("rubAndBuzz");
        }
        // A true value within 1 % of a limit could honestly land on either side.
        bool close = false;
        // Example: a true Fs of 40.2 against the minimum 39.9 differs by 0.3, under 1 % of 40.2
        // (0.402), so the unit is skipped and never run.
        for (const auto& [name, limit] : parsed.limits) {
            const double v = unit.truth.at(name);
            close =
                close || std::abs(v - limit.min) < 0.01 * v || std::abs(v - limit.max) < 0.01 * v;
        }
        if (close) {
            continue;
        }
        const ProductionOutcome outcome = line.Run(serial, plan);
        // ASSERT stops the test here, since a run without a verdict leaves no JSON to parse.
        ASSERT_NE(outcome.status, ProductionStatus::NoVerdict) << serial << ": " << outcome.error;
        const nlohmann::json json = nlohmann::json::parse(outcome.json);
        std::vector<production::FailedCheck> reasons;
        // Only the parameter names of the reasons are kept; the zeros fill the numeric members,
        // which FailedParameters never reads.
        for (const auto& r : json.at("reasons")) {
            reasons.push_back({r.at("parameter").get<std::string>(), 0, 0, 0, 0});
        }
        if (unit.rubbing) {
            // Friction moves the resonance at the normal level too, so limits on it may fail
            // as well; the rub-and-buzz step must.
            EXPECT_TRUE(FailedParameters(reasons).contains("rubAndBuzz")) << serial;
        } else {
            EXPECT_EQ(FailedParameters(reasons), expected)
                << serial << " (outlier " << unit.outlier << ")";
        }
        // Passed exactly when the truth fails nothing; a rubbing unit always has rubAndBuzz in
        // expected, so it must fail.
        EXPECT_EQ(outcome.status == ProductionStatus::Passed, expected.empty()) << serial;
        EXPECT_EQ(json.at("verdict"), expected.empty() ? "pass" : "fail");
        ++judged;
        failed += expected.empty() ? 0 : 1;
    }
    std::printf("%d units judged as their truth says, %d of them failing\n", judged, failed);
    EXPECT_GE(judged, 15);
    EXPECT_GE(failed, 6);
    // Each run that reached a verdict stored one record; skipped units added none.
    EXPECT_EQ(line.Records().size(), static_cast<std::size_t>(judged));
}

// With maxRetests 1 a serial gets two runs under the same plan: the second reports retest 1, the
// third is refused with no JSON and is not stored, leaving two records.
TEST(ProductionLineTest, RetestsAreCountedAndCapped) {
    Line line;
    const auto plan = line.Plan(
        "plan", std::string(R"("name": "woofer", "version": 1, "maxRetests": 1, )") + kLimits);
    EXPECT_NE(line.Run("SN-7", plan).status, ProductionStatus::NoVerdict);
    const ProductionOutcome again = line.Run("SN-7", plan);
    EXPECT_EQ(nlohmann::json::parse(again.json).at("retest"), 1);
    const ProductionOutcome third = line.Run("SN-7", plan);
    EXPECT_EQ(third.status, ProductionStatus::NoVerdict);
    EXPECT_NE(third.error.find("was tested 2 times by plan woofer, which allows 1 retests"),
              std::string::npos)
        << third.error;
    EXPECT_TRUE(third.json.empty());
    EXPECT_EQ(line.Records().size(), 2u);
}

// The plan asks for its reference unit LINE-0 every 2 units. Refused runs store nothing, so the
// five records are check, LINE-1, LINE-2, check, LINE-3, which is why records 0 and 3 are station
// checks.
TEST(ProductionLineTest, TheStationTestsOnlyAfterItsReferenceUnitPassed) {
    Line line;
    const auto plan =
        line.Plan("plan", std::string(R"("name": "woofer", "version": 1, )") + kLimits +
                              R"(, "stationCheck": {"reference": "LINE-0", "everyUnits": 2})");
    // LINE-0 must be an ordinary unit, or its check could fail and hold back every other unit.
    ASSERT_TRUE(line.population.UnitFor("LINE-0").outlier.empty());
    // What production mode shows before each unit is what the next run finds.
    const auto readiness = [&] {
        // A request without a serial, asking only what the next run would find.
        script::ProductionRequest request;
        request.plan = plan;
        request.station = "bench-1";
        request.results = "sqlite:" + (line.dir / "results.sqlite").string();
        return line.production->Readiness(request);
    };
    EXPECT_EQ(readiness().plan.name, "woofer");
    EXPECT_TRUE(readiness().stationCheckRefusal.has_value());
    ProductionOutcome refused = line.Run("LINE-1", plan);
    EXPECT_EQ(refused.status, ProductionStatus::NoVerdict);
    EXPECT_NE(refused.error.find("Test the reference unit LINE-0 first"), std::string::npos);
    const ProductionOutcome check = line.Run("LINE-0", plan);
    ASSERT_EQ(check.status, ProductionStatus::Passed) << check.error;
    EXPECT_EQ(nlohmann::json::parse(check.json).at("kind"), "check");
    ASSERT_TRUE(check.record.has_value());
    EXPECT_EQ(check.record->kind, production::RecordKind::StationCheck);
    EXPECT_FALSE(readiness().stationCheckRefusal.has_value());
    EXPECT_NE(line.Run("LINE-1", plan).status, ProductionStatus::NoVerdict);
    EXPECT_NE(line.Run("LINE-2", plan).status, ProductionStatus::NoVerdict);
    // LINE-1 and LINE-2 used up the quota of 2, so LINE-3 waits for a new check of LINE-0.
    refused = line.Run("LINE-3", plan);
    EXPECT_NE(refused.error.find("2 units have been tested since its check"), std::string::npos)
        << refused.error;
    EXPECT_EQ(line.Run("LINE-0", plan).status, ProductionStatus::Passed);
    EXPECT_NE(line.Run("LINE-3", plan).status, ProductionStatus::NoVerdict);
    const std::vector<production::UnitRecord> records = line.Records();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].kind, production::RecordKind::StationCheck);
    EXPECT_EQ(records[3].kind, production::RecordKind::StationCheck);
}

TEST(ProductionLineTest, ARejectedSweepIsNoVerdictAndLeavesNoRecord) {
    Line line;
    // Without a simulated line the session's own simulator is measured, with the preset below,
    // whose jig drops a block.
    line.production->SetSimulatedLine(std::nullopt);
    line.session->App().Simulator().SetPreset(sim::ParsePreset(
        R"({"device": {"type": "driver", "Re": 5.6, "Fs": 45.4, "Qms": 4.1, "Qes": 0.43,
            "Le": 0.62}, "jig": {"faults": {"dropBlockAt": 1.0}}})",
        "a jig that loses a block"));
    const auto plan = line.Plan("plan", std::string(R"("name": "w", "version": 1, )") + kLimits);
    const ProductionOutcome outcome = line.Run("SN-1", plan);
    EXPECT_EQ(outcome.status, ProductionStatus::NoVerdict);
    EXPECT_NE(outcome.error.find("No verdict"), std::string::npos) << outcome.error;
    EXPECT_TRUE(outcome.json.empty());
    // The rejected sweep stored nothing.
    EXPECT_TRUE(line.Records().empty());
}

TEST(ProductionLineTest, RefusalsComeBeforeAnythingIsMeasuredOrStored) {
    Line line;
    const auto plan = line.Plan("plan", std::string(R"("name": "w", "version": 1, )") + kLimits);
    // This first run records plan w at version 1 with kLimits, which the last case below
    // contradicts.
    ASSERT_EQ(line.Run("SN-1", plan).status, ProductionStatus::Passed);
    // A serial with a tab, one of 65 characters, a missing plan file, an Fs minimum above its
    // maximum, and a changed plan at the same version.
    const std::pair<std::string, std::filesystem::path> cases[] = {
        {"SN\t2", plan},
        {std::string(65, '9'), plan},
        {"SN-2", line.dir / "missing.json"},
        {"SN-2", line.Plan("bad", R"("name": "w", "version": 1, "limits": {"Fs": [50, 40]})")},
        // The same name and version with other limits: a changed plan needs a new version.
        {"SN-2", line.Plan("changed", R"("name": "w", "version": 1, "limits": {"Fs": [1, 99]})")},
    };
    // The block counter shows whether any audio ran; it must not move across the refused runs.
    const int sweeps = line.session->App().State().stream.blockCounter.load();
    for (const auto& [serial, file] : cases) {
        const ProductionOutcome outcome = line.Run(serial, file);
        EXPECT_EQ(outcome.status, ProductionStatus::NoVerdict) << serial << " " << file;
        EXPECT_FALSE(outcome.error.empty());
    }
    EXPECT_EQ(line.session->App().State().stream.blockCounter.load(), sweeps);
    EXPECT_EQ(line.Records().size(), 1u);
}

TEST(ProductionLineTest, APlanLeavesTheInstrumentsSettingsAsTheyWere) {
    Line line;
    AppState& state = line.session->App().State();
    // A level unlike the plan's -12, so a plan setting left behind after the run would show.
    state.generator.sweepLevelDbu = -4;
    const auto plan = line.Plan(
        "plan", std::string(R"("name": "w", "version": 1, "sweepLevel": -12, "fastSweep": true,
                               "rubAndBuzz": {"level": -30}, )") +
                    kLimits);
    ASSERT_NE(line.Run("LINE-0", plan).status, ProductionStatus::NoVerdict);
    EXPECT_EQ(state.generator.sweepLevelDbu, -4);
    // After a run of a fast-sweep plan the stream settings are expected at these values.
    EXPECT_EQ(state.stream.impedanceSweepLength, 131072);
    EXPECT_EQ(state.stream.impedanceFftLength, 131072);
    EXPECT_EQ(state.stream.sweepBlocksRequired, 18);
}

// The fast sweep against the truth of random units of the line, beside the full sweep; the
// distances are printed for the README.
TEST(ProductionLineTest, TheFastSweepsAccuracyAgainstTheTruth) {
    Line line;
    // Fs limits so wide that no unit fails on them; the test reads the measured parameters, not
    // the verdicts.
    const std::string wide = R"("limits": {"Fs": [1, 1000]})";
    const auto full = line.Plan("full", R"("name": "full", "version": 1, )" + wide);
    const auto fast =
        line.Plan("fast", R"("name": "fast", "version": 1, "fastSweep": true, )" + wide);
    const char* names[] = {"Re", "Fs", "Qms", "Qes", "Qts", "Le1k"};
    std::map<std::string, std::pair<double, double>> worst; // full, fast: largest |error|, %
    constexpr int kUnits = 12;
    // i walks RANDOM-0, RANDOM-1, … while measured counts only non-rubbing units, stopping once 12
    // are measured.
    for (int i = 0, measured = 0; measured < kUnits; ++i) {
        const std::string serial = "RANDOM-" + std::to_string(i);
        const sim::PopulationUnit unit = line.population.UnitFor(serial);
        // A rubbing unit's resonance depends on the drive: its truth holds for no one level.
        if (unit.rubbing) {
            continue;
        }
        ++measured;
        for (const bool isFast : {false, true}) {
            // Each unit is run twice, once per plan, against the same truth.
            const ProductionOutcome outcome = line.Run(serial, isFast ? fast : full);
            ASSERT_NE(outcome.status, ProductionStatus::NoVerdict) << outcome.error;
            const nlohmann::json parameters = nlohmann::json::parse(outcome.json).at("parameters");
            for (const char* name : names) {
                // Error in percent; e.g. a measured Fs of 45.5 against a truth of 45.4 gives 100 ×
                // |1.0022 − 1| ≈ 0.22 %.
                const double error =
                    100 * std::abs(parameters.at(name).get<double>() / unit.truth.at(name) - 1);
                // worst keeps the largest error per parameter, first for the full sweep and second
                // for the fast one; a map entry starts at 0.0 when first used.
                double& kept = isFast ? worst[name].second : worst[name].first;
                kept = std::max(kept, error);
            }
        }
    }
    for (const char* name : names) {
        std::printf("%-5s largest error over %d units: full sweep %.2f %%, fast sweep %.2f %%\n",
                    name, kUnits, worst[name].first, worst[name].second);
    }
    // Re (and with it Qes and Qts) comes from the lowest bins, which the shorter sweep has at
    // twice the spacing, nearer the resonance.
    EXPECT_LT(worst["Fs"].second, 0.1);
    // Only the fast sweep's errors are bounded; the full sweep's are printed beside them.
    EXPECT_LT(worst["Re"].second, 1.5);
    EXPECT_LT(worst["Qms"].second, 0.5);
    EXPECT_LT(worst["Qes"].second, 1.5);
    EXPECT_LT(worst["Qts"].second, 1.5);
    EXPECT_LT(worst["Le1k"].second, 0.1);
}

} // namespace
} // namespace kivo::cli
