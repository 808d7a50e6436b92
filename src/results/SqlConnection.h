#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kivo::results {

// A database could not do what was asked; the message says what and why.
class ResultsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The server could not be reached, or the connection broke: what was asked may be tried again
// later.
class ServerAway : public ResultsError {
public:
    using ResultsError::ResultsError;
};

// A value bound to a statement or read from a row. PostgreSQL rows arrive as text, SQLite rows
// typed; the accessors convert either way.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

struct SqlRow {
    std::vector<SqlValue> cells;

    bool IsNull(std::size_t i) const { return std::holds_alternative<std::nullptr_t>(cells[i]); }
    std::int64_t Int(std::size_t i) const;
    // NaN for null.
    double Double(std::size_t i) const;
    std::string Text(std::size_t i) const;
    // The text of cell i, taken out of the row (which is then done with it).
    std::string TakeText(std::size_t i);
};

enum class SqlDialect { Sqlite, Postgres };

// One connection to a database. Statements use $1, $2, ... for their parameters, which are always
// bound, never written into the text. Every call throws ResultsError (ServerAway where the server
// is gone). One thread at a time.
class SqlConnection {
public:
    virtual ~SqlConnection() = default;

    virtual SqlDialect Dialect() const = 0;
    virtual void Execute(std::string_view sql, const std::vector<SqlValue>& parameters = {}) = 0;
    // Hands each row of the result to visit in turn (the row is reused between calls and its
    // texts may be taken), so that large results are not held twice.
    virtual void QueryEach(std::string_view sql, const std::vector<SqlValue>& parameters,
                           const std::function<void(SqlRow&)>& visit) = 0;
    // The whole result.
    std::vector<SqlRow> Query(std::string_view sql, const std::vector<SqlValue>& parameters = {});
};

// BEGIN now, ROLLBACK at the end of the scope unless committed.
class Transaction {
public:
    explicit Transaction(SqlConnection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();

private:
    SqlConnection& m_connection;
    bool m_done = false;
};

} // namespace kivo::results
