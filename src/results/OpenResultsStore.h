#pragma once

#include "ResultsLocation.h"
#include "ResultsStore.h"

#include <filesystem>
#include <memory>

namespace kivo::results {

// The store at location: an SQLite file, or a PostgreSQL database with its local spool (the
// default spool file unless one is given). Throws ResultsError when an SQLite file cannot be
// opened or a database's schema is newer than the program's; a PostgreSQL server that does not
// answer is not an error here (records then wait in the spool).
std::unique_ptr<ResultsStore> OpenResultsStore(const ResultsLocation& location,
                                               const std::filesystem::path& spoolFile = {});

} // namespace kivo::results
