#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// The settings file: ordered sections of ordered key=value lines, with comment lines kept.
//
// Reading, line by line (blank lines skipped): the first of ';', '#', '[' or '=' in a line
// decides. ';' or '#' make a comment (the text after it), kept with the section or key that
// follows; '[' opens a section named up to ']' (trimmed); '=' splits key and value, both
// trimmed, the value cut at a following ';' or '#' (an inline comment, dropped). Other lines
// are skipped. A key repeated within a section keeps its last value.
//
// Writing: for each section its comments (";text"), "[name]", then for each key its comments
// and "key=value" with no blanks around '='.
class CIniFile {
public:
    // Reads the file; false when it cannot be read (the content is then empty).
    bool Load(const std::filesystem::path& path);
    // Saves atomically; throws ArchiveException when the file cannot be written.
    void Save(const std::filesystem::path& path) const;

    void Parse(std::string_view text);
    std::string Serialize() const;

    // Why the file at path is not a settings file that may be read and written back; nothing
    // when it is one or does not exist. Every line of a settings file is blank, a comment
    // (starting with ';' or '#'), a section header "[name]" of one of knownSections, or a
    // "key=value" line under such a header. Anything else is refused: a CSV, a project, binary
    // data, prose, a file larger than 1 MB, one that cannot be read, and a folder, pipe or
    // device in place of a file. Guards against slips such as --settings measure.csv, which the
    // save at the end would otherwise rewrite.
    static std::optional<std::string> ShapeProblem(const std::filesystem::path& path,
                                                   std::span<const std::string_view> knownSections);
    // The same for text already read.
    static std::optional<std::string>
    TextShapeProblem(std::string_view text, std::span<const std::string_view> knownSections);

    std::optional<std::string> GetText(std::string_view section, std::string_view key) const;
    // Empty when the key is absent or its value is not a number of the kind asked for.
    std::optional<int> GetInt(std::string_view section, std::string_view key) const;
    std::optional<double> GetDouble(std::string_view section, std::string_view key) const;

    // Creates a missing section or key at the end of its list.
    void SetText(std::string_view section, std::string_view key, std::string_view value);
    void SetInt(std::string_view section, std::string_view key, int value);
    void SetDouble(std::string_view section, std::string_view key, double value);

    std::size_t SectionCount() const { return m_sections.size(); }

    // The text form written for a double: the shortest that reads back to the same value.
    static std::string FormatDouble(double value);

private:
    struct Key {
        std::string name;
        std::string value;
        std::vector<std::string> comments;
    };
    struct Section {
        std::string name;
        std::vector<std::string> comments;
        std::vector<Key> keys;
    };

    const Key* FindKey(std::string_view section, std::string_view key) const;
    Section& SectionFor(std::string_view name);

    std::vector<Section> m_sections;
    std::vector<std::string> m_trailingComments;
};

} // namespace kivo
