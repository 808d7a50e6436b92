#pragma once

#include <filesystem>
#include <string>

namespace kivo::results {

// Where results go, as "--results URL" or the setting Production/Results names it:
//   (empty)                  the default SQLite file
//   sqlite:PATH              an SQLite file
//   postgresql://HOST/DB     a PostgreSQL database, by any URI or "key=value" string libpq reads
//                            (postgres:// too; postgresql:///DB?host=/run/socket for a socket)
// A PostgreSQL address that holds a password is refused: libpq takes it from its password file
// (~/.pgpass or PGPASSFILE), its service file (PGSERVICEFILE) or the environment (PGPASSWORD).
struct ResultsLocation {
    enum class Kind { Sqlite, Postgres } kind = Kind::Sqlite;
    std::filesystem::path file; // SQLite
    std::string conninfo;       // PostgreSQL
    // As the user named it, for messages.
    std::string text;
};

// Throws ResultsError for an address of another kind or one that holds a password.
ResultsLocation ParseResultsLocation(const std::string& text);

// The folder of the default results file and of the spool: $XDG_DATA_HOME/KIVO LA, or
// ~/.local/share/KIVO LA; throws ResultsError when neither variable names a folder.
std::filesystem::path ResultsDataFolder();
// results.sqlite in it.
std::filesystem::path DefaultResultsFile();
// spool.sqlite in it: the records waiting for a PostgreSQL server.
std::filesystem::path DefaultSpoolFile();

} // namespace kivo::results
