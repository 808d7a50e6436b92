/*
 * Creates and upgrades the results schema on both SQLite and PostgreSQL. MigrateResultsSchema
 * reads the highest applied version from schema_version. It then runs each missing step from
 * Migrations() in order and records one version row per step, all in one transaction. Version 1
 * creates plans, tests and test_parameters with an id column suited to each dialect. It also adds
 * triggers that make every one of these tables reject updates and deletes.
 */
#include "ResultsSchema.h"

#include "production/UtcTime.h"

#include <functional>
#include <string>
#include <vector>

namespace kivo::results {
namespace {

// Records are only ever added: the database itself refuses to change or delete one.
void RefuseChanges(SqlConnection& c, const char* table) {
    // SQLite has no trigger for two actions at once, so each table gets one trigger per action,
    // named for example tests_no_UPDATE. RAISE(ABORT) aborts the offending statement.
    const std::string name = table;
    if (c.Dialect() == SqlDialect::Sqlite) {
        for (const char* action : {"UPDATE", "DELETE"}) {
            c.Execute("CREATE TRIGGER " + name + "_no_" + action + " BEFORE " + action + " ON " +
                      name +
                      " BEGIN SELECT RAISE(ABORT, 'results are never changed or deleted'); "
                      "END");
        }
    } else {
        // PostgreSQL gets one row trigger per table that calls kivo_refuse_change, which
        // CreateVersion1 creates before any trigger refers to it.
        c.Execute("CREATE TRIGGER " + name + "_never_change BEFORE UPDATE OR DELETE ON " + name +
                  " FOR EACH ROW EXECUTE FUNCTION kivo_refuse_change()");
    }
}

void CreateVersion1(SqlConnection& c) {
    const bool postgres = c.Dialect() == SqlDialect::Postgres;
    // Both forms give an id the database assigns on insert: an identity column on PostgreSQL, the
    // row id on SQLite.
    const std::string id =
        postgres ? "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY" : "INTEGER PRIMARY KEY";
    c.Execute("CREATE TABLE plans (name TEXT NOT NULL, version INTEGER NOT NULL, content TEXT NOT "
              "NULL, changed_by TEXT NOT NULL, changed_utc TEXT NOT NULL, stored_utc TEXT NOT "
              "NULL, PRIMARY KEY (name, version))");
    // The foreign key requires the (plan_name, plan_version) row to be in plans before any test
    // that refers to it is inserted.
    c.Execute("CREATE TABLE tests (id " + id +
              ", uid TEXT NOT NULL UNIQUE, kind TEXT NOT NULL, serial TEXT NOT NULL, retest "
              "INTEGER NOT NULL, tested_utc TEXT NOT NULL, station TEXT NOT NULL, operator TEXT "
              "NOT NULL, lot TEXT NOT NULL, plan_name TEXT NOT NULL, plan_version INTEGER NOT "
              "NULL, verdict TEXT NOT NULL, marginal INTEGER NOT NULL, reasons TEXT NOT NULL, "
              "report TEXT NOT NULL, quality TEXT NOT NULL, calibration TEXT NOT NULL, "
              "program_version TEXT NOT NULL, cycle_seconds DOUBLE PRECISION, curve TEXT NOT "
              "NULL, FOREIGN KEY (plan_name, plan_version) REFERENCES plans (name, version))");
    // These indexes cover lookups by plan and time, by serial and plan, and by station, plan, kind
    // and time.
    c.Execute("CREATE INDEX tests_by_plan ON tests (plan_name, tested_utc)");
    c.Execute("CREATE INDEX tests_by_serial ON tests (serial, plan_name)");
    c.Execute("CREATE INDEX tests_by_station ON tests (station, plan_name, kind, tested_utc)");
    // SQLite keeps the parameters in the order of their key, so a test's parameters are read in
    // one sweep.
    c.Execute(std::string("CREATE TABLE test_parameters (test_id BIGINT NOT NULL REFERENCES tests "
                          "(id), name TEXT NOT NULL, value DOUBLE PRECISION, uncertainty DOUBLE "
                          "PRECISION, limit_min DOUBLE PRECISION, limit_max DOUBLE PRECISION, "
                          "PRIMARY KEY (test_id, name))") +
              (postgres ? "" : " WITHOUT ROWID"));
    // The function must exist before the loop below creates triggers that call it.
    if (postgres) {
        c.Execute("CREATE OR REPLACE FUNCTION kivo_refuse_change() RETURNS trigger LANGUAGE "
                  "plpgsql AS 'BEGIN RAISE EXCEPTION ''results are never changed or deleted''; "
                  "END'");
    }
    for (const char* table : {"plans", "tests", "test_parameters"}) {
        RefuseChanges(c, table);
    }
}

// Step n brings a database of schema version n - 1 to version n.
const std::vector<std::function<void(SqlConnection&)>>& Migrations() {
    // Entry next - 1 holds step next. A new version appends a step and raises kSchemaVersion, and
    // the static_assert below must change with them.
    static const std::vector<std::function<void(SqlConnection&)>> steps = {CreateVersion1};
    return steps;
}

} // namespace

int SchemaVersionOf(SqlConnection& c) {
    // MAX over an empty table returns one NULL row, which reads as version 0.
    const std::vector<SqlRow> rows = c.Query("SELECT MAX(version) FROM schema_version");
    return rows.empty() || rows[0].IsNull(0) ? 0 : static_cast<int>(rows[0].Int(0));
}

void MigrateResultsSchema(SqlConnection& c) {
    // Keeps the version constant and the number of migration steps from drifting apart at compile
    // time.
    static_assert(kSchemaVersion == 1, "Migrations() holds one step per version");
    Transaction transaction(c);
    if (c.Dialect() == SqlDialect::Postgres) {
        // Held to the end of the transaction: stations starting together take turns.
        c.Query("SELECT pg_advisory_xact_lock(7405102)");
    }
    // Created if it is absent, so a fresh database reads as version 0 and runs every step.
    c.Execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL, applied_utc "
              "TEXT NOT NULL)");
    const int version = SchemaVersionOf(c);
    // A newer database is refused rather than used or downgraded.
    if (version > kSchemaVersion) {
        throw ResultsError("The results database has schema version " + std::to_string(version) +
                           ", newer than this program's " + std::to_string(kSchemaVersion) +
                           ": use a newer KIVO LA with it.");
    }
    // A fresh database (version 0) runs step 1 from index 0 and records version 1; a database
    // already at kSchemaVersion skips the loop.
    for (int next = version + 1; next <= kSchemaVersion; ++next) {
        Migrations()[static_cast<std::size_t>(next - 1)](c);
        c.Execute("INSERT INTO schema_version (version, applied_utc) VALUES ($1, $2)",
                  {std::int64_t{next},
                   production::FormatUtc(std::chrono::time_point_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now()))});
    }
    // The steps and their version rows are committed together at this point.
    transaction.Commit();
}

} // namespace kivo::results
