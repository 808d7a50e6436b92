// The results database on both back ends, SQLite and a real PostgreSQL server: records read back
// as written, never changed, plans kept by version, retests and station checks counted, queries
// filtered, the schema versioned; and the spool that holds records while the server is away.
#include "ResultsDatabases.h"
#include "production/TestPlanReader.h"
#include "production/UnitRecordJson.h"
#include "results/PostgresConnection.h"
#include "results/ResultsSchema.h"
#include "results/SpooledResultsStore.h"
#include "results/SqlResultsStore.h"
#include "results/SqliteConnection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kivo::results {
namespace {

using production::RecordKind;
using production::UnitRecord;

enum class Backend { Sqlite, Postgres };

PlanVersion Plan(const std::string& name, int version, double fsMax = 50) {
    production::TestPlan plan;
    plan.name = name;
    plan.version = version;
    plan.limits = {{"Fs", {40, fsMax}}};
    return {name, version, production::TestPlanJson(plan), "Q. Engineer",
            "2026-12-01T09:00:00.000Z"};
}

UnitRecord Record(const std::string& uid, const std::string& serial, const std::string& time,
                  RecordKind kind = RecordKind::Unit, bool passed = true,
                  const std::string& station = "bench-1", const std::string& lot = "L1") {
    UnitRecord r;
    r.uid = uid;
    r.kind = kind;
    r.serial = serial;
    r.testedUtc = time;
    r.station = station;
    r.operatorName = "A. Operator";
    r.lot = lot;
    r.planName = "woofer";
    r.planVersion = 1;
    r.passed = passed;
    r.marginal = !passed;
    r.reasons = passed ? std::vector<production::FailedCheck>{}
                       : std::vector<production::FailedCheck>{{"Fs", 51.25, 50, 1.25, 0}};
    r.parameters["Fs"] = {passed ? 45.125 : 51.25, 0.0625, production::Limit{40, 50}};
    r.parameters["Zmax"] = {0.1 + 0.2, NAN, std::nullopt}; // not a short binary fraction
    r.report = R"({"Fs": 45.125, "text": "it's \"quoted\""})";
    r.quality = R"({"warnings": ["a; DROP TABLE tests; --"]})";
    r.calibration = R"({"nullCalibrationJig": ""})";
    r.programVersion = "1.3.0";
    r.cycleSeconds = 0.3;
    for (int i = 0; i < 300; ++i) {
        r.curve.push_back({5 * std::pow(4000.0, i / 299.0), 5.6 + i * 0.01, i * 0.1});
    }
    return r;
}

class ResultsStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Postgres) {
            m_postgres = std::make_unique<test::ScratchPostgresDatabase>();
        }
    }
    std::unique_ptr<SqlConnection> Connect() {
        if (GetParam() == Backend::Postgres) {
            return std::make_unique<PostgresConnection>(m_postgres->Url());
        }
        return std::make_unique<SqliteConnection>(m_dir / "results.sqlite");
    }
    std::unique_ptr<SqlResultsStore> Open() {
        return std::make_unique<SqlResultsStore>(Connect(), "the test's database");
    }

    test::TempDir m_dir;
    std::unique_ptr<test::ScratchPostgresDatabase> m_postgres;
};

TEST_P(ResultsStoreTest, RecordsReadBackAsWrittenAndAreKeptOnce) {
    auto store = Open();
    const UnitRecord pass = Record("u1", "SN-1 'x'", "2026-12-13T10:00:00.000Z");
    const UnitRecord fail =
        Record("u2", "SN-2", "2026-12-13T10:00:01.000Z", RecordKind::Unit, false);
    store->Append(pass, Plan("woofer", 1));
    store->Append(fail, Plan("woofer", 1));
    // Sent again (a spool that lost the server's answer): kept once.
    store->Append(pass, Plan("woofer", 1));
    RecordQuery query;
    query.withDetail = true;
    const std::vector<UnitRecord> read = Open()->Records(query);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(production::UnitRecordJson(read[0]), production::UnitRecordJson(pass));
    EXPECT_EQ(production::UnitRecordJson(read[1]), production::UnitRecordJson(fail));
    EXPECT_EQ(read[0].parameters.at("Zmax").value, 0.1 + 0.2);
    EXPECT_TRUE(std::isnan(read[0].parameters.at("Zmax").uncertainty));
    // Without detail the large texts stay in the database.
    EXPECT_TRUE(store->Records({}).at(0).curve.empty());
}

