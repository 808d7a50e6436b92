/*
 * Saves and restores the user's generator, scope and stream settings around a large-signal sweep.
 * Take copies them before PrepareLargeSignalSweep overwrites the wave, sweep length, scope time
 * base, rates and block size. Restore writes them back afterwards.
 */
#include "SweepSetup.h"

#include "state/Levels.h"

namespace kivo {

namespace {

// The scope's time base while a large-signal sweep plays: the whole sweep on the screen.
constexpr double kSweepTimePerDivision = 200.0;

} // namespace

SweepSetup SweepSetup::Take(const GeneratorSettings& generator, const ScopeSettings& scope,
                            const StreamState& stream) {
    // Aggregate initialisation follows the struct's member order, so a reordered member would
    // silently take another setting; the atomic settings are read with load.
    return SweepSetup{
        generator.waveform.load(),   generator.sweepLength,     generator.generatorFrequency,
        generator.generatorLevelDbu, scope.scopeChannel.load(), scope.scopeTimePerDivision,
        scope.scopeVoltsPerDivision, stream.inputRate,          stream.outputRate,
        stream.framesPerBuffer};
}

void SweepSetup::Restore(GeneratorSettings& generator, ScopeSettings& scope, StreamState& stream,
                         const CalibrationState& calibration) const {
    generator.waveform = waveform;
    // A rejected sweep puts the saved wave back after its procedure has ended: the user's too.
    generator.savedWaveform = waveform;
    generator.sweepLength = sweepLength;
    generator.generatorFrequency = generatorFrequency;
    generator.generatorLevelDbu = generatorLevelDbu;
    // The amplitude is recomputed from the restored level and the present output calibration
    // rather than saved, so a calibration changed during the test is followed.
    generator.generatorAmplitude = DbuToFullScale(generatorLevelDbu, calibration.outputCalibration);
    scope.scopeChannel = scopeChannel;
    scope.scopeTimePerDivision = scopeTimePerDivision;
    scope.scopeVoltsPerDivision = scopeVoltsPerDivision;
    stream.inputRate = inputRate;
    stream.outputRate = outputRate;
    stream.framesPerBuffer = framesPerBuffer;
}

void PrepareLargeSignalSweep(GeneratorSettings& generator, ScopeSettings& scope,
                             StreamState& stream, int sweepWaveform, int sampleRate,
                             int sweepLength) {
    // Saved before the overwrite on the next line; in the other order the sweep's own wave would
    // be saved.
    generator.savedWaveform = generator.waveform.load();
    generator.waveform = sweepWaveform;
    generator.sweepLength = sweepLength;
    scope.scopeTimePerDivision = kSweepTimePerDivision;
    stream.inputRate = sampleRate;
    stream.outputRate = sampleRate;
    // The block size comes from the stream's impedance setting; the generator's frequency and
    // level are left as they are.
    stream.framesPerBuffer = stream.impedanceFramesPerBuffer;
}

} // namespace kivo
