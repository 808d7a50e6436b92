/*
 * Decides whether an export may overwrite what lies at a path, and then writes it. ExportRefusal
 * checks in a fixed order: a stored-file extension on the name or on its link target, then whether
 * anything exists, its kind, its size, and last its first bytes read through FileSource and
 * matched by StartsExportOfKind. Only an existing file of another kind reaches the user's
 * confirmation. WriteExportFile turns any refusal into an ArchiveException before writing
 * atomically.
 */
#include "ExportTarget.h"

#include "FileIo.h"
#include "UiHost.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <sys/stat.h>

namespace kivo {
namespace {

// Enough to recognise every kind: their marks stand in the first line or two.
constexpr std::size_t kHeadLength = 4096;

struct StoredFileName {
    std::string_view extension;
    std::string_view what;
};
// Extensions are compared with the lowercased one, so "Setup.INI" is refused like "setup.ini".
constexpr std::array<StoredFileName, 4> kStoredFiles{{
    {".laz", "project"},
    {".dvr", "driver file"},
    {".ini", "settings file"},
    {".cal", "calibration file"},
}};

// The phrase completes a refusal sentence such as "... exists and is not a PDF file".
std::string_view KindName(ExportKind kind) {
    switch (kind) {
    case ExportKind::ImpedanceText:
        return "an impedance data export";
    case ExportKind::SymmetryText:
        return "a Symmetry data export";
    case ExportKind::Pdf:
        return "a PDF file";
    case ExportKind::Png:
        return "a PNG image";
    case ExportKind::Svg:
        return "an SVG image";
    case ExportKind::ResultsCsv:
        return "a results export";
    }
    return {};
}

std::string LowerCaseExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// '\r' counts as blank, so a line ended by CRLF still matches.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// A data line of a ".zma" export, which has no header: three numbers and nothing else.
bool FirstLineIsThreeNumbers(std::string_view head) {
    // Only the first line is looked at. from_chars skips no blanks of its own, so each number's
    // leading blanks are dropped first: "20 5.8 -12.3" passes, while "20 5.8" or "20 5.8 -12.3 x"
    // fails.
    std::string_view line = head.substr(0, head.find('\n'));
    for (int number = 0; number < 3; ++number) {
        while (!line.empty() && IsBlank(line.front())) {
            line.remove_prefix(1);
        }
        double value = 0.0;
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        if (error != std::errc() || end == line.data()) {
            return false;
        }
        line.remove_prefix(static_cast<std::size_t>(end - line.data()));
    }
    return std::all_of(line.begin(), line.end(), IsBlank);
}

std::string Quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

// Why path names one of the program's stored files; nothing when it does not.
std::optional<std::string> StoredFileProblem(const std::filesystem::path& path,
                                             const std::filesystem::path& named) {
    // path is what the message names; named is the path whose extension is judged, either path
    // itself or its link's target.
    const std::string extension = LowerCaseExtension(named);
    for (const StoredFileName& stored : kStoredFiles) {
        if (extension == stored.extension) {
            return "An export is never written to " + Quoted(path) + ": a name ending in " +
                   std::string(stored.extension) + " is a " + std::string(stored.what) +
                   "'s. Nothing was written.";
        }
    }
    return std::nullopt;
}

} // namespace

bool StartsExportOfKind(std::string_view head, ExportKind kind) {
    switch (kind) {
    case ExportKind::ImpedanceText:
        // The KIVO and the CLIO header both start so.
        return head.starts_with("* This data was exported from") || FirstLineIsThreeNumbers(head);
    case ExportKind::SymmetryText:
        return head.starts_with("Loudspeaker Symmetry measurements by KIVO LA");
    case ExportKind::Pdf:
        return head.starts_with("%PDF-");
    case ExportKind::Png:
        return head.starts_with("\x89PNG\r\n\x1a\n");
    case ExportKind::Svg:
        // An XML prolog alone is not enough: "<svg" must also appear within the head that was
        // read.
        return (head.starts_with("<?xml") || head.starts_with("<svg")) &&
               head.find("<svg") != std::string_view::npos;
    case ExportKind::ResultsCsv:
        return head.starts_with("serial,time,station,operator,plan,version,verdict");
    }
    return false;
}

std::optional<std::string> ExportRefusal(const std::filesystem::path& path, ExportKind kind,
                                         UiHost& ui) {
    // The name asked for, and the file a save through its links would replace.
    std::optional<std::string> stored = StoredFileProblem(path, path);
    try {
        // The link target is checked only when the name itself passed; a target that cannot be
        // resolved is refused with the resolver's own message.
        stored = stored ? stored : StoredFileProblem(path, AtomicFileWriter::ResolvedTarget(path));
    } catch (const ArchiveException& error) {
        return std::string(error.what());
    }
    if (stored) {
        return stored;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt; // nothing there to lose; a save that cannot be made says why
    }
    // stat follows links, so this is the kind of what a save would replace.
    if (!S_ISREG(info.st_mode)) {
        return Quoted(path) + " is " + std::string(NonRegularFileKind(info.st_mode)) +
               ", not a file: an export is never written there.";
    }
    // An empty file holds nothing to lose, so it may be replaced without asking.
    if (info.st_size == 0) {
        return std::nullopt;
    }
    std::string head;
    try {
        FileSource source(path);
        // At most kHeadLength bytes are read, and the string is cut back to what Read returned, so
        // a short file gives a short head.
        head.resize(kHeadLength);
        head.resize(source.Read(std::as_writable_bytes(std::span(head.data(), head.size()))));
    } catch (const ArchiveException&) {
        head.clear(); // unreadable: not known to be an export, so it is asked about
    }
    // An empty head matches no kind, so an unreadable file goes on to the question below.
    if (StartsExportOfKind(head, kind)) {
        return std::nullopt;
    }
    const std::string what = Quoted(path) + " exists and is not " + std::string(KindName(kind));
    if (ui.ConfirmReplace(what + ". Replace it?")) {
        return std::nullopt;
    }
    return what + "; it was left as it was. Choose another name, or agree to replace it "
                  "(--force on the command line).";
}

void WriteExportFile(const std::filesystem::path& path, std::string_view content, ExportKind kind,
                     UiHost& ui) {
    // The refusal text becomes the exception's message, so the caller reports the same words.
    if (const std::optional<std::string> refusal = ExportRefusal(path, kind, ui)) {
        throw ArchiveException(*refusal);
    }
    WriteFileAtomically(path, content);
}

} // namespace kivo
