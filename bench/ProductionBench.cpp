// The production line's database and statistics: recording one unit (a full record with its
// 300-point curve, one transaction, flushed to the disk) on SQLite and on a local PostgreSQL
// server, and the statistics of a batch of 100,000 units with the histogram and run chart of
// each limited parameter. The PostgreSQL benchmark needs the server scripts/postgres.sh starts:
//   scripts/postgres.sh start /tmp/kivo-pg && source /tmp/kivo-pg/env && build/bin/kivo-bench
#include "production/BatchStatistics.h"
#include "production/ControlChart.h"
#include "production/TestPlanReader.h"
#include "results/PostgresConnection.h"
#include "results/SqlResultsStore.h"
#include "results/SqliteConnection.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

using kivo::production::UnitRecord;

// A plan version with six limited parameters, its content the plan written as JSON; the statistics
// benchmark parses that content back to get the limits.
kivo::results::PlanVersion BenchPlan() {
    kivo::production::TestPlan plan;
    plan.name = "bench";
    plan.version = 1;
    // Each limit is a low and high pair around the nominal values of BenchRecord, for example Re
    // 5.6 inside 5.26 to 5.94.
    plan.limits = {{"Re", {5.26, 5.94}},    {"Fs", {39.9, 50.9}},  {"Qms", {3.28, 4.92}},
                   {"Qes", {0.378, 0.482}}, {"Qts", {0.34, 0.44}}, {"Le1k", {0.52, 0.72}}};
    return {plan.name, plan.version, kivo::production::TestPlanJson(plan), "bench", ""};
}

// A unit as the line records it: twelve parameters, texts of the usual size, 300 curve points.
UnitRecord BenchRecord(std::mt19937_64& random, std::size_t index) {
    // Each parameter is drawn as nominal times (1 + 0.02 z) with z standard normal, about a 2 %
    // spread: Re 5.6 gets a standard deviation of 0.112.
    std::normal_distribution<double> spread(0.0, 1.0);
    UnitRecord r;
    // The index keeps uids distinct within one run; the suffix adds a draw from the caller's
    // generator.
    r.uid = "bench-" + std::to_string(index) + "-" + std::to_string(random());
    r.serial = "SN-" + std::to_string(index);
    r.testedUtc = "2026-12-13T10:00:00.000Z";
    r.station = "bench";
    r.planName = "bench";
    r.planVersion = 1;
    r.passed = true;
    const std::pair<const char*, double> nominal[] = {
        {"Re", 5.6},    {"Fs", 45.4}, {"Qms", 4.1}, {"Qes", 0.43}, {"Qts", 0.39},  {"Le1k", 0.62},
        {"Le10k", 0.6}, {"Zmax", 59}, {"Kr", 0.0},  {"Xr", 0.0},   {"Ki", 0.0006}, {"Xi", 1.0}};
    for (const auto& [name, value] : nominal) {
        // The value, then 0.001, with no limit; the statistics benchmarks set limits themselves.
        r.parameters[name] = {value * (1 + 0.02 * spread(random)), 0.001, std::nullopt};
    }
    // Fixed-length texts give every row the same sizes of report, quality and calibration.
    r.report = std::string(2500, 'r');
    r.quality = std::string(1500, 'q');
    r.calibration = std::string(200, 'c');
    r.programVersion = "1.3.0";
    for (int i = 0; i < 300; ++i) {
        // Logarithmic frequencies from 5 (i = 0) to 5 × 4000 = 20000 (i = 299), with linearly
        // rising second and third values.
        r.curve.push_back({5 * std::pow(4000.0, i / 299.0), 5.6 + i * 0.01, i * 0.1});
    }
    return r;
}

// Builds each record with the clock paused, so only Append is timed; index grows every iteration,
// giving each record a new uid.
void RecordUnits(benchmark::State& state, kivo::results::ResultsStore& store) {
    std::mt19937_64 random(1);
    const kivo::results::PlanVersion plan = BenchPlan();
    std::size_t index = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const UnitRecord record = BenchRecord(random, index++);
        state.ResumeTiming();
        store.Append(record, plan);
    }
}

