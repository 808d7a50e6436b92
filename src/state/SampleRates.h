#pragma once

#include <array>

namespace kivo {

// The sample rates a measurement may run at: the jig's codec serves them, and the acquisition
// (19 blocks of 8192 frames, the sweep three blocks behind the discarded start), the analysis
// window and its bin windows, and the 7 s watchdog all hold there. Other rates are refused where
// they are entered and replaced where a file carries them.
inline constexpr std::array<int, 2> kMeasurementRates{44100, 48000};

constexpr bool IsMeasurementRate(double rate) {
    for (const int offered : kMeasurementRates) {
        if (rate == offered) {
            return true;
        }
    }
    return false;
}

} // namespace kivo
