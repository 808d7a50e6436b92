#pragma once

#include "platform/Archive.h"

#include <ostream>
#include <string>

namespace kivo::script {

class ScriptSession;

enum class ScriptOutcome {
    Finished, // every line ran
    Quit,     // a "quit" line ended the script; the program is to close
    Failed,   // a line failed; the error output says which and why
};

// Runs a bench script as it is read, line by line (ScriptReader); the line forms are those of
// kScriptHelp. Stops at the first line that fails, after saying why on errors, at a script that
// cannot be read on (a line too long, binary data, a read error: Failed too), or at a "quit"
// line.
ScriptOutcome RunScript(ScriptSession& session, ByteSource& script, std::ostream& out,
                        std::ostream& errors);

// Whether the script holds a "quit" line: it is meant to run unattended. A script that cannot be
// read whole holds none as far as this says.
bool HasQuitLine(ByteSource& script);

extern const char* const kScriptHelp;

} // namespace kivo::script
