/*
 * Drives the generator and input streams from the UI thread and runs impedance sweep acquisitions
 * through the AudioEngine. Registered commands reach ToggleGenerator, SelectWaveform and
 * SelectSweep. A sweep starts in StartSweepAcquisition or StartPreparedSweepAcquisition, and both
 * end in StartSweepStream, which opens the full-duplex stream and arms the watchdog timer. Each
 * wake from the audio thread goes through OnWake: it drains live blocks for the oscilloscope, then
 * lets SweepCompletionCheck stop an acquisition that has enough blocks, as vetted by
 * RejectionOfAcquisition. Every failure path, including the watchdog in OnTimer, goes through
 * FailSweep, which puts the shared AppState flags and the streams back at rest.
 */
#include "InstrumentControl.h"

#include "AudioTexts.h"
#include "audio/AudioEngine.h"
#include "dsp/ImpedanceComputation.h"
#include "platform/CommandTable.h"
#include "platform/EventLoop.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/AppTexts.h"
#include "state/CommandIds.h"
#include "state/ImpedanceTransform.h"
#include "state/Levels.h"
#include "state/ViewState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kivo {

namespace {

std::string Seconds(double seconds) {
    char text[32];
    // %.2g keeps two significant digits, so 1.234 becomes "1.2 s" and 12.6 becomes "13 s".
    std::snprintf(text, sizeof text, "%.2g s", seconds);
    return text;
}

std::string ContinuityFaultText(const ContinuityFault& fault) {
    switch (fault.kind) {
    case ContinuityFault::Kind::ReportedXrun:
        return std::string(text::SamplesLost);
    case ContinuityFault::Kind::Gap:
        return std::string(text::SamplesLostPause) + Seconds(fault.seconds) + ". " +
               std::string(text::RepeatAdvice);
    case ContinuityFault::Kind::Repeat:
        return std::string(text::BlockRepeated);
    case ContinuityFault::Kind::Late:
        return std::string(text::BlockLate) + Seconds(fault.seconds) +
               " late: the computer was too busy to take them in time. " +
               std::string(text::RepeatAdvice);
    }
    // Reached only for a kind value outside the listed enumerators, which then reads as lost
    // samples.
    return std::string(text::SamplesLost);
}

} // namespace

std::chrono::milliseconds InstrumentControl::SweepWatchdogInterval(const StreamState& stream) {
    // The blocks an acquisition waits for, a quarter as long again and 1.5 s for the streams to
    // start: at the jig's rates that is within the 7 s the instrument has always waited.
    const double blocks = stream.sweepBlocksRequired + 1.0;
    // One block beyond sweepBlocksRequired is counted, because SweepCompletionCheck waits for more
    // than that count. The max keeps a zero input rate from dividing by zero.
    const double seconds = blocks * stream.framesPerBuffer / std::max(stream.inputRate, 1);
    // With 18 blocks required, 8192 frames and 44100 Hz, 19*8192/44100 = 3.53 s and 1250*3.53+1500
    // = 5911 ms, so the 7000 ms floor wins. With 40 blocks required, 41*8192/44100 = 7.62 s, which
    // gives 11020 ms.
    const auto needed = std::chrono::milliseconds(static_cast<long>(1250.0 * seconds + 1500.0));
    return std::max(kSweepWatchdogInterval, needed);
}

InstrumentControl::InstrumentControl(AppState& state, ViewState& view, UiHost& ui, EventLoop& loop,
                                     AudioEngine& engine)
    : m_state(state)
    , m_view(view)
    , m_ui(ui)
    , m_loop(loop)
    , m_engine(engine) {}

