#pragma once

#include <string>
#include <vector>

namespace kivo::cli {

class CliSession;

// "results stats|export|report|golden|plans|waiting ...": reads the results database (--results
// URL, else the setting Production/Results, else the default SQLite file). Returns the exit
// status: 0, 1 when the database or a file failed, 2 for a usage error.
int Results(CliSession& session, std::vector<std::string> args);

} // namespace kivo::cli
