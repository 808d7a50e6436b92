/*
 * Keeps records that could not yet reach the results server in a local SQLite table, each stored
 * with the plan version it was tested by. Add stores the record and plan as JSON text beside the
 * columns that the counts filter on. Oldest reads the row with the lowest sequence, and Remove
 * deletes a row by that sequence. A caller therefore drains the spool by calling Oldest and Remove
 * in turn.
 */
#include "RecordSpool.h"

#include "production/UnitRecordJson.h"

#include <nlohmann/json.hpp>

namespace kivo::results {
namespace {

// Plain json sorts keys on output; PlanFrom reads by key, so the order does not matter.
std::string PlanJson(const PlanVersion& plan) {
    return nlohmann::json{{"name", plan.name},
                          {"version", plan.version},
                          {"content", plan.content},
                          {"changedBy", plan.changedBy},
                          {"changedUtc", plan.changedUtc}}
        .dump();
}

PlanVersion PlanFrom(const std::string& text) {
    try {
        const nlohmann::json o = nlohmann::json::parse(text);
        return {o.at("name").get<std::string>(), o.at("version").get<int>(),
                o.at("content").get<std::string>(), o.at("changedBy").get<std::string>(),
                o.at("changedUtc").get<std::string>()};
    } catch (const nlohmann::json::exception& error) {
        // Malformed text, missing keys and wrong types all surface as ResultsError.
        throw ResultsError(std::string("A waiting record's plan could not be read: ") +
                           error.what());
    }
}

} // namespace

RecordSpool::RecordSpool(const std::filesystem::path& file)
    : m_connection(file) {
    // A sequence declared INTEGER PRIMARY KEY is SQLite's row id, assigned on insert in increasing
    // order, which gives the oldest-first order Oldest relies on.
    m_connection.Execute("CREATE TABLE IF NOT EXISTS spool (sequence INTEGER PRIMARY KEY, uid "
                         "TEXT NOT NULL UNIQUE, serial TEXT NOT NULL, plan_name TEXT NOT NULL, "
                         "kind TEXT NOT NULL, plan TEXT NOT NULL, record TEXT NOT NULL)");
}

void RecordSpool::Add(const production::UnitRecord& record, const PlanVersion& plan) {
    // Adding the same uid twice keeps only the first copy, so repeating an Add does not duplicate
    // a record.
    m_connection.Execute("INSERT INTO spool (uid, serial, plan_name, kind, plan, record) VALUES "
                         "($1, $2, $3, $4, $5, $6) ON CONFLICT (uid) DO NOTHING",
                         {record.uid, record.serial, record.planName,
                          production::KindName(record.kind), PlanJson(plan),
                          production::UnitRecordJson(record)});
}

std::optional<RecordSpool::Waiting> RecordSpool::Oldest() {
    const std::vector<SqlRow> rows =
        m_connection.Query("SELECT sequence, plan, record FROM spool ORDER BY sequence LIMIT 1");
    if (rows.empty()) {
        return std::nullopt;
    }
    // Column indexes follow the SELECT list: 0 is sequence, 1 is plan and 2 is record. An
    // unreadable record throws RecordFormatError.
    return Waiting{rows[0].Int(0), production::ParseUnitRecord(rows[0].Text(2)),
                   PlanFrom(rows[0].Text(1))};
}

void RecordSpool::Remove(std::int64_t sequence) {
    m_connection.Execute("DELETE FROM spool WHERE sequence = $1", {sequence});
}

int RecordSpool::Count() {
    // COUNT(*) always returns one row, so at(0) finds it even when the spool is empty.
    return static_cast<int>(m_connection.Query("SELECT COUNT(*) FROM spool").at(0).Int(0));
}

int RecordSpool::CountOf(const std::string& serial, const std::string& plan) {
    // Only rows whose kind column is 'unit' are counted, so waiting station checks are left out.
    return static_cast<int>(
        m_connection
            .Query("SELECT COUNT(*) FROM spool WHERE serial = $1 AND plan_name = $2 AND kind = "
                   "'unit'",
                   {serial, plan})
            .at(0)
            .Int(0));
}

} // namespace kivo::results
