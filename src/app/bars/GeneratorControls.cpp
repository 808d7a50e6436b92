/*
 * Turns generator-bar input into AppState values. The free functions compute one spin step from a
 * current value. GeneratorControls stores typed or spun values after dropping non-finite input and
 * clamping to range. Frequency and level changes go through UpdatePlaying, while the sweep level
 * and DC offset only update state.
 */
#include "GeneratorControls.h"

#include "app/InstrumentControl.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/Levels.h"
#include "state/ValueRanges.h"

#include <algorithm>
#include <cmath>

namespace kivo {
namespace {

// This is the twelfth root of two, so twelve Normal steps double the frequency, as one Coarse step
// does.
constexpr double kSemitone = 1.059463094;
constexpr double kLowestFrequency = 0.1;
constexpr double kLowestLevel = -80.0;
constexpr double kHighestLevel = 27.0;

double StepOf(SpinStep step, double normal, double coarse, double fine) {
    return step == SpinStep::Coarse ? coarse : step == SpinStep::Fine ? fine : normal;
}

} // namespace

double SpunGeneratorFrequency(double hz, int direction, SpinStep step, double outputRate) {
    double next = hz;
    // Example: from 440 Hz, a Fine step up gives 441 Hz, a Normal step about 466.16 Hz and a
    // Coarse step 880 Hz.
    if (step == SpinStep::Fine) {
        next = hz + direction;
    } else {
        const double factor = step == SpinStep::Coarse ? 2.0 : kSemitone;
        next = direction > 0 ? hz * factor : hz / factor;
    }
    // The upper bound is kept at least 0.1 so std::clamp never gets a high below its low. An
    // outputRate of 48000 caps the result at 24000 Hz; an outputRate of 0 pins every result to 0.1
    // Hz.
    return std::clamp(next, kLowestFrequency, std::max(kLowestFrequency, outputRate / 2));
}

double SpunLevelDbu(double dbu, int direction, SpinStep step) {
    // Example: 26.5 dBu raised by a Coarse step gives 36.5, which is clamped to 27.
    return std::clamp(dbu + direction * StepOf(step, 1.0, 10.0, 0.1), kLowestLevel, kHighestLevel);
}

double SpunDcOffset(double volts, int direction, SpinStep step) {
    return std::clamp(volts + direction * StepOf(step, 0.01, 0.1, 0.001),
                      range::DcOffsetVolts.minimum, range::DcOffsetVolts.maximum);
}

double FrequencySpinBase(double stored, double typed) {
    // Example: with 100 stored, a typed 100.4 starts the spin from 100, while a typed 101 starts
    // it from 101.
    return std::isfinite(typed) && std::abs(typed - stored) > 0.5 ? typed : stored;
}

void GeneratorControls::SetFrequency(double hz) {
    // The return is needed because std::clamp hands a NaN back unchanged.
    if (!std::isfinite(hz)) {
        return;
    }
    const double nyquist = m_state.stream.outputRate / 2.0;
    m_state.generator.generatorFrequency = std::clamp(hz, kLowestFrequency, nyquist);
    UpdatePlaying();
}

void GeneratorControls::SetLevel(double dbu) {
    if (!std::isfinite(dbu)) {
        return;
    }
    GeneratorSettings& gen = m_state.generator;
    gen.generatorLevelDbu = std::clamp(dbu, kLowestLevel, kHighestLevel);
    // The amplitude is recomputed from the clamped level, so the two fields always agree.
    gen.generatorAmplitude =
        DbuToFullScale(gen.generatorLevelDbu, m_state.calibration.outputCalibration);
    UpdatePlaying();
}

void GeneratorControls::SetSweepLevel(double dbu) {
    if (std::isfinite(dbu)) {
        m_state.generator.sweepLevelDbu = std::clamp(dbu, kLowestLevel, kHighestLevel);
    }
}

void GeneratorControls::SetDcOffset(double volts) {
    if (!std::isfinite(volts)) {
        return;
    }
    m_dcOffsetVolts = std::clamp(volts, range::DcOffsetVolts.minimum, range::DcOffsetVolts.maximum);
    // In the output's digital full-scale units.
    m_state.generator.dcOffset =
        -m_dcOffsetVolts / m_state.calibration.outputCalibration * 0.707107;
}

void GeneratorControls::UpdatePlaying() {
    // A running generator restarts so it takes the new value at once; while a procedure is busy it
    // is left alone, but the repaint is requested in every case.
    if (m_state.flags.generatorOn.load() && !m_state.flags.procedureBusy.load()) {
        m_instrument.StartGenerator();
    }
    m_ui.RequestRepaint(false);
}

} // namespace kivo
