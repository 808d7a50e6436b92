/*
 * Checks output file names before any work starts and prints each refusal on standard error with
 * the program's prefix.
 */
#include "OutputNames.h"

#include "CliSession.h"
#include "app/ReportExport.h"

#include <iostream>

namespace kivo::cli {

bool UsableExportName(CliSession& session, const std::string& path, ExportKind kind) {
    if (path.empty()) {
        return true;
    }
    if (const std::optional<std::string> refusal = ExportRefusal(path, kind, session.Ui())) {
        std::cerr << "kivo-la-cli: " << *refusal << '\n';
        return false;
    }
    return true;
}

bool UsableReportName(CliSession& session, const std::string& path) {
    if (!CliGraphics::Available()) {
        std::cerr << "kivo-la-cli: " << CliGraphics::kUnavailable << '\n';
        return false;
    }
    // Without Qt no name is tried; the PDF extension is checked before the general export check
    // with kind Pdf.
    if (!IsPdfFileName(path)) {
        std::cerr << "kivo-la-cli: " << NotAPdfName(path) << '\n';
        return false;
    }
    return UsableExportName(session, path, ExportKind::Pdf);
}

} // namespace kivo::cli
