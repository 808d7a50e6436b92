#pragma once

#include "SqlConnection.h"

namespace kivo::results {

// The schema version this program writes.
inline constexpr int kSchemaVersion = 1;

// Creates the results schema in a new database and brings an older one up to kSchemaVersion,
// each step in one transaction that also records it in the table schema_version. Stations that
// start together on one server take turns (an advisory lock). Refuses, with ResultsError, a
// database whose schema is newer than this program's.
void MigrateResultsSchema(SqlConnection& connection);

// The schema version of the database (0 for an empty one).
int SchemaVersionOf(SqlConnection& connection);

} // namespace kivo::results
