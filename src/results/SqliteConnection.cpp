#include "SqliteConnection.h"

#include <sqlite3.h>

#include <cmath>
#include <system_error>

namespace kivo::results {

SqliteConnection::SqliteConnection(const std::filesystem::path& file)
    : m_file(file) {
    std::error_code error;
    if (file.has_parent_path()) {
        // The error code is ignored here. A folder that cannot be made shows up as the open below
        // refusing.
        std::filesystem::create_directories(file.parent_path(), error);
    }
    // Opens or creates the single SQLite file that every statement here runs on, first making its
    // parent folders, then sets WAL journaling, full sync and enforced foreign keys. Each distinct
    // SQL text is prepared once and cached until the connection closes; each call resets, rebinds
    // and steps the cached statement. Parameters are bound by their $N names. Result cells are
    // copied into an SqlRow by SQLite's own column type, so integers, doubles and nulls arrive
    // typed and everything else arrives as text. Every error throws ResultsError with the file
    // name and SQLite's message.
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // On an error sqlite3_open_v2 can still return a handle, which carries the message and
        // must be closed. A null handle means allocation did not succeed.
        const std::string why = m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw ResultsError("The results database \"" + file.string() +
                           "\" could not be opened: " + why);
    }
    // A locked database is waited on for up to 5000 ms before a statement gives up as busy.
    sqlite3_busy_timeout(m_db, 5000);
    try {
        Query("PRAGMA journal_mode = WAL");
        Execute("PRAGMA synchronous = FULL");
        // SQLite enforces foreign keys only on connections that turn them on, so this runs on
        // every connection.
        Execute("PRAGMA foreign_keys = ON");
    } catch (...) {
        // The destructor does not run when the constructor throws, so the handle is closed here.
        sqlite3_close(m_db);
        throw;
    }
}

SqliteConnection::~SqliteConnection() {
    for (auto& [sql, statement] : m_statements) {
        // Statements are finalized before the close, because SQLite will not fully close a handle
        // while statements remain.
        sqlite3_finalize(statement);
    }
    sqlite3_close(m_db);
}

void SqliteConnection::Fail(std::string_view what) const {
    throw ResultsError("The results database \"" + m_file.string() + "\" refused " +
                       std::string(what) + ": " + sqlite3_errmsg(m_db));
}

sqlite3_stmt* SqliteConnection::Prepared(std::string_view sql) {
    const auto found = m_statements.find(sql);
    if (found != m_statements.end()) {
        // A cached statement is reset and its old bindings are cleared, so any parameter that Bind
        // skips reads as null instead of the previous call's value.
        sqlite3_reset(found->second);
        sqlite3_clear_bindings(found->second);
        return found->second;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
        Fail("a statement");
    }
    // The cache is keyed by the exact SQL text, so texts that differ in any character are separate
    // statements.
    m_statements.emplace(std::string(sql), statement);
    return statement;
}

void SqliteConnection::Bind(sqlite3_stmt* statement, const std::vector<SqlValue>& parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const std::string name = "$" + std::to_string(i + 1);
        // Looking up "$N" by name maps the caller's Nth value to wherever the statement uses it. A
        // value the statement never mentions is skipped.
        const int index = sqlite3_bind_parameter_index(statement, name.c_str());
        if (index == 0) {
            continue; // the statement does not use it
        }
        const SqlValue& v = parameters[i];
        int status = SQLITE_OK;
        if (const auto* n = std::get_if<std::int64_t>(&v)) {
            status = sqlite3_bind_int64(statement, index, *n);
        } else if (const auto* d = std::get_if<double>(&v)) {
            // NaN is stored as NULL, the counterpart of SqlRow::Double reading a null as NaN.
            status = std::isnan(*d) ? sqlite3_bind_null(statement, index)
                                    : sqlite3_bind_double(statement, index, *d);
        } else if (const auto* s = std::get_if<std::string>(&v)) {
            // SQLITE_TRANSIENT makes SQLite copy the text, so the string does not have to outlive
            // the statement.
            status = sqlite3_bind_text(statement, index, s->data(), static_cast<int>(s->size()),
                                       SQLITE_TRANSIENT);
        } else {
            status = sqlite3_bind_null(statement, index);
        }
        if (status != SQLITE_OK) {
            Fail("a value");
        }
    }
}

void SqliteConnection::Execute(std::string_view sql, const std::vector<SqlValue>& parameters) {
    QueryEach(sql, parameters, [](SqlRow&) {});
}

void SqliteConnection::QueryEach(std::string_view sql, const std::vector<SqlValue>& parameters,
                                 const std::function<void(SqlRow&)>& visit) {
    sqlite3_stmt* statement = Prepared(sql);
    Bind(statement, parameters);
    SqlRow row;
    for (;;) {
        const int status = sqlite3_step(statement);
        if (status == SQLITE_DONE) {
            break;
        }
        if (status != SQLITE_ROW) {
            // The statement is reset before the throw so that it does not stay mid-run between
            // calls.
            sqlite3_reset(statement);
            Fail("a statement");
        }
        const int columns = sqlite3_column_count(statement);
        row.cells.clear();
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                row.cells.emplace_back(
                    static_cast<std::int64_t>(sqlite3_column_int64(statement, c)));
                break;
            case SQLITE_FLOAT:
                row.cells.emplace_back(sqlite3_column_double(statement, c));
                break;
            case SQLITE_NULL:
                row.cells.emplace_back(nullptr);
                break;
            default:
                // Text and blob cells are copied here, because the pointer SQLite returns is valid
                // only until the next step.
                row.cells.emplace_back(
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                                static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
            }
        }
        visit(row);
    }
    // The reset leaves the cached statement ready for its next use.
    sqlite3_reset(statement);
}

} // namespace kivo::results
