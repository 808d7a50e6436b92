/*
 * Picks the path of the settings file. It goes beside the executable when that folder is writable,
 * otherwise into a subfolder of the user's configuration folder, which is created when missing.
 * When neither works, file is returned empty with a problem text that ends by pointing to
 * --settings.
 */
#include "SettingsLocation.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace kivo {
namespace {

constexpr const char* kNoneSaved =
    " No settings are saved; name a settings file with --settings to keep them.";

// file stays empty, which is how callers tell that nothing will be saved.
SettingsLocation Nowhere(std::string problem) {
    SettingsLocation location;
    location.problem = std::move(problem) + kNoneSaved;
    return location;
}

std::string FolderProblem(const std::filesystem::path& folder, const std::error_code& error) {
    // Permission-type errors get their own wording around the system message; any other error is
    // given as the bare system message.
    const bool permission = error == std::errc::permission_denied ||
                            error == std::errc::operation_not_permitted ||
                            error == std::errc::read_only_file_system;
    return "The settings folder \"" + folder.string() + "\" could not be made: " +
           (permission ? "there is no permission to write there (" + error.message() + ")."
                       : error.message() + ".");
}

} // namespace

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        // Falls back to the working directory. If that also fails the path is empty, and
        // SettingsLocationFor then skips straight to the configuration folder.
        return std::filesystem::current_path(error);
    }
    return executable.parent_path();
}

SettingsLocation SettingsLocationFor(const std::filesystem::path& executableFolder,
                                     const char* xdgConfigHome, const char* home) {
    if (!executableFolder.empty() && ::access(executableFolder.c_str(), W_OK) == 0) {
        return executableFolder / kSettingsFileName;
    }
    std::filesystem::path config;
    // Only absolute values count; an empty or relative one falls through. For example, with
    // XDG_CONFIG_HOME unset and HOME=/home/u the result is /home/u/.config/KIVO LA/kivo-la.ini.
    if (xdgConfigHome != nullptr && *xdgConfigHome == '/') {
        config = xdgConfigHome;
    } else if (home != nullptr && *home == '/') {
        config = std::filesystem::path(home) / ".config";
    } else {
        return Nowhere("Neither HOME nor XDG_CONFIG_HOME names a folder: there is no "
                       "configuration folder to keep the settings in.");
    }
    const std::filesystem::path folder = config / "KIVO LA";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Checked separately, so a path that exists but is not a folder is reported as not_a_directory
    // even when create_directories gave no error.
    if (!error && !std::filesystem::is_directory(folder, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
        return Nowhere(FolderProblem(folder, error));
    }
    return folder / kSettingsFileName;
}

SettingsLocation DefaultSettingsLocation() {
    return SettingsLocationFor(ExecutableFolder(), std::getenv("XDG_CONFIG_HOME"),
                               std::getenv("HOME"));
}

} // namespace kivo