void InstrumentControl::Register(CommandTable& commands) {
    commands.Register(cmd::GeneratorToggle, [this] { ToggleGenerator(); });
    commands.Register(cmd::WaveSine, [this] { SelectWaveform(waveform::Sine); });
    commands.Register(cmd::WaveSquare, [this] { SelectWaveform(waveform::Square); });
    commands.Register(cmd::WaveTriangle, [this] { SelectWaveform(waveform::Triangle); });
    commands.Register(cmd::WaveSawtooth, [this] { SelectWaveform(waveform::Sawtooth); });
    commands.Register(cmd::WaveImpulse, [this] { SelectWaveform(waveform::Impulse); });
    commands.Register(cmd::WavePinkNoise, [this] { SelectWaveform(waveform::PinkNoise); });
    commands.Register(cmd::WaveWhiteNoise, [this] { SelectWaveform(waveform::WhiteNoise); });
    // The three sweep commands differ only in the sweep length handed to SelectSweep.
    commands.Register(cmd::WaveSweep1, [this] { SelectSweep(8192); });
    commands.Register(cmd::WaveSweep2, [this] { SelectSweep(32768); });
    commands.Register(cmd::WaveSweep3, [this] { SelectSweep(kFftLength); });
}

void InstrumentControl::SetGeneratorIndicator() {
    m_ui.RequestBarRefresh(DialogBar::Generator);
}

// A null calibration uses 4096-frame blocks and every other case uses the impedance block size.
// SweepCompletionCheck and FailSweep call this to undo a procedure's block size.
void InstrumentControl::RecomputeFramesPerBuffer() {
    m_state.stream.framesPerBuffer =
        m_state.flags.nullCalibrationRunning ? 4096 : m_state.stream.impedanceFramesPerBuffer;
}

void InstrumentControl::ClearAnalysisBuffers() {
    // Every capture array is filled with kEmptyBin, so a new run starts without samples of the
    // last one.
    m_engine.Capture().FillCaptureArrays(kEmptyBin);
}

bool InstrumentControl::RequireHardware() {
    if (m_state.hardware.hardwareReady) {
        return true;
    }
    m_ui.ShowError(text::HardwareNotFound);
    return false;
}

std::string InstrumentControl::StreamFailureText() const {
    // An abandoned device takes precedence over the engine's last error text.
    if (m_engine.StreamAbandoned()) {
        return std::string(text::DeviceAbandoned);
    }
    return std::string(text::StreamFailed) + m_engine.LastErrorText();
}

void InstrumentControl::StartStopInput() {
    // A running input is stopped and frozen instead, which makes this method a toggle.
    if (m_state.flags.inputRunning.load()) {
        StopAndFreeze();
        m_ui.RequestRepaint(true);
        return;
    }
    m_state.flags.inputRunning = true;
    m_state.stream.newInputData = false;
    m_ui.RequestBarRefresh(DialogBar::Notes);
    // While a procedure is busy, its own block size stays in place.
    if (!m_state.flags.procedureBusy.load()) {
        RecomputeFramesPerBuffer();
    }
    ClearAnalysisBuffers();
    if (m_state.Mode() == AnalyzerMode::Oscilloscope) {
        // The oscilloscope consumer runs before the stream opens.
        if (m_scopeInputStarting) {
            m_scopeInputStarting();
        }
        m_ui.SetStatusText(text::AnalyzerRunning);
    }
    // A stream that does not open only clears inputRunning and shows no error here.
    // ToggleGenerator reads that flag to decide whether to open the output.
    if (!m_engine.OpenInputStream()) {
        m_state.flags.inputRunning = false;
    }
    m_ui.RequestRepaint(true);
}

void InstrumentControl::StopAndFreeze() {
    // inputRunning is cleared here only when a stream was active, so callers that need it false in
    // every case clear it themselves, as StopGenerator and ToggleGenerator do.
    if (m_engine.IsInputStreamActive()) {
        m_engine.StopInputStream();
        m_state.flags.inputRunning = false;
    }
    m_view.recomputeDisplay = true;
    // The scope ring is zeroed over the current trace length.
    m_engine.Capture().ZeroScopeRing(m_engine.Capture().TraceLength());
    m_ui.RequestRepaint(false);
    if (m_state.Mode() == AnalyzerMode::Oscilloscope) {
        m_ui.SetStatusText(text::AnalyzerStopped);
    }
    // A callback already running finishes before the user interface changes state.
    m_loop.Pause(std::chrono::milliseconds(120));
}