TEST_P(ResultsStoreTest, TheDatabaseRefusesToChangeOrDeleteRecords) {
    auto store = Open();
    store->Append(Record("u1", "SN-1", "2026-12-13T10:00:00.000Z"), Plan("woofer", 1));
    auto connection = Connect();
    for (const char* sql : {"UPDATE tests SET verdict = 'pass'", "DELETE FROM tests",
                            "DELETE FROM test_parameters", "UPDATE test_parameters SET value = 0",
                            "UPDATE plans SET content = ''", "DELETE FROM plans"}) {
        EXPECT_THROW(connection->Execute(sql), ResultsError) << sql;
    }
    EXPECT_EQ(Open()->Records({}).size(), 1u);
}

TEST_P(ResultsStoreTest, EveryPlanVersionIsKeptAndAChangeNeedsANewVersion) {
    auto store = Open();
    store->RegisterPlan(Plan("woofer", 1));
    store->RegisterPlan(Plan("woofer", 1));
    try {
        store->RegisterPlan(Plan("woofer", 1, 55));
        ADD_FAILURE();
    } catch (const ResultsError& error) {
        EXPECT_NE(std::string(error.what()).find("a changed plan needs a new version"),
                  std::string::npos);
    }
    store->RegisterPlan(Plan("woofer", 2, 55));
    store->RegisterPlan(Plan("tweeter", 1));
    EXPECT_EQ(store->PlanNames(), (std::vector<std::string>{"tweeter", "woofer"}));
    const std::vector<PlanVersion> versions = store->PlanVersions("woofer");
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0].content, Plan("woofer", 1).content);
    EXPECT_EQ(versions[1].version, 2);
    EXPECT_EQ(versions[1].changedBy, "Q. Engineer");
    EXPECT_EQ(versions[1].changedUtc, "2026-12-01T09:00:00.000Z");
}

TEST_P(ResultsStoreTest, RetestsStationChecksAndQueries) {
    auto store = Open();
    const PlanVersion plan = Plan("woofer", 1);
    const std::vector<UnitRecord> records = {
        Record("c1", "REF", "2026-12-13T08:00:00.000Z", RecordKind::StationCheck, false),
        Record("c2", "REF", "2026-12-13T08:05:00.000Z", RecordKind::StationCheck),
        Record("a1", "A", "2026-12-13T09:00:00.000Z"),
        Record("a2", "A", "2026-12-13T09:10:00.000Z", RecordKind::Unit, false),
        Record("b1", "B", "2026-12-14T09:00:00.000Z", RecordKind::Unit, true, "bench-2", "L2"),
    };
    for (const UnitRecord& r : records) {
        store->Append(r, plan);
    }
    EXPECT_EQ(store->EarlierTests("A", "woofer"), 2);
    EXPECT_EQ(store->EarlierTests("A", "tweeter"), 0);
    EXPECT_EQ(store->EarlierTests("REF", "woofer"), 0); // checks are not retests
    const auto check = store->LastCheck("bench-1", "woofer");
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->passed);
    EXPECT_EQ(production::FormatUtc(check->at), "2026-12-13T08:05:00.000Z");
    EXPECT_EQ(check->unitsSince, 2);
    EXPECT_FALSE(store->LastCheck("bench-2", "woofer"));

    const auto uids = [&](const RecordQuery& query) {
        std::string text;
        for (const UnitRecord& r : store->Records(query)) {
            text += r.uid + " ";
        }
        return text;
    };
    EXPECT_EQ(uids({}), "c1 c2 a1 a2 b1 ");
    EXPECT_EQ(uids({"woofer", "2026-12-13T09:00:00Z", "", "", false}), "a1 a2 b1 ");
    EXPECT_EQ(uids({"woofer", "2026-12-14", "", "", false}), "b1 ");
    EXPECT_EQ(uids({"", "", "bench-2", "", false}), "b1 ");
    EXPECT_EQ(uids({"", "", "", "L1", false}), "c1 c2 a1 a2 ");
    EXPECT_EQ(uids({"tweeter", "", "", "", false}), "");
    EXPECT_THROW(store->Records({"", "yesterday", "", "", false}), ResultsError);
}

