#pragma once

#include <cstddef>

namespace kivo {

// What the trigger looks for: a rising edge of one channel through a window set by the
// "Trigger Level" slider and the vertical scale.
struct ScopeTriggerSearch {
    double msPerDivision = 2.0;
    double voltsPerDivision = 0.5;
    int level = 0; // the slider position p, -100 .. 100
    bool leftChannel = false;
    long span = 0; // ring positions searched: ScopeTriggerSpan
};

// The band the smoothed trigger value must lie in, in raw ring units (the samples are compared
// unscaled): low = V x t with t = (p + 4) / 200, high = low + V / 50.
struct ScopeTriggerWindow {
    double low = 0.0;
    double high = 0.0;
};
ScopeTriggerWindow ScopeTriggerWindowOf(double voltsPerDivision, int level);

// The trigger index s: the first ring position i of the trigger channel (2, 4, 6, ... left;
// 3, 5, 7, ... right) below the span where the next value d exceeds the current value c and
// either c lies in the window or c lies below it and the channel's next position (i + 2) has its
// current value above it (an edge too steep for any value to land in the window). With f =
// ScopeTriggerSpacing: below 0.2 ms per division c = x[i] and d = x[i + f]; up to 2 ms c is the
// mean of x[i + k f], k = 0 .. 3, and d of k = 3 .. 6; above, c takes k = 0 .. 4 and d k = 3 .. 7.
// Returns 0 when no position qualifies. Reads only ring[0 .. ringLength). O(span).
std::size_t FindScopeTrigger(const double* ring, std::size_t ringLength,
                             const ScopeTriggerSearch& search);

// The ring position the trace starts at: panOffset + 2 floor(s / 2) + 2, at least 2; always the
// left sample of a frame.
long ScopeTraceStart(long panOffset, std::size_t trigger);

} // namespace kivo
