#pragma once

#include "AnalyzerMode.h"

#include <atomic>

namespace kivo {

// Which instrument the window acts as and what owns the audio engine. Written by the UI thread;
// the atomics are also read by the audio callbacks, which act on them only between blocks.
struct InstrumentFlags {
    std::atomic<AnalyzerMode> mode{AnalyzerMode::ImpedanceAnalyzer};
    std::atomic<bool> inputRunning{false};
    std::atomic<bool> generatorOn{false};
    std::atomic<bool> procedureBusy{false};
    std::atomic<bool> sweepInProgress{false};
    bool exiting = false;
    bool nullCalibrationRunning = false;

    AnalyzerMode Mode() const { return mode.load(std::memory_order_acquire); }
};

} // namespace kivo
