/*
 * Searches for the null trim factor. With a 4 kHz, 25 dBu tone playing and the scope on the
 * trimmed difference, it tries trim values in rising steps and keeps the one with the smallest
 * residual level. Start saves the setup and mode and prepares the tone. Each Step call holds the
 * current trial until AccumulateBlock returns a block's RMS, which OnResidual records before
 * advancing. Once the residual rises three times, a coarse pass hands over to a fine one, and the
 * fine pass then finishes; End restores the setup and applies the best trial.
 */
#include "NullCalibration.h"

#include "AcquisitionTime.h"
#include "MeasureTexts.h"
#include "audio/AudioEngine.h"
#include "data/CAppDoc.h"
#include "platform/CommandTable.h"
#include "platform/Printf.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/CommandIds.h"
#include "state/Levels.h"

#include <algorithm>
#include <cmath>

namespace kivo {
namespace {

constexpr double kNullFrequency = 4000.0;
constexpr double kNullLevelDbu = 25.0;
constexpr double kNullTimePerDivision = 0.1; // ms
constexpr double kCoarseVoltsPerDivision = 0.2;
constexpr double kFineVoltsPerDivision = 0.02;
constexpr int kTrimmedDifference = 4; // oscilloscope selection: trim x left - right
constexpr double kUntried = 10.0;

// Returns to the mode saved at Start; any other mode goes back to the impedance analyzer.
int ModeCommand(AnalyzerMode mode) {
    switch (mode) {
    case AnalyzerMode::Oscilloscope:
        return cmd::ModeOscilloscope;
    case AnalyzerMode::SymmetryTest:
        return cmd::ModeSymmetry;
    case AnalyzerMode::LinearityTest:
        return cmd::ModeLinearity;
    default:
        return cmd::ModeImpedance;
    }
}

} // namespace

NullCalibration::NullCalibration(MeasurementContext context)
    : m_context(context)
    , m_decimated(kWorkLength, kUntried)
    , m_smoothed(kWorkLength, kUntried) {}

void NullCalibration::Register(CommandTable& commands) {
    commands.Register(cmd::NullCalibration, [this] { Start(); });
}

bool NullCalibration::IsRunning() const {
    return m_context.state.flags.nullCalibrationRunning;
}

void NullCalibration::Start() {
    AppState& st = m_context.state;
    // A busy procedure, a running search, or any answer but OK to the caution (which defaults to
    // Cancel) returns before anything is changed.
    if (st.flags.procedureBusy.load() || st.flags.nullCalibrationRunning) {
        return;
    }
    if (m_context.ui.ShowMessage(text::NullCaution, MessageButtons::OkCancel, MessageIcon::Warning,
                                 DialogAnswer::Cancel) != DialogAnswer::Ok) {
        return;
    }
    // These are saved before any change, so End restores them on both the Escape path and the
    // completion path.
    m_before = SweepSetup::Take(st.generator, st.scope, st.stream);
    m_modeBefore = st.Mode();

    st.calibration.nullTrimFactor = 1.0;
    m_trial = 0;
    // Trial 0 is 0.96, and Step sets each later trial to the previous one plus the step. m_best
    // starts at 5 while trial 5 is still 1.0, which is the trim End applies if Escape comes before
    // trial 5 is set.
    m_trials.fill(1.0);
    m_trials[0] = m_trials[1] = 0.96;
    m_residuals.fill(kUntried);
    std::fill(m_decimated.begin(), m_decimated.end(), kUntried);
    std::fill(m_smoothed.begin(), m_smoothed.end(), kUntried);
    m_best = 5;
    m_step = kCoarseStep;
    m_smoothing = 0.25;
    m_blockSize = 4096;
    m_end = kEndIndex;
    m_fine = false;
    m_sum = 0.0;
    m_count = 0;
    m_context.document.Workbench().Description().clear();
    st.scope.scopeChannel = kTrimmedDifference;
    m_context.commands.Execute(cmd::ModeOscilloscope);
    st.flags.nullCalibrationRunning = true;

    st.generator.waveform = 1;
    st.generator.generatorFrequency = kNullFrequency;
    st.generator.generatorLevelDbu = kNullLevelDbu;
    st.generator.generatorAmplitude =
        DbuToFullScale(kNullLevelDbu, st.calibration.outputCalibration);
    st.scope.scopeTimePerDivision = kNullTimePerDivision;
    st.scope.scopeVoltsPerDivision = kCoarseVoltsPerDivision;
    for (const DialogBar bar : {DialogBar::Generator, DialogBar::Oscilloscope}) {
        m_context.ui.RequestBarRefresh(bar);
    }
    m_context.ui.RequestRepaint(true);
    if (st.flags.inputRunning.load()) {
        m_context.commands.Execute(cmd::GeneratorToggle);
    }
    m_context.commands.Execute(cmd::GeneratorToggle);
}

// m_trial only advances in OnResidual, so calls re-apply the same trim until a full block yields a
// residual; a residual of exactly 0 is dropped and the trial repeats.
void NullCalibration::Step() {
    AppState& st = m_context.state;
    if (!st.flags.nullCalibrationRunning) {
        return;
    }
    // Escape keeps the best trim found so far, but records no jig or date.
    if (m_context.ui.IsEscapeDown()) {
        End(kWorkLength);
        m_context.ui.ShowMessage(text::NullStopped);
        return;
    }
    if (m_trial > 0) {
        m_trials[static_cast<std::size_t>(m_trial)] =
            m_trials[static_cast<std::size_t>(m_trial - 1)] + m_step;
    }
    st.calibration.nullTrimFactor = m_trials[static_cast<std::size_t>(m_trial)];
    double residual = 0.0;
    if (AccumulateBlock(residual) && residual > 0) {
        OnResidual(residual);
    }
    // Reached when the trials run out, or when OnResidual ends the fine pass by moving m_trial
    // past m_end.
    if (m_trial >= m_end) {
        End(2 * kWorkLength);
        // The trim belongs to this connection of the jig: another one needs its own.
        st.calibration.nullCalibrationJig = st.hardware.jigConnection;
        st.calibration.nullCalibrationDate = CurrentAcquisitionTime();
        m_context.ui.ShowMessage(text::NullComplete);
        m_context.ui.SetStatusText(Printf(text::NullResult, st.calibration.nullTrimFactor.load()));
        st.scope.meterShowMv = false;
        m_context.ui.RequestRepaint(true);
    }
}

// Takes the odd-indexed samples of channel A into m_decimated, from a live block clamped to
// between 2 and 2 × (kWorkLength − 1) frames. It then smooths neighbours with weight 0.75 on the
// older and 0.25 on the newer sample, and sums the squares. Once m_blockSize samples are counted,
// it returns their RMS times the input calibration. Example: 1024-frame blocks add 512 samples
// each, so 4096 needs 8 calls and the fine pass's 8192 needs 16.
bool NullCalibration::AccumulateBlock(double& residual) {
    AppState& st = m_context.state;
    // The newest block, taken from the input queue on this thread: the capture no longer
    // writes it.
    const InputCapture& capture = m_context.engine.Capture();
    const double* c = capture.CaptureA();
    const std::size_t n = std::min<std::size_t>(std::max<std::size_t>(capture.LiveBlockFrames(), 2),
                                                2 * (kWorkLength - 1));
    const std::size_t half = n / 2;
    for (std::size_t j = 0; j < half; ++j) {
        m_decimated[j] = c[2 * j + 1];
    }
    m_decimated[half] = c[n];
    const double previousWeight = 1.0 - m_smoothing;
    for (std::size_t j = 2; j <= half; ++j) {
        m_smoothed[j] = previousWeight * m_decimated[j - 1] + m_smoothing * m_decimated[j];
        m_sum += m_smoothed[j] * m_smoothed[j];
    }
    m_sum += m_smoothed[half] * m_smoothed[half];
    m_count += half;
    if (m_count < m_blockSize) {
        return false;
    }
    residual =
        std::sqrt(m_sum / static_cast<double>(m_count)) * st.calibration.inputCalibrationFactor;
    m_sum = 0.0;
    m_count = 1;
    return true;
}

// Example: residuals 3, 4, 5, 6 qualify; 3, 4, 4, 6 do not.
bool NullCalibration::RoseThreeTimes() const {
    const auto r = [this](int i) { return m_residuals[static_cast<std::size_t>(i)]; };
    const int u = m_trial;
    return r(u - 3) < r(u - 2) && r(u - 2) < r(u - 1) && r(u - 1) < r(u);
}

void NullCalibration::OnResidual(double residual) {
    AppState& st = m_context.state;
    const int u = m_trial;
    m_residuals[static_cast<std::size_t>(u)] = residual;
    // Trials 0 to 4 never become best; a tie keeps the earlier trial.
    if (u > 4 && u < m_end && residual < m_residuals[static_cast<std::size_t>(m_best)]) {
        m_best = u;
    }
    // The rise test only runs from trial 6 to m_end − 7; a minimum later than that ends the search
    // by running out of trials.
    if (u > 5 && u < m_end - 6 && RoseThreeTimes()) {
        // The minimum has been passed.
        st.calibration.nullTrimFactor = m_trials[static_cast<std::size_t>(m_best)];
        if (!m_fine) {
            st.scope.scopeVoltsPerDivision = kFineVoltsPerDivision;
            m_context.ui.RequestBarRefresh(DialogBar::Oscilloscope);
            m_blockSize *= 2;
            m_step = kFineStep;
            // With the increment below, the fine pass resumes at index m_best, which Step sets to
            // trial m_best − 1 plus the fine step. Residuals below m_best − 2 go back to kUntried,
            // so the rise test does not mix coarse and fine values there.
            m_trial = m_best - 1;
            std::fill(m_residuals.begin(), m_residuals.begin() + std::max(m_best - 2, 0), kUntried);
            m_fine = true;
        } else {
            st.flags.nullCalibrationRunning = false;
            m_trial = m_end;
        }
        m_context.ui.RequestRepaint(true);
    }
    ++m_trial;
}

void NullCalibration::End(std::size_t ringEntriesToClear) {
    AppState& st = m_context.state;
    st.flags.nullCalibrationRunning = false;
    st.calibration.nullTrimFactor = m_trials[static_cast<std::size_t>(m_best)];
    SwitchGeneratorOff();

    m_before.Restore(st.generator, st.scope, st.stream, st.calibration);
    m_context.commands.Execute(ModeCommand(m_modeBefore));
    st.stream.framesPerBuffer = m_before.framesPerBuffer; // the mode's command sets its own
    double* ring = m_context.engine.Capture().ScopeRing();
    // Zeroes the scope ring up to the requested count, capped at its capacity: kWorkLength entries
    // on Escape, twice that on completion.
    std::fill(ring, ring + std::min(ringEntriesToClear, InputCapture::kRingCapacity), 0.0);

    for (const DialogBar bar : {DialogBar::Generator, DialogBar::Oscilloscope}) {
        m_context.ui.RequestBarRefresh(bar);
    }
    m_context.ui.RequestRepaint(true);
}

// Toggles the output off if its stream is active, and calls StopGenerator only when the generator
// flag was set.
void NullCalibration::SwitchGeneratorOff() {
    AppState& st = m_context.state;
    if (m_context.engine.IsOutputStreamActive()) {
        m_context.commands.Execute(cmd::GeneratorToggle);
    }
    st.flags.inputRunning = false;
    if (st.flags.generatorOn.load()) {
        m_context.instrument.StopGenerator();
        st.flags.generatorOn = false;
        m_context.ui.RequestBarRefresh(DialogBar::Generator);
    }
}

} // namespace kivo
