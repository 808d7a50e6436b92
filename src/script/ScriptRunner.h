#pragma once

#include <istream>
#include <ostream>
#include <string>

namespace kivo::script {

class ScriptSession;

enum class ScriptOutcome {
    Finished, // every line ran
    Quit,     // a "quit" line ended the script; the program is to close
    Failed,   // a line failed; the error output says which and why
};

// Runs a bench script line by line; the line forms are those of kScriptHelp. Stops at the first
// line that fails, after saying why on errors, or at a "quit" line.
ScriptOutcome RunScript(ScriptSession& session, std::istream& script, std::ostream& out,
                        std::ostream& errors);

// Whether the script holds a "quit" line: it is meant to run unattended.
bool HasQuitLine(std::istream& script);

extern const char* const kScriptHelp;

} // namespace kivo::script
