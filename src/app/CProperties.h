#pragma once

#include "platform/CIniFile.h"
#include "platform/SettingsLocation.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kivo {

struct AppState;

enum class PropertyKind { Text = 0, Integer = 1, Floating = 2 };
using PropertyValue = std::variant<std::string, int, double>;

// The legal values of a numeric entry, both ends included.
struct PropertyRange {
    double minimum = -std::numeric_limits<double>::max();
    double maximum = std::numeric_limits<double>::max();
};

struct PropertyEntry {
    std::string section;
    std::string key;
    PropertyKind kind = PropertyKind::Text;
    PropertyValue defaultValue;
    PropertyRange range;
    std::function<PropertyValue()> get;
    std::function<void(const PropertyValue&)> set;

    // Takes a value as the file or a script writes it: a number of the entry's kind (a whole
    // number for integers), finite and within the range. Returns why it was refused, and then
    // leaves the variable as it was.
    std::optional<std::string> Assign(std::string_view text) const;
    std::string Name() const { return section + "/" + key; }
};

// The settings store: a table, in file order, binding every key of the settings file to a
// variable of the application state with its kind and default. UI thread only.
class CProperties {
public:
    // A location without a file (location.problem says why) gives a store that runs on the
    // defaults and never saves.
    CProperties(AppState& state, SettingsLocation location);

    // Start-up: the values set before the file is read, then Load; a missing file is replaced by
    // one written from the defaults and loaded again. A file that is there but is no settings
    // file, or cannot be read, is refused and never written (Refusal). Returns an error text when
    // the program is to run on the defaults: no file to keep them in, or none could be written.
    std::optional<std::string> LoadAtStartup();

    // Gives every variable the file's value for its entry: the default for an absent key, and
    // for a value that is not a legal number of the entry's kind (then Replacements says so).
    // False when the file cannot be read.
    bool Load();
    // Gives every variable the value its entry has in file, as Load does.
    void Apply(const CIniFile& file);
    // The values the last load could not use, one line each, naming the value the setting holds
    // now ("Section/Key = text was replaced by value: why"); asked after the measurement
    // defaults have run, that is the value they gave it.
    std::vector<std::string> Replacements() const;
    // The sections of the table, in file order: the only ones a settings file may hold.
    std::vector<std::string_view> Sections() const;
    // Why the settings file must not be used or written (it is not a settings file); empty
    // when it may.
    const std::string& Refusal() const { return m_refusal; }
    // Writes a new file from the defaults. Throws ArchiveException.
    void WriteDefaults() const;
    // At exit: only when the file can still be read, sets every key to its variable's value and
    // writes the file back. Returns an error text when the write fails.
    std::optional<std::string> Save() const;

    const std::vector<PropertyEntry>& Entries() const { return m_entries; }
    const std::filesystem::path& File() const { return m_file; }
    const PropertyEntry* Find(std::string_view section, std::string_view key) const;

private:
    void Add(std::string_view section, std::string_view key, std::string& variable,
             std::string defaultValue);
    void Add(std::string_view section, std::string_view key, int& variable, int defaultValue,
             PropertyRange range = {});
    void Add(std::string_view section, std::string_view key, bool& variable, int defaultValue);
    void Add(std::string_view section, std::string_view key, double& variable, double defaultValue,
             PropertyRange range = {});
    void Add(std::string_view section, std::string_view key, std::atomic<int>& variable,
             int defaultValue, PropertyRange range = {});
    void Add(std::string_view section, std::string_view key, std::atomic<double>& variable,
             double defaultValue, PropertyRange range = {});
    void BuildTable(AppState& state);

    // A value of the file that the last load did not use.
    struct Replacement {
        std::size_t entry;
        std::string text;
        std::string why;
    };

    std::filesystem::path m_file;
    std::string m_noFileReason;
    std::vector<PropertyEntry> m_entries;
    std::vector<Replacement> m_replacements;
    std::string m_refusal;
};

} // namespace kivo
