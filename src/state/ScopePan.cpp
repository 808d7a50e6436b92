/*
 * Works out the oscilloscope's pan step from the time per division, and moves the pan offset one
 * step, bounded by the part of the ring in use.
 */
#include "ScopePan.h"

#include <algorithm>
#include <cmath>

namespace kivo {

int ScopePanStep(double msPerDivision) {
    // Worked example: 2 ms per division gives 30 samples, already even, and 2.5 ms gives 37.5,
    // made 36.
    const double samples = std::clamp(15.0 * msPerDivision, 0.0, double{kScopeRingSamples});
    return std::max(2, 2 * static_cast<int>(samples / 2));
}

int PannedScopeOffset(int offset, double msPerDivision, ScopePanDirection direction,
                      bool samplesCaptured) {
    const int step = ScopePanStep(msPerDivision);
    if (direction == ScopePanDirection::Left) {
        return std::max(0, offset - step);
    }
    const int ring = samplesCaptured ? kScopeRingSamples : kScopeFirstRingSamples;
    return std::clamp(offset + step, 0, std::max(0, ring - step));
}

} // namespace kivo
