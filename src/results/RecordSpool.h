#pragma once

#include "ResultsStore.h"
#include "SqliteConnection.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace kivo::results {

// Records waiting for a server that did not answer, in a local SQLite file, oldest first. Each
// leaves the spool only once the server holds it.
class RecordSpool {
public:
    explicit RecordSpool(const std::filesystem::path& file);

    struct Waiting {
        std::int64_t sequence = 0;
        production::UnitRecord record;
        PlanVersion plan;
    };

    void Add(const production::UnitRecord& record, const PlanVersion& plan);
    std::optional<Waiting> Oldest();
    void Remove(std::int64_t sequence);
    int Count();
    // Waiting tests of serial by the plan named.
    int CountOf(const std::string& serial, const std::string& plan);

private:
    SqliteConnection m_connection;
};

} // namespace kivo::results
