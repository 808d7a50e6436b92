#pragma once

#include "display/common/FrequencyAxis.h"
#include "display/common/PlotScene.h"

#include <vector>

namespace kivo {

// The piano keyboard drawn below the impedance plot, on its frequency axis. White-key
// boundaries are b_i = 8.8152 x 2^(i / 7), i = 0 .. 199: seven keys of equal width per octave.
struct KeyboardReference {
    static constexpr double kFirstBoundary = 8.8152; // Hz
    static constexpr int kBoundaryCount = 200;
    // Keys outside the piano's range are greyed.
    static constexpr double kLowestKey = 27.5;  // Hz
    static constexpr double kHighestKey = 4186; // Hz
    // The strip's height above the bottom of the surface, and where black keys end.
    static constexpr double kTop = 48.0;
    static constexpr double kBlackKeyBottom = 17.0;
    static constexpr double kBottom = 1.0;
    // The plot's bottom edge moves up by this while the keyboard is shown.
    static constexpr double kPlotRaise = 50.0;

    static double Boundary(int i);
    // Position in the seven-key cycle (1 to 7) of the first boundary between two drawn keys,
    // by the low frequency limit: 4 for 10, 20, 5000, 10000 and 20000 Hz, 6 for 50, 100 and
    // 200 Hz, 1 for 500, 1000 and 2000 Hz and for any other limit.
    static int FirstCyclePosition(double lowLimit);
    // Black keys sit on the boundaries at these cycle positions.
    static bool HasBlackKey(int cyclePosition);
};

enum class KeyKind { White, OutOfRange, Black };

struct KeyboardKey {
    RectF rect;
    KeyKind kind = KeyKind::White;
};

// The keys for an axis and its limits on a surface surfaceHeight units high: a white (or
// out-of-range) key for every pair of boundaries within the limits, from 48 to 1 unit above
// the surface's bottom; then black keys, half a white key wide, centred on the boundaries
// between two of those keys whose cycle position has one, from 48 to 17 units above the bottom.
std::vector<KeyboardKey> KeyboardKeys(const FrequencyAxis& axis, double fLow, double fHigh,
                                      double surfaceHeight);

} // namespace kivo
