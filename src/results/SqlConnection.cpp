/*
 * Gives SQL rows typed accessors that accept either PostgreSQL's text cells or SQLite's typed
 * ones. It builds whole results on top of the streaming QueryEach, and wraps BEGIN, COMMIT and
 * ROLLBACK in a scoped Transaction.
 */
#include "SqlConnection.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kivo::results {

std::int64_t SqlRow::Int(std::size_t i) const {
    const SqlValue& v = cells[i];
    if (const auto* n = std::get_if<std::int64_t>(&v)) {
        return *n;
    }
    if (const auto* d = std::get_if<double>(&v)) {
        // A double is cut toward zero, so 2.9 gives 2.
        return static_cast<std::int64_t>(*d);
    }
    if (const auto* s = std::get_if<std::string>(&v)) {
        std::int64_t n = 0;
        // Text that does not start with a number leaves n at 0.
        std::from_chars(s->data(), s->data() + s->size(), n);
        return n;
    }
    return 0;
}

double SqlRow::Double(std::size_t i) const {
    const SqlValue& v = cells[i];
    if (const auto* d = std::get_if<double>(&v)) {
        return *d;
    }
    if (const auto* n = std::get_if<std::int64_t>(&v)) {
        return static_cast<double>(*n);
    }
    if (const auto* s = std::get_if<std::string>(&v)) {
        // PostgreSQL writes NaN and the infinities in words, which strtod reads.
        return std::strtod(s->c_str(), nullptr);
    }
    return NAN;
}

std::string SqlRow::Text(std::size_t i) const {
    const SqlValue& v = cells[i];
    if (const auto* s = std::get_if<std::string>(&v)) {
        return *s;
    }
    if (const auto* n = std::get_if<std::int64_t>(&v)) {
        return std::to_string(*n);
    }
    // Null and double cells give empty text.
    return {};
}

std::vector<SqlRow> SqlConnection::Query(std::string_view sql,
                                         const std::vector<SqlValue>& parameters) {
    std::vector<SqlRow> rows;
    // The row is moved out because QueryEach reuses the same row for the next one.
    QueryEach(sql, parameters, [&rows](SqlRow& row) { rows.push_back(std::move(row)); });
    return rows;
}

std::string SqlRow::TakeText(std::size_t i) {
    if (auto* s = std::get_if<std::string>(&cells[i])) {
        return std::move(*s);
    }
    // A cell that is not text falls back to Text's conversion.
    return Text(i);
}

Transaction::Transaction(SqlConnection& connection)
    : m_connection(connection) {
    // SQLite takes the write lock at once, so that two writers queue rather than fail.
    m_connection.Execute(m_connection.Dialect() == SqlDialect::Sqlite ? "BEGIN IMMEDIATE"
                                                                      : "BEGIN");
}

Transaction::~Transaction() {
    if (m_done) {
        return;
    }
    try {
        // A destructor must not throw, so a ResultsError from ROLLBACK is swallowed.
        m_connection.Execute("ROLLBACK");
    } catch (const ResultsError&) {
        // A connection that broke has rolled back by itself.
    }
}

void Transaction::Commit() {
    m_connection.Execute("COMMIT");
    // This is set only after COMMIT returns, so a COMMIT that throws still leaves the destructor
    // to roll back.
    m_done = true;
}

} // namespace kivo::results
