#pragma once

#include "ImpedanceTransform.h"

#include <atomic>

namespace kivo {

// The parameters of the audio streams, the jig's acquisition constants and the counters of the
// running acquisition. The UI thread sets the parameters while no stream is open; the audio
// engine copies them into a snapshot when it opens a stream, and the callbacks read only that
// snapshot and the atomics here.
struct StreamState {
    int inputRate = 44100;
    int outputRate = 44100;
    int framesPerBuffer = 8192;
    int inputChannels = 2;
    int inputBufferCount = 0; // 0 lets the audio library choose
    int outputFramesPerBuffer = 8192;
    int outputChannels = 1;
    int outputBufferCount = 0;

    // Acquisition constants of the jig, set with the measurement defaults.
    int impedanceFftLength = kFftLength;
    int impedanceFramesPerBuffer = 8192;
    int sweepBlocksRequired = 18;
    int impedanceSweepLength = kFftLength;
    int symmetrySweepLength = kFftLength;
    int linearitySweepLength = kFftLength;

    // Written by the input callbacks; reset by the UI thread before a stream starts.
    std::atomic<int> blockCounter{0};
    std::atomic<int> sweepBlockCounter{0};
    std::atomic<int> capturePosition{0};
    std::atomic<int> blockSamples{0};
    // The frame count of the last block the input delivered.
    std::atomic<int> deliveredFrames{0};
    // Set by the analyzer capture when a block arrives; the UI thread takes it.
    std::atomic<bool> newInputData{false};
};

} // namespace kivo
