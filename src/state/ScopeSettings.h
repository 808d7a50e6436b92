#pragma once

#include <atomic>
#include <string>

namespace kivo {

// The oscilloscope and its meters. The channel selection is read by the analyzer capture while
// the input runs; everything else belongs to the UI thread.
struct ScopeSettings {
    std::atomic<int> scopeChannel{3};
    double scopeTimePerDivision = 2.0; // ms
    double scopeVoltsPerDivision = 0.5;
    bool scopeTriggerLeft = false;
    bool scopeShowScales = true;
    bool scopeGridInFront = false;
    int scopeLineMode = 1;
    bool scopeRemoveDc = false;
    int interChannelSampleOffset = 0;
    std::string notes;  // the notes box's text in the oscilloscope mode
    long panOffset = 0; // ring positions the trace starts later than the trigger puts it
    // The scope bar's "Trigger Level" slider (-100 .. 100) and "Auto" check box: without a
    // trigger, "Auto" still draws the trace from the start of the ring.
    int triggerLevel = 0;
    bool autoTrigger = false;
    // The input 32799 and 32800 select outside the oscilloscope mode: 1 left, 2 right.
    int analyzerInput = 1;
    bool meterShowMv = false;
    bool meterShowDb = false;
    bool meterShowCrestMv = false;
    bool meterShowCrestDb = false;
    bool meterShowDcLevel = false;
    bool meterShowProcessorLoad = false;
    // The dB level meter in dB SPL instead of dBu, with the offset a sound calibration gives.
    bool splMode = false;
    double splCalibrationOffset = 0.0;
};

} // namespace kivo
