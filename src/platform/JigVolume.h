#pragma once

#include <string_view>

namespace kivo {

// Whether a sound card's name is the jig's: one that contains "USB AUDIO" or "USB Audio", as
// the names of the codec do ("USB AUDIO  CODEC", "USB Audio CODEC", "USB Audio Device").
bool IsJigCardName(std::string_view name);

// Sets every playback volume of the jig's sound card to full scale on all channels and unmutes
// it, so that the output calibration holds. Does nothing when no card matches. Returns the
// number of cards set.
int SetJigOutputVolumeToFull();

} // namespace kivo
