#pragma once

#include <filesystem>

namespace kivo {

inline constexpr const char* kSettingsFileName = "kivo-la.ini";

// The folder that holds the running executable.
std::filesystem::path ExecutableFolder();

// Where the settings file lives when no --settings option names one: beside the executable
// when that folder is writable (a portable installation), otherwise in the user's configuration
// folder ($XDG_CONFIG_HOME, by default ~/.config, subfolder "KIVO LA"), which is created when
// missing. An installed program's folder is read-only on Linux, and every change would be lost.
std::filesystem::path DefaultSettingsPath();

} // namespace kivo
