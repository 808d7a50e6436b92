#pragma once

#include "CApp.h"

#include <string>
#include <vector>

namespace kivo {

// The audio options both programs accept: "--simulate [PRESET.json]" puts the simulated jig
// (with the device of the preset) in place of any real one, and then no real device or mixer is
// touched; without it the audio library and the ALSA mixer of the jig are used. Removes what it
// consumed from args; throws sim::PresetError when the preset cannot be read.
AudioSetup AudioSetupFromArguments(std::vector<std::string>& args);

} // namespace kivo