TEST_P(ResultsStoreTest, TheSchemaVersionIsRecordedAndANewerOneRefused) {
    Open();
    auto connection = Connect();
    EXPECT_EQ(SchemaVersionOf(*connection), kSchemaVersion);
    // Opening again migrates nothing.
    Open();
    EXPECT_EQ(connection->Query("SELECT COUNT(*) FROM schema_version").at(0).Int(0), 1);
    connection->Execute("INSERT INTO schema_version (version, applied_utc) VALUES (99, 'later')");
    try {
        Open();
        ADD_FAILURE();
    } catch (const ResultsError& error) {
        EXPECT_NE(std::string(error.what()).find("schema version 99, newer"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ResultsStoreTest,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& backend) {
                             return backend.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

// A server address whose socket folder holds no server: it never answers.
std::string AbsentServer(const test::TempDir& dir) {
    return "postgresql:///kivo_results?host=" + dir.Path().string() + "&port=5432&user=kivo";
}

TEST(SpooledResultsStoreTest, RecordsWaitWhileTheServerIsAwayAndArriveOnce) {
    test::TempDir dir;
    test::ScratchPostgresDatabase database;
    const std::filesystem::path spool = dir / "spool.sqlite";
    {
        SpooledResultsStore away(AbsentServer(dir), "away", spool);
        for (const char* uid : {"s1", "s2", "s3"}) {
            const AppendOutcome outcome =
                away.Append(Record(uid, "A", "2026-12-13T09:00:00.000Z"), Plan("woofer", 1));
            EXPECT_TRUE(outcome.spooled);
        }
        EXPECT_EQ(away.WaitingRecords(), 3);
        EXPECT_FALSE(away.ServerAnswered());
        // Retests count the waiting tests of the serial.
        EXPECT_EQ(away.EarlierTests("A", "woofer"), 3);
        EXPECT_THROW(away.Records({}), ServerAway);
    }
    // The first waiting record reached the server before a crash kept it in the spool.
    SqlResultsStore direct(std::make_unique<PostgresConnection>(database.Url()), "direct");
    direct.Append(Record("s1", "A", "2026-12-13T09:00:00.000Z"), Plan("woofer", 1));

    SpooledResultsStore back(database.Url(), "back", spool);
    EXPECT_EQ(back.EarlierTests("A", "woofer"), 3);
    EXPECT_EQ(back.WaitingRecords(), 0);
    const AppendOutcome outcome =
        back.Append(Record("s4", "A", "2026-12-13T09:01:00.000Z"), Plan("woofer", 1));
    EXPECT_FALSE(outcome.spooled);
    EXPECT_EQ(outcome.waiting, 0);
    std::string uids;
    for (const UnitRecord& r : direct.Records({})) {
        uids += r.uid + " ";
    }
    EXPECT_EQ(uids, "s1 s2 s3 s4 ");
}

TEST(ResultsLocationTest, AddressesAndPasswords) {
    EXPECT_EQ(ParseResultsLocation("sqlite:/data/r.sqlite").file, "/data/r.sqlite");
    const ResultsLocation pg = ParseResultsLocation("postgresql://db.local/line");
    EXPECT_EQ(pg.kind, ResultsLocation::Kind::Postgres);
    EXPECT_EQ(pg.conninfo, "postgresql://db.local/line");
    EXPECT_NO_THROW(ParseResultsLocation("postgresql://kivo@db.local:5433/line"));
    EXPECT_NO_THROW(ParseResultsLocation("postgres:///line?service=station"));
    for (const char* refused :
         {"postgresql://kivo:secret@db.local/line", "postgresql:///line?password=secret",
          "mysql://db/line", "sqlite:", "/data/r.sqlite"}) {
        EXPECT_THROW(ParseResultsLocation(refused), ResultsError) << refused;
    }
    try {
        ParseResultsLocation("postgresql://kivo:secret@db.local/line");
    } catch (const ResultsError& error) {
        EXPECT_NE(std::string(error.what()).find("password file"), std::string::npos);
        EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
    }
}

} // namespace
} // namespace kivo::results
