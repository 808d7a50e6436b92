/*
 * Runs SQL on a PostgreSQL server through libpq. Each parameter is sent as text or as NULL,
 * separately from the statement, and each result row reaches a visitor as text cells. The
 * constructor makes the connection. A failure that leaves the connection broken closes it and
 * throws ServerAway, and the next QueryEach connects again before running. Execute is QueryEach
 * with a visitor that ignores rows.
 */
#include "PostgresConnection.h"

#include <libpq-fe.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace kivo::results {
namespace {

std::string TextOf(const SqlValue& value) {
    if (const auto* n = std::get_if<std::int64_t>(&value)) {
        return std::to_string(*n);
    }
    if (const auto* d = std::get_if<double>(&value)) {
        char text[32];
        // Seventeen digits bring every double back exactly.
        std::snprintf(text, sizeof text, "%.17g", *d);
        return text;
    }
    return std::get<std::string>(value);
}

std::string FirstLine(const char* message) {
    // libpq may hand back a null message. Keeping only the text before the first newline reduces a
    // multi-line message to one line.
    std::string text = message != nullptr ? message : "";
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

} // namespace

PostgresConnection::PostgresConnection(std::string conninfo)
    : m_conninfo(std::move(conninfo)) {
    Connect();
}

PostgresConnection::~PostgresConnection() {
    Disconnect();
}

void PostgresConnection::Connect() {
    m_connection = PQconnectdb(m_conninfo.c_str());
    if (PQstatus(m_connection) != CONNECTION_OK) {
        const std::string why = FirstLine(PQerrorMessage(m_connection));
        // Frees the failed connection object and leaves the pointer null, so a later QueryEach
        // tries again.
        Disconnect();
        throw ServerAway("The results server could not be reached: " + why);
    }
    // Notices (such as "relation already exists, skipping") are not for the user.
    PQsetNoticeProcessor(
        m_connection, [](void*, const char*) {}, nullptr);
}

void PostgresConnection::Disconnect() {
    PQfinish(m_connection);
    m_connection = nullptr;
}

void PostgresConnection::Execute(std::string_view sql, const std::vector<SqlValue>& parameters) {
    QueryEach(sql, parameters, [](SqlRow&) {});
}

void PostgresConnection::QueryEach(std::string_view sql, const std::vector<SqlValue>& parameters,
                                   const std::function<void(SqlRow&)>& visit) {
    // This reconnects after an earlier ServerAway; Connect can throw ServerAway again.
    if (m_connection == nullptr) {
        Connect();
    }
    std::vector<std::string> texts;
    std::vector<const char*> values;
    // reserve stops texts from reallocating while values holds pointers into its strings; without
    // it, later push_backs could leave those pointers dangling.
    texts.reserve(parameters.size());
    for (const SqlValue& p : parameters) {
        // A NaN double is sent as SQL NULL, the same as an explicit nullptr.
        const bool null = std::holds_alternative<std::nullptr_t>(p) ||
                          (std::holds_alternative<double>(p) && std::isnan(std::get<double>(p)));
        texts.push_back(null ? std::string() : TextOf(p));
        values.push_back(null ? nullptr : texts.back().c_str());
    }
    const std::string statement(sql);
    // Null parameter types let the server infer each type from the statement, and the final 0 asks
    // for results in text form.
    std::unique_ptr<PGresult, decltype(&PQclear)> result(
        PQexecParams(m_connection, statement.c_str(), static_cast<int>(values.size()), nullptr,
                     values.data(), nullptr, nullptr, 0),
        &PQclear);
    // A null result is treated as a fatal error, and its message is then taken from the
    // connection.
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const std::string why =
            FirstLine(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(m_connection));
        // The connection status separates a lost server, which is worth retrying through the
        // spool, from a statement the server rejected.
        if (PQstatus(m_connection) != CONNECTION_OK) {
            Disconnect();
            throw ServerAway("The results server went away: " + why);
        }
        throw ResultsError("The results server refused a statement: " + why);
    }
    const int count = PQntuples(result.get());
    const int columns = PQnfields(result.get());
    // One row object is reused for every row, so a visitor must copy any cells it wants to keep
    // after it returns.
    SqlRow row;
    for (int r = 0; r < count; ++r) {
        row.cells.clear();
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result.get(), r, c)) {
                row.cells.emplace_back(nullptr);
            } else {
                row.cells.emplace_back(
                    std::string(PQgetvalue(result.get(), r, c),
                                static_cast<std::size_t>(PQgetlength(result.get(), r, c))));
            }
        }
        visit(row);
    }
}

} // namespace kivo::results
