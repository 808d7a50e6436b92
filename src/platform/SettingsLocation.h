#pragma once

#include <filesystem>
#include <string>

namespace kivo {

inline constexpr const char* kSettingsFileName = "kivo-la.ini";

// The folder that holds the running executable.
std::filesystem::path ExecutableFolder();

// Where the settings file lives. file is empty when there is nowhere to keep one, and problem
// then says why: the program runs on defaults it does not save.
struct SettingsLocation {
    SettingsLocation() = default;
    // A file the user named (--settings), or a test's; implicit, as a path says it all.
    SettingsLocation(std::filesystem::path settingsFile) // NOLINT(google-explicit-constructor)
        : file(std::move(settingsFile)) {}

    std::filesystem::path file;
    std::string problem;
};

// Beside the executable when that folder is writable (a portable installation), otherwise in the
// user's configuration folder: xdgConfigHome when it is an absolute path, else home/.config,
// subfolder "KIVO LA", created when missing. Never a shared folder such as the system's
// temporary one, where anyone could have made that folder, or a link in its place, first. The
// two texts may be null (the variables are not set).
SettingsLocation SettingsLocationFor(const std::filesystem::path& executableFolder,
                                     const char* xdgConfigHome, const char* home);
// SettingsLocationFor of this executable and this process's environment.
SettingsLocation DefaultSettingsLocation();

} // namespace kivo
