#pragma once

#include <istream>
#include <ostream>
#include <string>

namespace kivo::cli {

class CliSession;

// Runs a bench script line by line; the line forms are those of kScriptHelp. Stops at the first
// line that fails and returns false after saying why on errors.
bool RunScript(CliSession& session, std::istream& script, std::ostream& out, std::ostream& errors);

extern const char* const kScriptHelp;

} // namespace kivo::cli
