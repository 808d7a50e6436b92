#include "SettingsLocation.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace kivo {

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::filesystem::current_path(error);
    }
    return executable.parent_path();
}

std::filesystem::path DefaultSettingsPath() {
    const std::filesystem::path beside = ExecutableFolder();
    if (::access(beside.c_str(), W_OK) == 0) {
        return beside / kSettingsFileName;
    }
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        config = std::filesystem::path(home) / ".config";
    } else {
        config = std::filesystem::temp_directory_path();
    }
    const std::filesystem::path folder = config / "KIVO LA";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder / kSettingsFileName;
}

} // namespace kivo
