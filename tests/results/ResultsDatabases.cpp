#include "ResultsDatabases.h"

#include "results/PostgresConnection.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>

namespace kivo::test {
namespace {

constexpr const char* kServerDatabase = "/kivo_results?";

std::string WithDatabase(const std::string& url, const std::string& name) {
    const std::size_t at = url.find(kServerDatabase);
    if (at == std::string::npos) {
        throw std::runtime_error("KIVO_POSTGRES_URL does not name the database kivo_results");
    }
    return url.substr(0, at) + "/" + name + "?" +
           url.substr(at + std::string(kServerDatabase).size());
}

} // namespace

std::string PostgresUrl() {
    const char* url = std::getenv("KIVO_POSTGRES_URL");
    if (url == nullptr || url[0] == '\0') {
        throw std::runtime_error(
            "KIVO_POSTGRES_URL is not set: run these tests through ctest, "
            "whose fixture starts the PostgreSQL server (scripts/postgres.sh)");
    }
    return url;
}

ScratchPostgresDatabase::ScratchPostgresDatabase() {
    static std::atomic<int> count{0};
    m_name = "kivo_test_" + std::to_string(getpid()) + "_" + std::to_string(count++);
    results::PostgresConnection server(PostgresUrl());
    // The name is the test's own, made of letters, digits and underscores.
    server.Execute("DROP DATABASE IF EXISTS " + m_name);
    server.Execute("CREATE DATABASE " + m_name);
    m_url = WithDatabase(PostgresUrl(), m_name);
}

ScratchPostgresDatabase::~ScratchPostgresDatabase() {
    try {
        results::PostgresConnection server(PostgresUrl());
        server.Execute("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
    } catch (const std::exception&) {
        // A server stopped by the test is cleaned up with its folder.
    }
}

} // namespace kivo::test