void InstrumentControl::StartGenerator() {
    // The output stream is aborted rather than stopped, and the generator restarts before the
    // stream starts again. SelectWaveform uses this to switch to a sine while the output plays.
    m_engine.AbortOutputStream();
    m_engine.Generator().Start();
    m_engine.StartOutputStream();
}

void InstrumentControl::StopGenerator() {
    // The staging buffer is cleared only when an output stream was running.
    if (m_engine.IsOutputStreamActive()) {
        m_engine.StopOutputStream();
        m_engine.Generator().ClearStagingBuffer();
    }
    m_state.flags.generatorOn = false;
    StopAndFreeze();
    m_state.flags.inputRunning = false;
}

void InstrumentControl::ToggleGenerator() {
    // Sampled before anything changes, so every branch below agrees on whether this call stops or
    // starts the generator.
    const bool generatorActive = m_engine.IsOutputStreamActive();
    InstrumentFlags& flags = m_state.flags;
    if (flags.procedureBusy.load()) {
        return;
    }
    // The command is ignored in the linearity test mode, as it is while a procedure is busy.
    if (m_state.Mode() == AnalyzerMode::LinearityTest) {
        return;
    }
    // A jig is required only for starting; stopping works without one.
    if (!generatorActive && !RequireHardware()) {
        return;
    }
    // In the other modes the input follows the generator.
    if (generatorActive) {
        StopAndFreeze();
        flags.inputRunning = false;
    } else {
        // The input is started first, so the output below opens only if the input did.
        StartStopInput();
    }
    if (generatorActive) {
        StopGenerator();
        SetGeneratorIndicator();
        return;
    }
    GeneratorSettings& gen = m_state.generator;
    m_engine.Generator().ResetTablePosition();
    // The level is clamped to -200..20 dBu, and a NaN or infinite value becomes -200, so 25
    // becomes 20. A running null calibration keeps its level unclamped.
    if (!flags.nullCalibrationRunning) {
        gen.generatorLevelDbu = std::isfinite(gen.generatorLevelDbu)
                                    ? std::clamp(gen.generatorLevelDbu, -200.0, 20.0)
                                    : -200.0;
    }
    gen.generatorAmplitude =
        DbuToFullScale(gen.generatorLevelDbu, m_state.calibration.outputCalibration);
    // A sweep waveform has its table rebuilt before the output stream opens.
    if (gen.waveform.load() == waveform::Sweep) {
        m_engine.Generator().BuildSweepTable();
    }
    const bool inputStarted = flags.inputRunning.load();
    // With no input running, the output is never opened and started stays false.
    bool started = inputStarted && m_engine.OpenOutputStream();
    if (started) {
        m_engine.Generator().Start();
        started = m_engine.StartOutputStream();
    }
    if (!started) {
        // Nothing plays: whatever did start stops again, and the indicator stays off.
        const std::string why = StreamFailureText();
        StopGenerator();
        SetGeneratorIndicator();
        m_ui.ShowError(why);
        return;
    }
    flags.generatorOn = true;
    SetGeneratorIndicator();
}

void InstrumentControl::SelectWaveform(int shape) {
    if (m_state.flags.procedureBusy.load()) {
        return;
    }
    if (shape == waveform::PinkNoise || shape == waveform::WhiteNoise) {
        m_engine.Generator().PrepareNoise(); // before the output may read the tables
    }
    m_state.generator.waveform = shape;
    m_engine.Generator().ResetTablePosition();
    // Only a sine clears the staging buffer and restarts a playing output. Other shapes take
    // effect through the shared waveform value without a restart.
    if (shape == waveform::Sine) {
        m_engine.Generator().ClearStagingBuffer();
        if (m_engine.IsOutputStreamActive()) {
            StartGenerator();
        }
    }
    m_ui.RequestRepaint(true);
}

void InstrumentControl::SelectSweep(int sweepLength) {
    if (m_state.flags.procedureBusy.load()) {
        return;
    }
    // The table is rebuilt at once, but a playing output stream is not restarted.
    m_state.generator.waveform = waveform::Sweep;
    m_state.generator.sweepLength = sweepLength;
    m_engine.Generator().ResetTablePosition();
    m_engine.Generator().BuildSweepTable();
    m_ui.RequestRepaint(true);
}

