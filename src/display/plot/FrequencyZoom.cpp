/*
 * Computes the frequency range after a wheel zoom, working in natural-log frequency so that each
 * notch scales the span by the same ratio wherever the range sits. A range that would cross a
 * bound is shifted back inside, keeping its width, rather than cut off.
 */
#include "FrequencyZoom.h"

#include <algorithm>
#include <cmath>

namespace kivo {

FrequencyLimits ZoomFrequencyLimits(const FrequencyLimits& current, double pointerFrequency,
                                    double notches, const FrequencyLimits& bounds) {
    constexpr double kNotchFactor = 1.25;
    const double boundLow = std::log(bounds.low);
    const double boundHigh = std::log(bounds.high);
    double low = std::log(current.low);
    double high = std::log(current.high);
    const double pointer = std::clamp(std::log(pointerFrequency), low, high);
    const double widest = boundHigh - boundLow;
    // When the bounds themselves are narrower than a third of an octave, the bounds' own width
    // becomes the minimum span.
    const double narrowest = std::min(std::log(kNarrowestZoomRatio), widest);

    // Positive notches shrink the span. For example, two notches in on 5 to 20000 Hz turn a log
    // span of 8.29 into 8.29 / 1.5625 = 5.31.
    double span = (high - low) * std::pow(kNotchFactor, -notches);
    if (span >= widest) {
        return bounds; // all the way out: exactly the set limits again
    }
    span = std::max(span, narrowest);
    // The pointer divides the new span as it divided the old one.
    const double share = high > low ? (pointer - low) / (high - low) : 0.5;
    low = pointer - share * span;
    high = low + span;
    // Here span is less than widest, so shifting into one bound can never push the range past the
    // other one.
    if (low < boundLow) {
        low = boundLow;
        high = low + span;
    }
    if (high > boundHigh) {
        high = boundHigh;
        low = high - span;
    }
    return {std::exp(low), std::exp(high)};
}

} // namespace kivo
