#include "SqlResultsStore.h"

#include "ResultsSchema.h"
#include "production/UnitRecordJson.h"
#include "production/UtcTime.h"

#include <nlohmann/json.hpp>

#include <unordered_map>

namespace kivo::results {
namespace {

using production::RecordKind;
using production::UnitRecord;

constexpr const char* kFilter =
    " WHERE ($1 = '' OR t.plan_name = $1) AND t.tested_utc >= $2 AND ($3 = '' OR t.station = $3)"
    " AND ($4 = '' OR t.lot = $4)";

std::string CurveJson(const std::vector<production::CurvePoint>& curve) {
    nlohmann::json array = nlohmann::json::array();
    for (const production::CurvePoint& p : curve) {
        array.push_back({p.frequencyHz, p.ohms, p.phaseDegrees});
    }
    return array.dump();
}

std::vector<production::CurvePoint> CurveFrom(const std::string& text) {
    std::vector<production::CurvePoint> curve;
    const nlohmann::json array = nlohmann::json::parse(text, nullptr, false);
    if (!array.is_array()) {
        return curve;
    }
    for (const nlohmann::json& p : array) {
        curve.push_back({p.at(0).get<double>(), p.at(1).get<double>(), p.at(2).get<double>()});
    }
    return curve;
}

std::string SinceBound(const std::string& since) {
    if (since.empty()) {
        return {};
    }
    const std::optional<production::UtcTime> time = production::ParseUtc(since);
    if (!time) {
        throw ResultsError("Not a date: " + since +
                           " (give YYYY-MM-DD or YYYY-MM-DDTHH:MM:SSZ, UTC)");
    }
    return production::FormatUtc(*time);
}

} // namespace

SqlResultsStore::SqlResultsStore(std::unique_ptr<SqlConnection> connection, std::string location)
    : m_connection(std::move(connection))
    , m_location(std::move(location)) {
    MigrateResultsSchema(*m_connection);
}

void SqlResultsStore::StorePlan(const PlanVersion& plan) {
    const std::vector<SqlRow> stored =
        m_connection->Query("SELECT content FROM plans WHERE name = $1 AND version = $2",
                            {plan.name, std::int64_t{plan.version}});
    if (!stored.empty()) {
        if (stored[0].Text(0) != plan.content) {
            throw ResultsError("The plan \"" + plan.name + "\" version " +
                               std::to_string(plan.version) +
                               " is stored with other limits or steps: a changed plan needs a "
                               "new version.");
        }
        return;
    }
    m_connection->Execute(
        "INSERT INTO plans (name, version, content, changed_by, changed_utc, stored_utc) VALUES "
        "($1, $2, $3, $4, $5, $6)",
        {plan.name, std::int64_t{plan.version}, plan.content, plan.changedBy, plan.changedUtc,
         production::FormatUtc(std::chrono::time_point_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now()))});
}

void SqlResultsStore::RegisterPlan(const PlanVersion& plan) {
    Transaction transaction(*m_connection);
    StorePlan(plan);
    transaction.Commit();
}

int SqlResultsStore::EarlierTests(const std::string& serial, const std::string& plan) {
    const std::vector<SqlRow> rows = m_connection->Query(
        "SELECT COUNT(*) FROM tests WHERE serial = $1 AND plan_name = $2 AND kind = 'unit'",
        {serial, plan});
    return static_cast<int>(rows.at(0).Int(0));
}

std::optional<production::LastStationCheck> SqlResultsStore::LastCheck(const std::string& station,
                                                                       const std::string& plan) {
    const std::vector<SqlRow> checks = m_connection->Query(
        "SELECT verdict, tested_utc FROM tests WHERE station = $1 AND plan_name = $2 AND kind = "
        "'check' ORDER BY tested_utc DESC, id DESC LIMIT 1",
        {station, plan});
    if (checks.empty()) {
        return std::nullopt;
    }
    production::LastStationCheck last;
    last.passed = checks[0].Text(0) == "pass";
    const std::string at = checks[0].Text(1);
    last.at = production::ParseUtc(at).value_or(production::UtcTime{});
    const std::vector<SqlRow> since = m_connection->Query(
        "SELECT COUNT(*) FROM tests WHERE station = $1 AND plan_name = $2 AND kind = 'unit' AND "
        "tested_utc > $3",
        {station, plan, at});
    last.unitsSince = static_cast<int>(since.at(0).Int(0));
    return last;
}

void SqlResultsStore::InsertParameters(std::int64_t testId, const UnitRecord& record) {
    if (record.parameters.empty()) {
        return;
    }
    // One statement for all of them: one round trip to a server.
    std::string sql = "INSERT INTO test_parameters (test_id, name, value, uncertainty, limit_min, "
                      "limit_max) VALUES ";
    std::vector<SqlValue> values;
    values.reserve(record.parameters.size() * 6);
    for (const auto& [name, p] : record.parameters) {
        const std::size_t n = values.size();
        sql += (n == 0 ? "(" : ", (");
        for (std::size_t i = 1; i <= 6; ++i) {
            sql += "$" + std::to_string(n + i) + (i < 6 ? ", " : ")");
        }
        values.insert(values.end(), {testId, name, p.value, p.uncertainty,
                                     p.limit ? SqlValue(p.limit->min) : SqlValue(nullptr),
                                     p.limit ? SqlValue(p.limit->max) : SqlValue(nullptr)});
    }
    m_connection->Execute(sql, values);
}

