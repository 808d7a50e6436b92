#pragma once

#include <filesystem>

namespace kivo {

// The folder of the simulated jig's presets: $KIVO_PRESETS when set; else share/kivo-la/presets
// beside an installed program; else the presets of the source tree the program was built from.
std::filesystem::path PresetFolder();

} // namespace kivo
