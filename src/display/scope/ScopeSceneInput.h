#pragma once

#include "ScopeMeterReadout.h"
#include "ScopeMeterRecord.h"
#include "display/plot/ImpedancePlotInput.h"

#include <array>
#include <cstddef>

namespace kivo {

struct AppState;

// Everything the oscilloscope is drawn from: copies of the display and scope settings, the
// scope bar's trigger controls, the view's pan offset, the scope ring and the meter records.
// The ring belongs to the caller and must stay valid and unchanged while a scene is built.
struct ScopeSceneInput {
    PlotSurface surface = PlotSurface::Screen;
    double clientWidth = 0.0; // screen client area, pixels; ignored when printing
    double clientHeight = 0.0;

    int colorScheme = 375;
    bool boldLines = true;
    bool barMode = false; // the impedance plot's bar display also thins the screen pens
    bool printInColor = true;
    bool printBoldLines = true;
    bool printMeters = true;

    // The scope's settings.
    int scopeChannel = 3;          // 1 left, 2 right, 3 both, 4 L-R, 5 L+R
    double timePerDivision = 2.0;  // ms
    double voltsPerDivision = 0.5; // V
    bool triggerLeft = false;
    bool showScales = true;
    bool gridInFront = false;
    bool lineMode = true; // join the samples, else dots
    bool removeDc = false;
    int interChannelSampleOffset = 0; // frames the right channel is taken later in L-R and L+R

    // The scope bar's "Trigger Level" slider (-100 .. 100) and "Auto" check box, and the view.
    int triggerLevel = 0;
    bool autoTrigger = false;
    bool showsRecordedSweep = false; // a procedure's sweep is shown: no trigger search
    long panOffset = 0;              // ring positions (ScopePan.h)

    double sampleRate = 44100.0;               // Hz, of the input
    double nullTrimFactor = 1.0;               // gain of the left channel in L-R
    double inputCalibrationFactor = 1090.2377; // mV per capture unit

    // The scope ring: interleaved left and right samples in raw capture units.
    const double* ring = nullptr;
    std::size_t ringLength = 0; // the trace length; nothing at or past it is read
    std::size_t ringFill = 0;   // positions from 0 that hold the current pass (ScopeRingFill)
    double dcLeft = 0.0;        // the DC estimate (ScopeDcEstimate), used with removeDc
    double dcRight = 0.0;

    // The level meters: what they show, the DC offset they subtract (capture units) and the
    // meter records of the Workbench and Memory 1 to 20.
    ScopeMeterSwitches meters;
    std::array<ScopeMeterRecord, kScopeMeterRecordCount> meterRecords{};
    double meterDcOffset = 0.0;
    bool splMode = false;
    int displayDigits = 4;
};

// The input with the display, scope (with the scope bar's trigger controls and the pan offset),
// stream and calibration settings taken from the state; whether a recorded sweep is shown, the
// ring, the DC estimate and the meter records are left for the caller.
ScopeSceneInput ScopeSceneInputFromState(const AppState& state, PlotSurface surface,
                                         double clientWidth, double clientHeight);

// The ring positions from 0 that hold the input's current pass, from the samples written
// since the ring restarted: all of them before the ring wraps, the part written since the last
// wrap after. A ring nothing was written into holds a trace put there whole (a recorded sweep,
// a loaded project): all of it counts.
std::size_t ScopeRingFill(std::size_t samplesWritten, std::size_t ringLength);

} // namespace kivo
