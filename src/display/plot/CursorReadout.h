#pragma once

#include "display/common/PlotScene.h"

#include <array>
#include <string>

namespace kivo {

// The readout box drawn beside a cursor marker: its rectangle and four text lines (record name,
// frequency, impedance, phase), in screen pixels.
struct CursorReadout {
    static constexpr double kHeight = 44.0;
    static constexpr double kHalfWidth = 35.0;
    static constexpr double kClampedWidth = 72.0;
    static constexpr double kLineSpacing = 10.0;
    static constexpr double kTextIndent = 6.0;
    static constexpr double kTextTop = 2.0;

    RectF box;
    std::array<std::string, 4> lines;
    std::array<PointF, 4> anchors; // left, top of each line
};

// The readout of a marker at (markerX, markerY) on a plot: the box sits 60 pixels above the
// marker, or 95 below it when the phase is shown, its bottom at least 5 pixels above the plot's
// bottom; it spans markerX - 35 to markerX + 35, moved to start one pixel inside the left edge
// (72 wide) or to end one pixel inside the right edge (starting 72 left of it) when it would
// leave the plot.
CursorReadout MakeCursorReadout(int slot, double frequency, double magnitude, double phaseRadians,
                                PointF marker, const RectF& plot, bool phaseShown);

// "Workbench" for slot 0, "Memory %1.1u" for the memories.
std::string ReadoutRecordName(int slot);
// "%1.4g kHz" of f / 1000 above 1000 Hz, "%1.4g Hz" otherwise.
std::string ReadoutFrequencyText(double frequency);
// The magnitude rounded half away from zero to three decimals, "%1.4G Ohms".
std::string ReadoutMagnitudeText(double ohms);
// The phase in degrees (radians x 360 / 6.283185), rounded to five significant digits below 100,
// four below 10, three below 1 and two below 0.1, "%1.4G Deg".
std::string ReadoutPhaseText(double radians);

} // namespace kivo
