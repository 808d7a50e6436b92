#pragma once

namespace kivo {

// A frequency range of the plot, Hz, low < high.
struct FrequencyLimits {
    double low = 5.0;
    double high = 20000.0;

    bool operator==(const FrequencyLimits&) const = default;
};

// The narrowest range the mouse wheel zooms to: a third of an octave.
inline constexpr double kNarrowestZoomRatio = 1.2599210498948732;

// The range after turning the wheel by notches (positive zooms in) with the pointer at
// pointerFrequency: each notch narrows or widens the logarithmic span by a factor of 1.25, the
// pointer's frequency keeps its place on the axis, and the result stays within bounds (exactly
// bounds once it would reach them) and no narrower than a third of an octave. bounds and current
// must be valid ranges.
FrequencyLimits ZoomFrequencyLimits(const FrequencyLimits& current, double pointerFrequency,
                                    double notches, const FrequencyLimits& bounds);

} // namespace kivo