void InstrumentControl::StartSweepAcquisition() {
    GeneratorSettings& gen = m_state.generator;
    StreamState& stream = m_state.stream;
    // Saved before the hardware check, so the FailSweep it may call restores the waveform in use
    // rather than an older saved value.
    gen.savedWaveform = gen.waveform.load();
    if (!m_state.hardware.hardwareReady) {
        FailSweep(text::HardwareNotFound);
        return;
    }
    gen.waveform = waveform::Sweep;
    ResetAcquisition();
    // The sweep length and sweepAmplitude are both set before BuildSweepTable builds the table.
    gen.sweepLength = stream.impedanceSweepLength;
    m_state.flags.procedureBusy = true;
    m_state.flags.sweepInProgress = true;
    gen.sweepAmplitude = DbuToFullScale(gen.sweepLevelDbu, m_state.calibration.outputCalibration);
    m_engine.Generator().BuildSweepTable();
    m_view.showsRecordedSweep = true;
    m_state.flags.inputRunning = true;
    m_state.flags.generatorOn = true;
    m_engine.Generator().ResetTablePosition();
    SetGeneratorIndicator();
    // generatorAmplitude takes the same sweep level as sweepAmplitude.
    gen.generatorAmplitude =
        DbuToFullScale(gen.sweepLevelDbu, m_state.calibration.outputCalibration);
    StartSweepStream();
}

void InstrumentControl::ResetAcquisition() {
    StreamState& stream = m_state.stream;
    stream.capturePosition = 0;
    stream.blockCounter = 0;
    stream.sweepBlockCounter = 0;
    m_engine.Generator().ClearSweepPlayed();
    m_view.recomputeDisplay = true;
    // The scope view returns to 200 per division and the default trace length together with the
    // counters.
    m_state.scope.scopeTimePerDivision = 200.0;
    m_engine.Capture().SetTraceLength(InputCapture::kDefaultTraceLength);
}

void InstrumentControl::StartPreparedSweepAcquisition() {
    // Unlike StartSweepAcquisition, this saves no waveform and sets neither the sweep length nor
    // the amplitudes.
    if (!m_state.hardware.hardwareReady) {
        FailSweep(text::HardwareNotFound);
        return;
    }
    ResetAcquisition();
    m_state.flags.procedureBusy = true;
    m_state.flags.sweepInProgress = true;
    m_view.showsRecordedSweep = true;
    m_state.flags.inputRunning = true;
    m_state.flags.generatorOn = true;
    m_engine.Generator().ResetTablePosition();
    SetGeneratorIndicator();
    StartSweepStream();
}

void InstrumentControl::StartSweepStream() {
    // Set before the open, so a failing open reaches FailSweep with sweepRunning set, and
    // FailSweep clears it.
    m_view.sweepRunning = true;
    if (!m_engine.OpenDuplexStream()) {
        FailSweep(StreamFailureText());
        return;
    }
    // The watchdog and m_sweepStarted run only once the stream has opened.
    m_loop.StartTimer(kSweepWatchdogTimer, SweepWatchdogInterval(m_state.stream));
    if (m_sweepStarted) {
        m_sweepStarted();
    }
}

std::string InstrumentControl::RejectionOfAcquisition() const {
    // A continuity fault reported by the duplex stream is checked first and wins over the capture
    // checks.
    if (const std::optional<ContinuityFault> fault = m_engine.DuplexFault()) {
        return ContinuityFaultText(*fault);
    }
    const InputCapture& capture = m_engine.Capture();
    const auto recorded = static_cast<std::size_t>(m_state.stream.capturePosition.load());
    const auto sweepEnd = static_cast<std::size_t>(m_state.stream.impedanceSweepLength);
    // The capture must reach impedanceSweepLength and show no dropout between the analysis start
    // and that end. With a 131072-frame sweep, a capture that stopped at 131000 frames is rejected
    // as a silent jig.
    if (recorded < sweepEnd || capture.HasDropout(ImpedanceComputation::kAnalysisStart, sweepEnd)) {
        return std::string(text::JigWentSilent);
    }
    // An empty text means the acquisition is accepted.
    return {};
}

