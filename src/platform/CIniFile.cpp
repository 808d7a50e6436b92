/*
 * Holds a settings file as its sections of keys in file order, each with the comments that stood
 * above it, so that a load, some edits and a save change only what was set. Parse is lenient and
 * fills m_sections. TextShapeProblem is a strict check a caller can run first: it names the first
 * line that is not a section, a key or a comment. Serialize writes the structure back. The typed
 * getters and setters work on values kept as text, through FindKey and SectionFor, and numbers are
 * returned only when the whole value is one finite number.
 */
#include "CIniFile.h"

#include "Archive.h"
#include "FileIo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace kivo {
namespace {

// Larger files are refused both when loading and when checking their shape.
constexpr SizeLimit kLargest{1 << 20, "a settings file"};

std::string_view Trim(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A key's name: trimmed, and without the byte-order marks a UTF-8 file may start with (a name
// is written at the start of its line, where the next read would drop them).
std::string_view KeyName(std::string_view text) {
    text = Trim(text);
    // Repeated marks are all removed, so a name written behind several of them is still found
    // under its plain text.
    while (text.starts_with("\xEF\xBB\xBF")) {
        text = Trim(text.substr(3));
    }
    return text;
}

// A line quoted in a message, cut to a readable length.
std::string_view Shortened(std::string_view line) {
    constexpr std::size_t kLongest = 60;
    return line.substr(0, kLongest);
}

std::optional<double> ParseDouble(std::string_view text) {
    text = Trim(text);
    // from_chars rejects a leading '+', so it is dropped first. The whole trimmed text must be one
    // number, so "1.5x", "inf" and "nan" give nothing.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

bool CIniFile::Load(const std::filesystem::path& path) {
    // Cleared before reading, so a failed load leaves no sections rather than the previous ones.
    m_sections.clear();
    m_trailingComments.clear();
    try {
        Parse(ReadWholeFile(path, kLargest));
    } catch (const ArchiveException&) {
        return false;
    }
    return true;
}

std::optional<std::string> CIniFile::ShapeProblem(const std::filesystem::path& path,
                                                  std::span<const std::string_view> knownSections) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt; // missing: a new one is written
    }
    if (!S_ISREG(info.st_mode)) {
        return "it is " + std::string(NonRegularFileKind(info.st_mode));
    }
    // The size comes from stat, so a huge file is refused before any of it is read.
    if (static_cast<std::uint64_t>(info.st_size) > kLargest.bytes) {
        return "it is far larger than a settings file";
    }
    std::string text;
    try {
        text = ReadWholeFile(path, kLargest);
    } catch (const ArchiveException& error) {
        return "it cannot be read: " + std::string(error.what());
    }
    return TextShapeProblem(text, knownSections);
}

std::optional<std::string>
CIniFile::TextShapeProblem(std::string_view text, std::span<const std::string_view> knownSections) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Any control byte other than tab, CR, LF and form feed marks the file as binary.
        if (byte < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f') {
            return "it holds binary data";
        }
    }
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    bool inSection = false;
    for (std::size_t number = 1; !text.empty(); ++number) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = Trim(text.substr(0, newline));
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        const auto where = [&] {
            return "line " + std::to_string(number) + ", \"" + std::string(Shortened(line)) + "\",";
        };
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            const std::string_view after =
                close == std::string_view::npos ? std::string_view() : Trim(line.substr(close + 1));
            // Example: "[Audio] ; note" is a header, while "[Audio] x" and "[Audio" are not.
            if (close == std::string_view::npos ||
                !(after.empty() || after.front() == ';' || after.front() == '#')) {
                return where() + " is not a section header";
            }
            const std::string_view name = Trim(line.substr(1, close - 1));
            if (std::find(knownSections.begin(), knownSections.end(), name) ==
                knownSections.end()) {
                return where() + " names a section this program does not have";
            }
            inSection = true;
            continue;
        }
        // The first of these marks decides, and it must be '=' with a name before it, so "a;b=1"
        // and "=1" are refused.
        const std::size_t mark = line.find_first_of(";#[=");
        if (mark == std::string_view::npos || line[mark] != '=' ||
            KeyName(line.substr(0, mark)).empty()) {
            return where() + " is neither a section, a key nor a comment";
        }
        // Parse would put such a key in the unnamed section, but a checked file may not have one.
        if (!inSection) {
            return where() + " is a key outside every section";
        }
    }
    return std::nullopt;
}

void CIniFile::Save(const std::filesystem::path& path) const {
    WriteFileAtomically(path, Serialize());
}

