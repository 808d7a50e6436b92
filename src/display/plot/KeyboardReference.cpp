/*
 * Lays out the piano strip under the impedance plot. KeyboardKeys walks the pairs of boundaries
 * that fit between the limits and emits one white or greyed key per pair. It then revisits the
 * boundaries between those keys and adds a black key wherever the seven-step cycle position allows
 * one.
 */
#include "KeyboardReference.h"

#include <cmath>

namespace kivo {

double KeyboardReference::Boundary(int i) {
    // Seven boundaries per doubling: Boundary(7) is twice Boundary(0).
    return kFirstBoundary * std::exp2(i / 7.0);
}

int KeyboardReference::FirstCyclePosition(double lowLimit) {
    // Rounded, so a limit a little off a whole number, such as 19.9999, still matches 20.
    switch (std::llround(lowLimit)) {
    case 10:
    case 20:
    case 5000:
    case 10000:
    case 20000:
        return 4;
    case 50:
    case 100:
    case 200:
        return 6;
    default:
        return 1;
    }
}

bool KeyboardReference::HasBlackKey(int cyclePosition) {
    return cyclePosition != 3 && cyclePosition != 7;
}

std::vector<KeyboardKey> KeyboardKeys(const FrequencyAxis& axis, double fLow, double fHigh,
                                      double surfaceHeight) {
    using K = KeyboardReference;
    std::vector<KeyboardKey> keys;
    int first = -1;
    int last = -1;
    for (int i = 0; i + 1 < K::kBoundaryCount; ++i) {
        const double low = K::Boundary(i);
        const double high = K::Boundary(i + 1);
        // Boundaries rise with i, so the kept pairs form one run from first to last.
        if (low < fLow || high > fHigh) {
            continue;
        }
        if (first < 0) {
            first = i;
        }
        last = i;
        const bool inRange = high >= K::kLowestKey && low <= K::kHighestKey;
        keys.push_back({{static_cast<double>(axis.Pixel(low)), surfaceHeight - K::kTop,
                         static_cast<double>(axis.Pixel(high)), surfaceHeight - K::kBottom},
                        inRange ? KeyKind::White : KeyKind::OutOfRange});
    }
    if (first < 0) {
        return keys;
    }
    const double quarterKey = axis.xs * std::log10(2.0) / 7.0 / 4.0;
    int position = K::FirstCyclePosition(fLow);
    for (int i = first + 1; i <= last; ++i) {
        if (K::HasBlackKey(position)) {
            const double x = axis.Pixel(K::Boundary(i));
            keys.push_back({{x - quarterKey, surfaceHeight - K::kTop, x + quarterKey,
                             surfaceHeight - K::kBlackKeyBottom},
                            KeyKind::Black});
        }
        // Steps through 1 to 7 and wraps, so 7 becomes 1.
        position = position % 7 + 1;
    }
    return keys;
}

} // namespace kivo
