#pragma once

#include "platform/ExportTarget.h"

#include <string>

namespace kivo::cli {

class CliSession;

// Whether an export of kind may be written by that name, asked before anything is measured or
// read; says why not on standard error. An empty name is usable (nothing is written).
bool UsableExportName(CliSession& session, const std::string& path, ExportKind kind);
// Whether a report (a PDF file) can be written by that name; says why not.
bool UsableReportName(CliSession& session, const std::string& path);

} // namespace kivo::cli