void BM_RecordUnitOnSqlite(benchmark::State& state) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "kivo-bench-results.sqlite";
    // Removes the database and its -wal and -shm companions so the run starts on an empty file;
    // the same removal follows once the store is gone.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(file.string() + suffix);
    }
    {
        kivo::results::SqlResultsStore store(
            std::make_unique<kivo::results::SqliteConnection>(file), "bench");
        RecordUnits(state, store);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(file.string() + suffix);
    }
}
// 500 iterations in each of 5 repetitions: 2500 appended units per run.
BENCHMARK(BM_RecordUnitOnSqlite)->Unit(benchmark::kMillisecond)->Iterations(500)->Repetitions(5);

void BM_RecordUnitOnPostgres(benchmark::State& state) {
    const char* url = std::getenv("KIVO_POSTGRES_URL");
    // Without the server's URL the benchmark reports an error and records nothing.
    if (url == nullptr) {
        state.SkipWithError("KIVO_POSTGRES_URL is not set: start scripts/postgres.sh first");
        return;
    }
    kivo::results::SqlResultsStore store(std::make_unique<kivo::results::PostgresConnection>(url),
                                         "bench");
    RecordUnits(state, store);
}
BENCHMARK(BM_RecordUnitOnPostgres)->Unit(benchmark::kMillisecond)->Iterations(500)->Repetitions(5);

void BM_StatisticsOf100000Units(benchmark::State& state) {
    std::mt19937_64 random(2);
    const kivo::production::TestPlan plan =
        kivo::production::ParseTestPlan(BenchPlan().content, "bench");
    std::vector<UnitRecord> records;
    records.reserve(100000);
    for (std::size_t i = 0; i < 100000; ++i) {
        UnitRecord r = BenchRecord(random, i);
        r.curve.clear(); // statistics read records without their curves
        r.report.clear();
        r.quality.clear();
        // Only parameters named in the plan get a limit, six of the twelve, so only these carry a
        // limit into the series checked below.
        for (auto& [name, p] : r.parameters) {
            const auto limit = plan.limits.find(name);
            if (limit != plan.limits.end()) {
                p.limit = limit->second;
            }
        }
        records.push_back(std::move(r));
    }
    for (auto _ : state) {
        const kivo::production::BatchStatistics statistics =
            kivo::production::ComputeBatchStatistics(records);
        for (const kivo::production::ParameterSeries& s :
             kivo::production::AllParameterSeries(records)) {
            if (s.limit) {
                benchmark::DoNotOptimize(kivo::production::ComputeHistogram(s.values, s.limit));
                benchmark::DoNotOptimize(kivo::production::ComputeRunChart(s.values, s.limit));
            }
        }
        benchmark::DoNotOptimize(statistics);
    }
}
BENCHMARK(BM_StatisticsOf100000Units)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The same batch read from an SQLite file first, as "results stats" does it. Filling the file is
// not measured (without flushing to the disk, which only the filling would wait for).
void BM_ReadAndStatisticsOf100000UnitsFromSqlite(benchmark::State& state) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "kivo-bench-batch.sqlite";
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(file.string() + suffix);
    }
    {
        auto connection = std::make_unique<kivo::results::SqliteConnection>(file);
        // This connection serves only the untimed filling; the timed store below opens a new one
        // on the same file.
        connection->Execute("PRAGMA synchronous = OFF");
        kivo::results::SqlResultsStore store(std::move(connection), "bench");
        std::mt19937_64 random(3);
        const kivo::results::PlanVersion plan = BenchPlan();
        for (std::size_t i = 0; i < 100000; ++i) {
            UnitRecord r = BenchRecord(random, i);
            for (auto& [name, p] : r.parameters) {
                // Limits of 0 to 100 for every parameter, so all twelve are stored with a limit.
                p.limit = kivo::production::Limit{0, 100};
            }
            store.Append(r, plan);
        }
    }
    kivo::results::SqlResultsStore store(std::make_unique<kivo::results::SqliteConnection>(file),
                                         "bench");
    kivo::results::RecordQuery query;
    query.plan = "bench";
    for (auto _ : state) {
        // Each iteration reads the plan's records from the file and computes the statistics, so
        // the read is timed with them.
        benchmark::DoNotOptimize(kivo::production::ComputeBatchStatistics(store.Records(query)));
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(file.string() + suffix);
    }
}
// Three repetitions, each of which fills 100,000 rows before timing.
BENCHMARK(BM_ReadAndStatisticsOf100000UnitsFromSqlite)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);

} // namespace
