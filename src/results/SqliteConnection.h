#pragma once

#include "SqlConnection.h"

#include <filesystem>
#include <map>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace kivo::results {

// An SQLite database file, created when missing (with its folder), in write-ahead-log mode with
// full synchronisation, so that a committed record survives a crash of the program or the
// machine. Another process writing waits up to five seconds. Statements are prepared once and
// kept.
class SqliteConnection final : public SqlConnection {
public:
    explicit SqliteConnection(const std::filesystem::path& file);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    SqlDialect Dialect() const override { return SqlDialect::Sqlite; }
    void Execute(std::string_view sql, const std::vector<SqlValue>& parameters = {}) override;
    void QueryEach(std::string_view sql, const std::vector<SqlValue>& parameters,
                   const std::function<void(SqlRow&)>& visit) override;

private:
    sqlite3_stmt* Prepared(std::string_view sql);
    void Bind(sqlite3_stmt* statement, const std::vector<SqlValue>& parameters);
    [[noreturn]] void Fail(std::string_view what) const;

    std::filesystem::path m_file;
    sqlite3* m_db = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> m_statements;
};

} // namespace kivo::results