AppendOutcome SqlResultsStore::Append(const UnitRecord& r, const PlanVersion& plan) {
    Transaction transaction(*m_connection);
    StorePlan(plan);
    // A record sent again (from a spool, after a lost answer) is kept once.
    const std::vector<SqlRow> inserted = m_connection->Query(
        "INSERT INTO tests (uid, kind, serial, retest, tested_utc, station, operator, lot, "
        "plan_name, plan_version, verdict, marginal, reasons, report, quality, calibration, "
        "program_version, cycle_seconds, curve) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, "
        "$11, $12, $13, $14, $15, $16, $17, $18, $19) ON CONFLICT (uid) DO NOTHING RETURNING id",
        {r.uid, production::KindName(r.kind), r.serial, std::int64_t{r.retest}, r.testedUtc,
         r.station, r.operatorName, r.lot, r.planName, std::int64_t{r.planVersion},
         production::VerdictName(r.passed), std::int64_t{r.marginal ? 1 : 0},
         production::ReasonsJson(r.reasons), r.report, r.quality, r.calibration, r.programVersion,
         r.cycleSeconds, CurveJson(r.curve)});
    if (!inserted.empty()) {
        InsertParameters(inserted[0].Int(0), r);
    }
    transaction.Commit();
    return {};
}

std::vector<UnitRecord> SqlResultsStore::Records(const RecordQuery& query) {
    const std::vector<SqlValue> filter = {query.plan, SinceBound(query.since), query.station,
                                          query.lot};
    const std::string columns =
        query.withDetail ? ", t.report, t.quality, t.calibration, t.curve" : "";
    const std::vector<SqlRow> rows = m_connection->Query(
        "SELECT t.id, t.uid, t.kind, t.serial, t.retest, t.tested_utc, t.station, t.operator, "
        "t.lot, t.plan_name, t.plan_version, t.verdict, t.marginal, t.reasons, t.program_version, "
        "t.cycle_seconds" +
            columns + " FROM tests t" + kFilter + " ORDER BY t.tested_utc, t.id",
        filter);
    std::vector<UnitRecord> records;
    records.reserve(rows.size());
    std::unordered_map<std::int64_t, std::size_t> byId;
    for (const SqlRow& row : rows) {
        UnitRecord r;
        byId[row.Int(0)] = records.size();
        r.uid = row.Text(1);
        r.kind = row.Text(2) == "check" ? RecordKind::StationCheck : RecordKind::Unit;
        r.serial = row.Text(3);
        r.retest = static_cast<int>(row.Int(4));
        r.testedUtc = row.Text(5);
        r.station = row.Text(6);
        r.operatorName = row.Text(7);
        r.lot = row.Text(8);
        r.planName = row.Text(9);
        r.planVersion = static_cast<int>(row.Int(10));
        r.passed = row.Text(11) == "pass";
        r.marginal = row.Int(12) != 0;
        r.reasons = production::ParseReasons(row.Text(13));
        r.programVersion = row.Text(14);
        r.cycleSeconds = row.Double(15);
        if (query.withDetail) {
            r.report = row.Text(16);
            r.quality = row.Text(17);
            r.calibration = row.Text(18);
            r.curve = CurveFrom(row.Text(19));
        }
        records.push_back(std::move(r));
    }
    const std::vector<SqlRow> parameters = m_connection->Query(
        std::string("SELECT p.test_id, p.name, p.value, p.uncertainty, p.limit_min, p.limit_max "
                    "FROM test_parameters p JOIN tests t ON t.id = p.test_id") +
            kFilter,
        filter);
    for (const SqlRow& row : parameters) {
        const auto found = byId.find(row.Int(0));
        if (found == byId.end()) {
            continue; // added between the two queries
        }
        production::RecordedParameter p{row.Double(2), row.Double(3), std::nullopt};
        if (!row.IsNull(4) && !row.IsNull(5)) {
            p.limit = production::Limit{row.Double(4), row.Double(5)};
        }
        records[found->second].parameters[row.Text(1)] = p;
    }
    return records;
}

std::vector<PlanVersion> SqlResultsStore::PlanVersions(const std::string& name) {
    std::vector<PlanVersion> versions;
    for (const SqlRow& row : m_connection->Query(
             "SELECT name, version, content, changed_by, changed_utc FROM plans WHERE name = $1 "
             "ORDER BY version",
             {name})) {
        versions.push_back(
            {row.Text(0), static_cast<int>(row.Int(1)), row.Text(2), row.Text(3), row.Text(4)});
    }
    return versions;
}

bool SqlResultsStore::Holds(const std::string& uid) {
    return !m_connection->Query("SELECT 1 FROM tests WHERE uid = $1", {uid}).empty();
}

} // namespace kivo::results
