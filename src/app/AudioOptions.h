#pragma once

#include "CApp.h"
#include "sim/Population.h"

#include <optional>

#include <string>
#include <vector>

namespace kivo {

// The audio options both programs accept: "--simulate [PRESET.json]" puts the simulated jig
// (with the device of the preset) in place of any real one, and then no real device or mixer is
// touched; without it the audio library and the ALSA mixer of the jig are used. Removes what it
// consumed from args; throws sim::PresetError when the preset cannot be read.
AudioSetup AudioSetupFromArguments(std::vector<std::string>& args);

// Takes the preset of "--simulate PRESET.json" out of args when it is a population preset (a
// simulated line), leaving "--simulate" for AudioSetupFromArguments. Throws sim::PresetError.
std::optional<sim::Population> TakeSimulatedLine(std::vector<std::string>& args);

} // namespace kivo
