#include "ResultsLocation.h"

#include "SqlConnection.h"

#include <cstdlib>

namespace kivo::results {
namespace {

constexpr const char* kPasswordAdvice =
    ": passwords are never written in addresses or settings. Put it in the PostgreSQL password "
    "file (~/.pgpass, or the file PGPASSFILE names), a service file (PGSERVICEFILE), or the "
    "environment (PGPASSWORD).";

bool HoldsPassword(const std::string& conninfo) {
    // The keyword form is caught anywhere in the text, including in a URI query such as
    // "?password=".
    if (conninfo.find("password=") != std::string::npos) {
        return true;
    }
    const std::size_t scheme = conninfo.find("://");
    if (scheme == std::string::npos) {
        return false;
    }
    const std::size_t authority = scheme + 3;
    const std::size_t end = conninfo.find_first_of("/?", authority);
    const std::string host =
        conninfo.substr(authority, end == std::string::npos ? std::string::npos : end - authority);
    // rfind splits at the last '@', so only what follows it counts as the host.
    const std::size_t at = host.rfind('@');
    return at != std::string::npos && host.substr(0, at).find(':') != std::string::npos;
}

} // namespace

ResultsLocation ParseResultsLocation(const std::string& text) {
    ResultsLocation location;
    location.text = text;
    if (text.empty()) {
        // The text is rewritten so that messages name the file actually used.
        location.file = DefaultResultsFile();
        location.text = "sqlite:" + location.file.string();
        return location;
    }
    if (text.starts_with("sqlite:")) {
        // substr(7) drops the seven characters of "sqlite:".
        location.file = text.substr(7);
        if (location.file.empty()) {
            throw ResultsError("The results address \"sqlite:\" names no file.");
        }
        return location;
    }
    if (text.starts_with("postgresql://") || text.starts_with("postgres://")) {
        if (HoldsPassword(text)) {
            throw ResultsError("The results address holds a password" +
                               std::string(kPasswordAdvice));
        }
        location.kind = ResultsLocation::Kind::Postgres;
        location.conninfo = text;
        return location;
    }
    throw ResultsError("Not a results address: \"" + text +
                       "\" (give sqlite:PATH or postgresql://HOST/DATABASE)");
}

std::filesystem::path ResultsDataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // Only absolute paths count; a relative or empty value falls through to the next choice.
    if (data != nullptr && data[0] == '/') {
        return std::filesystem::path(data) / "KIVO LA";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::filesystem::path(home) / ".local" / "share" / "KIVO LA";
    }
    throw ResultsError("Neither XDG_DATA_HOME nor HOME names a folder for the results database: "
                       "give one with --results sqlite:PATH.");
}

std::filesystem::path DefaultResultsFile() {
    return ResultsDataFolder() / "results.sqlite";
}

std::filesystem::path DefaultSpoolFile() {
    return ResultsDataFolder() / "spool.sqlite";
}

} // namespace kivo::results
