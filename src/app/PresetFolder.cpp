/*
 * Finds the preset folder in three tries: a non-empty KIVO_PRESETS variable, then
 * share/kivo-la/presets two levels above the executable read through /proc/self/exe, then the
 * build-time source folder.
 */
#include "PresetFolder.h"

#include <cstdlib>
#include <system_error>

namespace kivo {

std::filesystem::path PresetFolder() {
    if (const char* chosen = std::getenv("KIVO_PRESETS"); chosen != nullptr && *chosen != '\0') {
        return chosen;
    }
    // An error code instead of exceptions lets a missing link or folder fall through.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed =
            program.parent_path().parent_path() / "share" / "kivo-la" / "presets";
        if (std::filesystem::is_directory(installed, error)) {
            return installed;
        }
    }
    return KIVO_SOURCE_PRESET_DIR;
}

} // namespace kivo
