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
    bool meterShowMv = false;
    bool meterShowDb = false;
    bool meterShowCrestMv = false;
    bool meterShowCrestDb = false;
    bool meterShowDcLevel = false;
    bool meterShowProcessorLoad = false;
};

} // namespace kivo
