#pragma once

#include "SqlConnection.h"

#include <string>

struct pg_conn;

namespace kivo::results {

// A connection to a PostgreSQL server through libpq, by a connection URI or keyword string as
// libpq reads them (so its password file, service file and environment apply). Parameters go
// as text beside the statement (PQexecParams), never into it. A connection that cannot be made
// or breaks throws ServerAway; the next call then connects again.
class PostgresConnection final : public SqlConnection {
public:
    // Connects at once; throws ServerAway when the server does not answer.
    explicit PostgresConnection(std::string conninfo);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    SqlDialect Dialect() const override { return SqlDialect::Postgres; }
    void Execute(std::string_view sql, const std::vector<SqlValue>& parameters = {}) override;
    void QueryEach(std::string_view sql, const std::vector<SqlValue>& parameters,
                   const std::function<void(SqlRow&)>& visit) override;

private:
    void Connect();
    void Disconnect();

    std::string m_conninfo;
    pg_conn* m_connection = nullptr;
};

} // namespace kivo::results
