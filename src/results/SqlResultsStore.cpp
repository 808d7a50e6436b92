/*
 * Stores production records, their parameters and the plan versions behind them in the tables
 * tests, test_parameters and plans, all through one SqlConnection whose schema the constructor
 * migrates first. Each write runs in a Transaction. Append stores the plan, then inserts the test
 * row and, only when that row is new, its parameter rows. Records reads with two streaming
 * queries, first the matching tests and then the parameters in their id range, and joins the two
 * in memory. Curves are stored as JSON arrays of triples.
 */
#include "SqlResultsStore.h"

#include "ResultsSchema.h"
#include "production/UnitRecordJson.h"
#include "production/UtcTime.h"

#include <nlohmann/json.hpp>

namespace kivo::results {
namespace {

using production::RecordKind;
using production::UnitRecord;

// An empty plan, station or lot matches every row. $2 is the since bound, and when no start is
// given it is empty text, which every time text compares at or above.
constexpr const char* kFilter =
    " WHERE ($1 = '' OR t.plan_name = $1) AND t.tested_utc >= $2 AND ($3 = '' OR t.station = $3)"
    " AND ($4 = '' OR t.lot = $4)";

std::string CurveJson(const std::vector<production::CurvePoint>& curve) {
    nlohmann::json array = nlohmann::json::array();
    for (const production::CurvePoint& p : curve) {
        // Each point becomes an array of [frequency, ohms, phase].
        array.push_back({p.frequencyHz, p.ohms, p.phaseDegrees});
    }
    return array.dump();
}

std::vector<production::CurvePoint> CurveFrom(const std::string& text) {
    std::vector<production::CurvePoint> curve;
    // The parse runs without exceptions, so text that is not a JSON array gives an empty curve. A
    // point that lacks one of its three numbers still throws from at().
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
    // Every accepted form is rewritten by FormatUtc before it is bound.
    return production::FormatUtc(*time);
}

// Column indexes follow the SELECT in Records: 0 is the id, which the caller reads, and 16 to 19
// exist only when detail was selected. Texts are taken out of the row because the row is not read
// again.
UnitRecord RecordFrom(SqlRow& row, bool withDetail) {
    UnitRecord r;
    r.uid = row.TakeText(1);
    // Any kind other than "check" reads as a unit.
    r.kind = row.TakeText(2) == "check" ? RecordKind::StationCheck : RecordKind::Unit;
    r.serial = row.TakeText(3);
    r.retest = static_cast<int>(row.Int(4));
    r.testedUtc = row.TakeText(5);
    r.station = row.TakeText(6);
    r.operatorName = row.TakeText(7);
    r.lot = row.TakeText(8);
    r.planName = row.TakeText(9);
    r.planVersion = static_cast<int>(row.Int(10));
    r.passed = row.TakeText(11) == "pass";
    r.marginal = row.Int(12) != 0;
    const std::string reasons = row.TakeText(13);
    // Most tests pass: their empty list needs no parser.
    if (reasons != "[]") {
        r.reasons = production::ParseReasons(reasons);
    }
    r.programVersion = row.TakeText(14);
    r.cycleSeconds = row.Double(15);
    if (withDetail) {
        r.report = row.TakeText(16);
        r.quality = row.TakeText(17);
        r.calibration = row.TakeText(18);
        r.curve = CurveFrom(row.TakeText(19));
    }
    return r;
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
    // When this name and version are already stored, identical content does nothing and other
    // content is refused, so a stored version's content never changes.
    if (!stored.empty()) {
        if (stored[0].Text(0) != plan.content) {
            throw ResultsError("The plan \"" + plan.name + "\" version " +
                               std::to_string(plan.version) +
                               " is stored with other limits or steps: a changed plan needs a "
                               "new version.");
        }
        return;
    }
    // stored_utc is the time of the insert, to the millisecond, and is kept apart from changedUtc,
    // which the plan supplies.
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
    // COUNT returns exactly one row. Station checks are left out, and tests by every version of
    // the plan are counted.
    return static_cast<int>(rows.at(0).Int(0));
}

std::optional<production::LastStationCheck> SqlResultsStore::LastCheck(const std::string& station,
                                                                       const std::string& plan) {
    // This takes the newest check. The id settles ties between checks with the same time, so the
    // later insert wins.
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
    // An unreadable time gives a default UtcTime instead of an error, and the count below still
    // uses the stored text.
    last.at = production::ParseUtc(at).value_or(production::UtcTime{});
    // This counts units by the plan at this station strictly after the check, so a check followed
    // by 3 units gives 3.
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
            // With two parameters, values holds 0 and then 6 entries before each tuple, so the
            // text becomes "($1, $2, $3, $4, $5, $6), ($7, $8, $9, $10, $11, $12)" and the 12
            // values follow in the same order.
            sql += "$" + std::to_string(n + i) + (i < 6 ? ", " : ")");
        }
        // A parameter without a limit stores null for both bounds.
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
    // RETURNING yields no row when the uid was already stored, so the parameters of a record sent
    // again are not inserted a second time.
    if (!inserted.empty()) {
        InsertParameters(inserted[0].Int(0), r);
    }
    transaction.Commit();
    // The record was stored directly, so nothing was spooled and nothing is waiting.
    return {};
}

std::vector<UnitRecord> SqlResultsStore::Records(const RecordQuery& query) {
    // SinceBound throws for an unreadable date before any query runs.
    const std::vector<SqlValue> filter = {query.plan, SinceBound(query.since), query.station,
                                          query.lot};
    const std::string columns =
        query.withDetail ? ", t.report, t.quality, t.calibration, t.curve" : "";
    std::vector<UnitRecord> records;
    std::vector<std::pair<std::int64_t, std::size_t>> ids; // id, index in records
    std::int64_t lowest = 0;
    // highest starts below lowest, so an empty result gives an empty byId and the parameter query
    // for BETWEEN 0 AND -1 returns nothing.
    std::int64_t highest = -1;
    m_connection->QueryEach(
        "SELECT t.id, t.uid, t.kind, t.serial, t.retest, t.tested_utc, t.station, t.operator, "
        "t.lot, t.plan_name, t.plan_version, t.verdict, t.marginal, t.reasons, t.program_version, "
        "t.cycle_seconds" +
            columns + " FROM tests t" + kFilter + " ORDER BY t.tested_utc, t.id",
        filter, [&](SqlRow& row) {
            const std::int64_t id = row.Int(0);
            // The first row sets lowest. Ids need not rise in the order tested, so both ends of
            // the range are tracked.
            lowest = records.empty() ? id : std::min(lowest, id);
            highest = std::max(highest, id);
            ids.emplace_back(id, records.size());
            records.push_back(RecordFrom(row, query.withDetail));
        });
    // Where each id's record is, by the id's place in the range: a look-up per parameter row.
    std::vector<std::size_t> byId(static_cast<std::size_t>(highest - lowest + 1), records.size());
    for (const auto& [id, index] : ids) {
        // Ids 7, 9 and 10 give lowest 7 and four slots. Slot 1, for id 8, is a test the filter
        // left out, and it keeps records.size(), which marks it absent.
        byId[static_cast<std::size_t>(id - lowest)] = index;
    }
    // The parameters of the tests' id range, in key order; those of tests left out by the filter
    // are passed over.
    m_connection->QueryEach(
        "SELECT test_id, name, value, uncertainty, limit_min, limit_max FROM test_parameters "
        "WHERE test_id BETWEEN $1 AND $2 ORDER BY test_id, name",
        {lowest, highest}, [&](SqlRow& row) {
            const std::size_t index = byId[static_cast<std::size_t>(row.Int(0) - lowest)];
            // The row belongs to a test the filter left out.
            if (index == records.size()) {
                return;
            }
            production::RecordedParameter p{row.Double(2), row.Double(3), std::nullopt};
            // A limit is kept only when both bounds are stored, matching InsertParameters, which
            // writes both or neither.
            if (!row.IsNull(4) && !row.IsNull(5)) {
                p.limit = production::Limit{row.Double(4), row.Double(5)};
            }
            auto& parameters = records[index].parameters;
            // Rows arrive ordered by name within each test, so each one is hinted at the end of
            // the map.
            parameters.emplace_hint(parameters.end(), row.TakeText(1), p);
        });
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

std::vector<std::string> SqlResultsStore::PlanNames() {
    std::vector<std::string> names;
    for (const SqlRow& row :
         m_connection->Query("SELECT DISTINCT name FROM plans ORDER BY name", {})) {
        names.push_back(row.Text(0));
    }
    return names;
}

bool SqlResultsStore::Holds(const std::string& uid) {
    return !m_connection->Query("SELECT 1 FROM tests WHERE uid = $1", {uid}).empty();
}

} // namespace kivo::results
