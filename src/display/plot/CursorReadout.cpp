/*
 * Lays out the readout box beside a cursor marker and formats its four text lines with PlotPrintf.
 * MakeCursorReadout places the box from the marker and the plot's edges, then anchors one line
 * every kLineSpacing pixels below the box's top.
 */
#include "CursorReadout.h"

#include "display/common/PlotText.h"

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

// Rounds to a number of significant digits through a power-of-ten quantum: for 0.04567 with 2
// digits, floor(log10) is -2, the quantum is 10^(-2 + 1 - 2) = 0.001, giving 0.046. Zero, NaN and
// infinities come back unchanged.
double RoundSignificantDigits(double value, int digits) {
    const double magnitude = std::fabs(value);
    if (!(magnitude > 0.0) || !std::isfinite(magnitude)) {
        return value;
    }
    const double quantum = std::pow(10.0, std::floor(std::log10(magnitude)) + 1.0 - digits);
    return std::round(value / quantum) * quantum;
}

} // namespace

CursorReadout MakeCursorReadout(int slot, double frequency, double magnitude, double phaseRadians,
                                PointF marker, const RectF& plot, bool phaseShown) {
    using R = CursorReadout;
    CursorReadout readout;
    // gap is the distance from the plot's bottom up to the box's bottom. With plot.bottom 400 and
    // marker.y 200, it is 105 when the phase is shown (box bottom 295, 95 below the marker) and
    // 260 when it is not (box bottom 140, 60 above).
    const double gap = phaseShown ? plot.bottom - marker.y - 95.0 : plot.bottom - marker.y + 60.0;
    // A marker near the bottom with the phase shown makes gap negative; the box then sits with its
    // bottom 5 above plot.bottom.
    const double c = std::max(gap, 5.0);
    readout.box.top = plot.bottom - c - R::kHeight;
    readout.box.bottom = plot.bottom - c;
    readout.box.left = marker.x - R::kHalfWidth;
    readout.box.right = marker.x + R::kHalfWidth;
    // Each edge check swaps the 70-wide box for a 72-wide one one pixel inside that edge; the
    // right check runs second, so on a plot narrower than the box it wins.
    if (readout.box.left < plot.left) {
        readout.box.left = plot.left + 1.0;
        readout.box.right = readout.box.left + R::kClampedWidth;
    }
    if (readout.box.right > plot.right) {
        readout.box.right = plot.right - 1.0;
        readout.box.left = plot.right - R::kClampedWidth;
    }
    readout.lines = {ReadoutRecordName(slot), ReadoutFrequencyText(frequency),
                     ReadoutMagnitudeText(magnitude), ReadoutPhaseText(phaseRadians)};
    for (std::size_t i = 0; i < readout.anchors.size(); ++i) {
        readout.anchors[i] = {readout.box.left + R::kTextIndent,
                              readout.box.top + R::kTextTop +
                                  R::kLineSpacing * static_cast<double>(i)};
    }
    return readout;
}

std::string ReadoutRecordName(int slot) {
    // The precision in %1.1u only sets a minimum of one digit, so Memory 12 prints in full.
    return slot == 0 ? std::string("Workbench")
                     : PlotPrintf("Memory %1.1u", static_cast<unsigned>(slot));
}

std::string ReadoutFrequencyText(double frequency) {
    // Exactly 1000 Hz still prints in Hz; %1.4g keeps up to four significant digits, so 2500 Hz
    // gives "2.5 kHz".
    return frequency > 1000.0 ? PlotPrintf("%1.4g kHz", frequency / 1000.0)
                              : PlotPrintf("%1.4g Hz", frequency);
}

std::string ReadoutMagnitudeText(double ohms) {
    // After rounding to thousandths, %1.4G keeps four significant digits and switches to exponent
    // form with an upper-case E from 10000 Ohms on.
    return PlotPrintf("%1.4G Ohms", std::round(ohms * 1000.0) / 1000.0);
}

std::string ReadoutPhaseText(double radians) {
    // 6.283185 is taken as a full turn, so pi radians give about 180 degrees.
    double degrees = radians * 360.0 / 6.283185;
    const double size = std::fabs(degrees);
    // The digit count grows with the size of the angle: 0.04567 keeps two digits (0.046) and
    // 5.4321 keeps four (5.432); from 100 degrees on, only %1.4G rounds.
    if (size < 0.1) {
        degrees = RoundSignificantDigits(degrees, 2);
    } else if (size < 1.0) {
        degrees = RoundSignificantDigits(degrees, 3);
    } else if (size < 10.0) {
        degrees = RoundSignificantDigits(degrees, 4);
    } else if (size < 100.0) {
        degrees = RoundSignificantDigits(degrees, 5);
    }
    return PlotPrintf("%1.4G Deg", degrees);
}

} // namespace kivo