void InstrumentControl::SweepCompletionCheck() {
    const AnalyzerMode mode = m_state.Mode();
    // Only the three sweep modes end acquisitions here.
    if (mode != AnalyzerMode::ImpedanceAnalyzer && mode != AnalyzerMode::SymmetryTest &&
        mode != AnalyzerMode::LinearityTest) {
        return;
    }
    // The count must be strictly more than sweepBlocksRequired, so with 18 required the check
    // passes only once the counter reaches 19.
    if (!m_state.flags.procedureBusy.load() ||
        m_state.stream.sweepBlockCounter.load() <= m_state.stream.sweepBlocksRequired) {
        return;
    }
    m_engine.StopInputStream();
    m_state.flags.inputRunning = false;
    // The generator played through the full-duplex stream, which has stopped with it.
    m_engine.StopOutputStream();
    m_state.flags.generatorOn = false;
    SetGeneratorIndicator();
    m_view.sweepRunning = false;
    m_engine.Generator().ClearSweepPlayed();
    // procedureBusy stays set here, so the completion chain runs while it is still set.
    m_state.generator.waveform = m_state.generator.savedWaveform;
    RecomputeFramesPerBuffer();
    const std::string rejection = RejectionOfAcquisition();
    // A non-empty rejection ends in FailSweep, and the completion chain does not run.
    if (!rejection.empty()) {
        FailSweep(rejection);
        return;
    }
    if (m_completionChain) {
        m_completionChain();
    }
}

void InstrumentControl::FailSweep(std::string_view message) {
    // Everything returns to rest before the message, so that nothing the message box lets run
    // (a late block, a repaint) can complete the failed sweep.
    m_loop.KillTimer(kSweepWatchdogTimer);
    m_engine.StopInputStream();
    m_state.flags.procedureBusy = false;
    m_state.flags.sweepInProgress = false;
    // Every pending measurement is cleared together with the busy flags.
    m_state.pending.ClearAll();
    m_ui.SetStatusText(text::SweepRejected);
    // The procedures' handler receives the message before the layout is recalculated and the error
    // is shown.
    if (m_failureHandler) {
        m_failureHandler(message);
    }
    m_ui.RecalcLayout();
    m_state.flags.inputRunning = false;
    // StopGenerator stops the output and freezes the input, which includes the 120 ms pause of
    // StopAndFreeze.
    StopGenerator();
    m_view.sweepRunning = false;
    m_engine.Generator().ClearSweepPlayed();
    m_state.generator.waveform = m_state.generator.savedWaveform;
    RecomputeFramesPerBuffer();
    SetGeneratorIndicator();
    m_ui.RequestRepaint(true);
    // When the device was abandoned, its notice is appended after a blank line.
    if (m_engine.StreamAbandoned()) {
        m_ui.ShowError(std::string(message) + "\n\n" + std::string(text::DeviceAbandoned));
    } else {
        m_ui.ShowError(message);
    }
}

void InstrumentControl::OnWake() {
    // exchange consumes the flag, so a later wake without new data skips the drain.
    const bool newBlock = m_state.stream.newInputData.exchange(false);
    if (newBlock) {
        // A null step may end the search and leave the mode while blocks are still queued.
        m_engine.Capture().DrainLiveBlocks([&] {
            // The mode is checked for every drained block, not once before the drain.
            if (m_state.Mode() != AnalyzerMode::Oscilloscope) {
                return;
            }
            if (m_scopeLiveBlock) {
                m_scopeLiveBlock();
            }
            if (m_state.flags.nullCalibrationRunning && m_nullStep) {
                m_nullStep();
            }
        });
    }
    // Runs on every wake, whether or not a new block arrived.
    SweepCompletionCheck();
    m_ui.RequestRepaint(false);
}

void InstrumentControl::OnTimer(int timerId) {
    // Only the watchdog timer is handled here; other ids are ignored.
    if (timerId == kSweepWatchdogTimer) {
        FailSweep(text::SweepNotDetected);
    }
}

} // namespace kivo
