/*
 * Opens the results store that a parsed location names: an SQLite file store used directly, or
 * otherwise a PostgreSQL store that keeps waiting records in a local spool file.
 */
#include "OpenResultsStore.h"

#include "SpooledResultsStore.h"
#include "SqlResultsStore.h"
#include "SqliteConnection.h"

namespace kivo::results {

std::unique_ptr<ResultsStore> OpenResultsStore(const ResultsLocation& location,
                                               const std::filesystem::path& spoolFile) {
    if (location.kind == ResultsLocation::Kind::Sqlite) {
        return std::make_unique<SqlResultsStore>(std::make_unique<SqliteConnection>(location.file),
                                                 location.text);
    }
    // An empty spoolFile means the default spool path, which throws ResultsError when no data
    // folder can be found.
    return std::make_unique<SpooledResultsStore>(
        location.conninfo, location.text, spoolFile.empty() ? DefaultSpoolFile() : spoolFile);
}

} // namespace kivo::results
