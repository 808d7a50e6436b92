#pragma once

#include "state/CalibrationState.h"
#include "state/GeneratorSettings.h"
#include "state/ScopeSettings.h"
#include "state/StreamState.h"

namespace kivo {

// The user's settings that the Symmetry and Linearity tests and the null calibration change
// while they run: taken as a unit before they start and put back as a unit when they end (the
// generator's wave, frequency, level and sweep length, the scope's channel and scales, the rates
// and the block size). What only the tests' own sweeps use (the sweep drive and amplitude) and
// the mode they end in are theirs to set.
struct SweepSetup {
    int waveform = 1;
    int sweepLength = 0;
    double generatorFrequency = 0.0;
    double generatorLevelDbu = 0.0;
    int scopeChannel = 3;
    double scopeTimePerDivision = 0.0;
    double scopeVoltsPerDivision = 0.0;
    int inputRate = 0;
    int outputRate = 0;
    int framesPerBuffer = 0;

    static SweepSetup Take(const GeneratorSettings& generator, const ScopeSettings& scope,
                           const StreamState& stream);
    // Puts every setting back; the generator's amplitude follows its level again.
    void Restore(GeneratorSettings& generator, ScopeSettings& scope, StreamState& stream,
                 const CalibrationState& calibration) const;
};

// Sets the instrument up for one sweep of a large-signal test at the given rate, keeping the
// wave the sweep's completion puts back.
void PrepareLargeSignalSweep(GeneratorSettings& generator, ScopeSettings& scope,
                             StreamState& stream, int sweepWaveform, int sampleRate,
                             int sweepLength);

} // namespace kivo
