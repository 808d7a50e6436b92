#pragma once

#include "platform/CIniFile.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kivo {

struct AppState;

enum class PropertyKind { Text = 0, Integer = 1, Floating = 2 };
using PropertyValue = std::variant<std::string, int, double>;

struct PropertyEntry {
    std::string section;
    std::string key;
    PropertyKind kind = PropertyKind::Text;
    PropertyValue defaultValue;
    std::function<PropertyValue()> get;
    std::function<void(const PropertyValue&)> set;
};

// The settings store: a table, in file order, binding every key of the settings file to a
// variable of the application state with its kind and default. UI thread only.
class CProperties {
public:
    CProperties(AppState& state, std::filesystem::path file);

    // Start-up: the values set before the file is read, then Load; a missing or unreadable file
    // is replaced by one written from the defaults and loaded again. Returns an error text when
    // even that fails (the program then runs on the defaults).
    std::optional<std::string> LoadAtStartup();

    // Gives every variable the file's value for its entry (the default for an absent key or a
    // value that is not a number of the entry's kind). False when the file cannot be read.
    bool Load();
    // Gives every variable the value its entry has in file, as Load does.
    void Apply(const CIniFile& file);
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
    void Add(std::string_view section, std::string_view key, int& variable, int defaultValue);
    void Add(std::string_view section, std::string_view key, bool& variable, int defaultValue);
    void Add(std::string_view section, std::string_view key, double& variable, double defaultValue);
    void Add(std::string_view section, std::string_view key, std::atomic<int>& variable,
             int defaultValue);
    void Add(std::string_view section, std::string_view key, std::atomic<double>& variable,
             double defaultValue);
    void BuildTable(AppState& state);

    std::filesystem::path m_file;
    std::vector<PropertyEntry> m_entries;
};

} // namespace kivo