void CIniFile::Parse(std::string_view text) {
    m_sections.clear();
    m_trailingComments.clear();
    std::vector<std::string> pendingComments;
    Section* current = nullptr;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (Trim(line).empty()) {
            continue;
        }
        const std::size_t mark = line.find_first_of(";#[=");
        // Lines with none of the marks are dropped without notice.
        if (mark == std::string_view::npos) {
            continue;
        }
        const char kind = line[mark];
        // A comment waits for the next header or key, which takes it; comments after the last key
        // end in m_trailingComments.
        if (kind == ';' || kind == '#') {
            // Kept as written, so that a comment reads the same after a save.
            std::string_view comment = line.substr(mark + 1);
            while (!comment.empty() && (comment.back() == '\r' || comment.back() == ' ')) {
                comment.remove_suffix(1);
            }
            pendingComments.emplace_back(comment);
        } else if (kind == '[') {
            const std::string_view rest = line.substr(mark + 1);
            // "[Audio" without ']' still names section "Audio". A header seen twice adds to the
            // section made the first time.
            current = &SectionFor(Trim(rest.substr(0, rest.find(']'))));
            current->comments.insert(current->comments.end(), pendingComments.begin(),
                                     pendingComments.end());
            pendingComments.clear();
        } else {
            const std::string_view name = KeyName(line.substr(0, mark));
            std::string_view value = line.substr(mark + 1);
            // The value ends at the first ';' or '#', so neither can be part of a value.
            value = Trim(value.substr(0, value.find_first_of(";#")));
            if (current == nullptr) {
                current = &SectionFor("");
            }
            Key* key = nullptr;
            // A repeated key keeps its first position, takes the later value and gathers the
            // comments of both lines.
            for (Key& existing : current->keys) {
                if (existing.name == name) {
                    key = &existing;
                }
            }
            if (key == nullptr) {
                key = &current->keys.emplace_back(Key{std::string(name), {}, {}});
            }
            key->value = value;
            key->comments.insert(key->comments.end(), pendingComments.begin(),
                                 pendingComments.end());
            pendingComments.clear();
        }
    }
    m_trailingComments = std::move(pendingComments);
}

std::string CIniFile::Serialize() const {
    std::string out;
    // A blank line between sections. The unnamed first section writes no header; when it has
    // no keys either, its comments run straight into the next section, where they read back.
    bool separate = false;
    for (const Section& section : m_sections) {
        if (separate) {
            out += '\n';
        }
        for (const std::string& comment : section.comments) {
            // Comments are written back with ';' whatever mark they had.
            out += ';' + comment + '\n';
        }
        // Only the first section may go without a header; an unnamed section further on is written
        // as "[]", which Parse reads back into the unnamed section.
        const bool header = !section.name.empty() || &section != &m_sections.front();
        if (header) {
            out += '[' + section.name + "]\n";
        }
        for (const Key& key : section.keys) {
            for (const std::string& comment : key.comments) {
                out += ';' + comment + '\n';
            }
            out += key.name + '=' + key.value + '\n';
        }
        // A header-less section without keys wrote only comments, so no blank line may part them
        // from the header they now precede.
        separate = header || !section.keys.empty();
    }
    for (const std::string& comment : m_trailingComments) {
        out += ';' + comment + '\n';
    }
    return out;
}

const CIniFile::Key* CIniFile::FindKey(std::string_view section, std::string_view key) const {
    for (const Section& s : m_sections) {
        // Names compare exactly, so case and inner spaces matter.
        if (s.name == section) {
            for (const Key& k : s.keys) {
                if (k.name == key) {
                    return &k;
                }
            }
        }
    }
    return nullptr;
}

CIniFile::Section& CIniFile::SectionFor(std::string_view name) {
    for (Section& section : m_sections) {
        if (section.name == name) {
            return section;
        }
    }
    return m_sections.emplace_back(Section{std::string(name), {}, {}});
}

std::optional<std::string> CIniFile::GetText(std::string_view section, std::string_view key) const {
    const Key* found = FindKey(section, key);
    if (found == nullptr) {
        return std::nullopt;
    }
    return found->value;
}

std::optional<int> CIniFile::GetInt(std::string_view section, std::string_view key) const {
    const Key* found = FindKey(section, key);
    if (found == nullptr) {
        return std::nullopt;
    }
    // Integers written by hand as "1.0" are accepted when they are whole numbers.
    const std::optional<double> value = ParseDouble(found->value);
    // Example: "1.0" gives 1, while "1.5" and "3e9" (beyond int) give nothing.
    if (!value || *value != std::trunc(*value) || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<double> CIniFile::GetDouble(std::string_view section, std::string_view key) const {
    const Key* found = FindKey(section, key);
    if (found == nullptr) {
        return std::nullopt;
    }
    return ParseDouble(found->value);
}

void CIniFile::SetText(std::string_view section, std::string_view key, std::string_view value) {
    Section& target = SectionFor(section);
    // An existing key keeps its comments and position. A new key goes to the end of its section,
    // and a missing section is added at the end of the file.
    for (Key& existing : target.keys) {
        if (existing.name == key) {
            existing.value = value;
            return;
        }
    }
    target.keys.push_back(Key{std::string(key), std::string(value), {}});
}

void CIniFile::SetInt(std::string_view section, std::string_view key, int value) {
    SetText(section, key, std::to_string(value));
}

void CIniFile::SetDouble(std::string_view section, std::string_view key, double value) {
    SetText(section, key, FormatDouble(value));
}

std::string CIniFile::FormatDouble(double value) {
    char buffer[64];
    // to_chars writes the shortest text that reads back as the same double, such as "0.1"; 64
    // characters are more than any double needs.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace kivo
