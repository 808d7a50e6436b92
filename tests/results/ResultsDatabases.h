#pragma once

#include "results/ResultsLocation.h"
#include "support/TempDir.h"

#include <string>

namespace kivo::test {

// The PostgreSQL server the test fixture "postgres" runs (scripts/postgres.sh): its address
// from KIVO_POSTGRES_URL, its password from the file PGPASSFILE names. Tests that need it fail
// when it is not there; they never skip.
std::string PostgresUrl();

// A database of its own on that server, made for one test and dropped after it.
class ScratchPostgresDatabase {
public:
    ScratchPostgresDatabase();
    ~ScratchPostgresDatabase();
    ScratchPostgresDatabase(const ScratchPostgresDatabase&) = delete;
    ScratchPostgresDatabase& operator=(const ScratchPostgresDatabase&) = delete;

    const std::string& Url() const { return m_url; }

private:
    std::string m_name;
    std::string m_url;
};

} // namespace kivo::test
