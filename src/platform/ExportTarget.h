#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

class UiHost;

// The kinds of file the exports write; each knows its own earlier files by their first bytes.
enum class ExportKind {
    ImpedanceText, // an impedance curve as KIVO text, ".zma" or CLIO text
    SymmetryText,  // the Symmetry test's report
    Pdf,
    Png,
    Svg,
    ResultsCsv, // production records, one row per test
};

// Whether an export of kind may be written to path. An export replaces only a file of its own
// kind: a name of the program's own stored files (ending in .laz, .dvr, .ini or .cal, in any
// case) is refused outright, and so is an existing folder, pipe or device; an existing file of
// kind, or an empty one, may be replaced; any other existing file only when the user agrees to
// ui.ConfirmReplace (the desktop program asks, the command line agrees only with --force).
// Returns the refusal, for the user; nothing when the export may go ahead. A link is judged by
// the file it points to, which is what a save replaces.
std::optional<std::string> ExportRefusal(const std::filesystem::path& path, ExportKind kind,
                                         UiHost& ui);

// ExportRefusal, then WriteFileAtomically. Throws ArchiveException, a refusal included.
void WriteExportFile(const std::filesystem::path& path, std::string_view content, ExportKind kind,
                     UiHost& ui);

// Whether head, the first bytes of a file, starts a file of kind as the exports write them.
bool StartsExportOfKind(std::string_view head, ExportKind kind);

} // namespace kivo
