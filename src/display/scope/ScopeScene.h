#pragma once

#include "ScopeMeterReadout.h"
#include "ScopeSceneInput.h"
#include "display/common/PlotScene.h"

#include <cstddef>
#include <string>

namespace kivo {

// The oscilloscope as a display list, with what it found on the way.
struct ScopeScene {
    PlotScene scene;
    RectF plot;                // the frame's edges
    long samplesPerScreen = 0; // S, ring positions across the ten divisions
    std::size_t trigger = 0;   // the trigger index s; 0 when none was found
    long traceStart = 2;       // ring position of the first frame; the pan commands move on it
    bool traceDrawn = false;
    ScopeMeterReadout meters;
    int meterSlot = -1; // the meter record shown: 0 the Workbench, m Memory m, -1 none
};

// Printed scope plots: the print size in landscape and portrait, drawn four times larger.
inline constexpr double kScopePrintWidthLandscape = 750.0;
inline constexpr double kScopePrintHeightLandscape = 465.0;
inline constexpr double kScopePrintWidthPortrait = 555.0;
inline constexpr double kScopePrintHeightPortrait = 500.0;

// Builds the oscilloscope of AnalyzerMode 1 on the input's surface, in this order: background;
// the grid (ten time and eight voltage divisions, the tick marks of the centre lines and the
// centre lines themselves); the traces, clipped to the plot; the grid instead, when it is in
// front; the border; the column of meter boxes at the right edge (printed only with the print
// meters option) and the scale readout below them. The plot is the client area inset by 1 at
// the top left and 2 at the bottom right on screen; printed, the whole surface less half the
// border's width, so that the border stays on the page. Invalid scales (not positive) leave the
// trace out.
//
// Trace: starting at ScopeTraceStart of the pan offset and the trigger (the trigger search is
// skipped while a recorded sweep is shown, whose trigger is 2), frame m at x = left + 2m width / S
// and y = centre - (sample - DC) k, k = ScopePixelsPerUnit.
// Left takes trace pen 1 and right pen 2, centred in the plot, or left in the upper and right in
// the lower half; L-R draws gA left - DC_L - (right - DC_R) and L+R (left - DC_L) +
// (right - DC_R) in pen 1, the right sample taken interChannelSampleOffset frames later. No
// trace is drawn when no trigger was found, the start is 2 and "Auto" is off. Above 2 ms per
// division the trace ends at the ring fill. At most two points per pixel column
// (ScopeTraceColumns), so the scene grows with the plot's width, not with the time base.
// Reuses out's storage; O(trigger search + samples on screen). UI thread, or any thread that
// owns out while the ring stays unchanged.
void BuildScopeScene(const ScopeSceneInput& input, ScopeScene& out);

// The trace's vertical scale, pixels per capture unit: a division (an eighth of the plot height)
// spans voltsPerDivision volts at the jig, as the meters measure them with the input calibration
// factor (mV per capture unit). The jig's scope scale constant (0.002581) is not used: with it a
// trace would stand about 20 times taller than the grid says.
double ScopePixelsPerUnit(double plotHeight, double inputCalibrationFactor,
                          double voltsPerDivision);
ScopeScene BuildScopeScene(const ScopeSceneInput& input);

// The display status pane in the oscilloscope mode: "Oscilloscope: Memory %d" for a memory,
// "Oscilloscope: Workbench" for memory 0.
std::string ScopeDisplayStatusText(int memory);

// The line a printed page writes above the scope record's notes:
// "Oscilliscope Settings: \t\tVolts per division = %5.3f\t\tmSec per division = %5.0f \r\n\r\n",
// with the time base as "%5.2f" below 1 ms, where whole milliseconds would print 0.
std::string ScopeSettingsText(double voltsPerDivision, double msPerDivision);

} // namespace kivo
