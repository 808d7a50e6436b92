#include "InstrumentControl.h"

#include "AudioTexts.h"
#include "app/state/AppState.h"
#include "app/state/CommandIds.h"
#include "app/state/Levels.h"
#include "app/state/ViewState.h"
#include "audio/AudioEngine.h"
#include "platform/CommandTable.h"
#include "platform/EventLoop.h"
#include "platform/UiHost.h"

#include <algorithm>

namespace kivo {

namespace {
constexpr double kEmptyBin = 1e-21; // keeps the logarithm of an empty bin finite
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
    commands.Register(cmd::WaveSweep1, [this] { SelectSweep(8192); });
    commands.Register(cmd::WaveSweep2, [this] { SelectSweep(32768); });
    commands.Register(cmd::WaveSweep3, [this] { SelectSweep(131072); });
}

void InstrumentControl::SetGeneratorIndicator() {
    m_ui.RequestBarRefresh(DialogBar::Generator);
}

void InstrumentControl::RecomputeFramesPerBuffer() {
    m_state.framesPerBuffer =
        m_state.nullCalibrationRunning ? 4096 : m_state.impedanceFramesPerBuffer;
}

void InstrumentControl::ClearAnalysisBuffers() {
    m_engine.Capture().FillCaptureArrays(kEmptyBin);
}

void InstrumentControl::StartStopInput() {
    if (m_state.inputRunning.load()) {
        StopAndFreeze();
        m_ui.RequestRepaint(true);
        return;
    }
    m_state.inputRunning = true;
    m_state.newInputData = true;
    m_ui.RequestBarRefresh(DialogBar::Notes);
    if (!m_state.procedureBusy.load()) {
        RecomputeFramesPerBuffer();
    }
    ClearAnalysisBuffers();
    if (m_state.Mode() == AnalyzerMode::Oscilloscope) {
        m_ui.SetStatusText(text::AnalyzerRunning);
    }
    m_engine.OpenInputStream();
    m_ui.RequestRepaint(true);
}

void InstrumentControl::StopAndFreeze() {
    if (m_engine.IsInputStreamActive()) {
        m_engine.StopInputStream();
        m_state.inputRunning = false;
    }
    m_view.recomputeDisplay = true;
    m_engine.Capture().ZeroScopeRing(m_engine.Capture().TraceLength());
    m_ui.RequestRepaint(false);
    if (m_state.Mode() == AnalyzerMode::Oscilloscope) {
        m_ui.SetStatusText(text::AnalyzerStopped);
    }
    // A callback already running finishes before the user interface changes state.
    m_loop.Pause(std::chrono::milliseconds(120));
}

void InstrumentControl::StartGenerator() {
    m_engine.AbortOutputStream();
    m_engine.Generator().Start();
    m_engine.StartOutputStream();
}

void InstrumentControl::StopGenerator() {
    if (m_engine.IsOutputStreamActive()) {
        m_engine.StopOutputStream();
        m_engine.Generator().ClearStagingBuffer();
    }
    m_state.generatorOn = false;
    StopAndFreeze();
    m_state.inputRunning = false;
}

void InstrumentControl::ToggleGenerator() {
    const bool generatorActive = m_engine.IsOutputStreamActive();
    if (m_state.procedureBusy.load()) {
        return;
    }
    if (m_state.Mode() == AnalyzerMode::LinearityTest) {
        return;
    }
    // In the other modes the input follows the generator.
    if (generatorActive) {
        StopAndFreeze();
        m_state.inputRunning = false;
    } else {
        StartStopInput();
        m_state.inputRunning = true;
    }
    if (generatorActive) {
        StopGenerator();
        m_state.generatorOn = false;
        SetGeneratorIndicator();
        return;
    }
    if (m_state.outputFramesPerBuffer.load() == 0) {
        return;
    }
    m_engine.Generator().ResetTablePosition();
    if (!m_state.nullCalibrationRunning) {
        m_state.generatorLevelDbu = std::clamp(m_state.generatorLevelDbu, -200.0, 20.0);
    }
    m_state.generatorAmplitude =
        DbuToFullScale(m_state.generatorLevelDbu, m_state.outputCalibration);
    if (m_state.waveform.load() == waveform::Sweep) {
        m_engine.Generator().BuildSweepTable();
    }
    m_engine.OpenOutputStream();
    StartGenerator();
    m_state.generatorOn = true;
    SetGeneratorIndicator();
}

void InstrumentControl::SelectWaveform(int shape) {
    if (m_state.procedureBusy.load()) {
        return;
    }
    m_state.waveform = shape;
    m_engine.Generator().ResetTablePosition();
    if (shape == waveform::Sine) {
        m_engine.Generator().ClearStagingBuffer();
        if (m_engine.IsOutputStreamActive()) {
            StartGenerator();
        }
    }
    m_ui.RequestRepaint(true);
}

void InstrumentControl::SelectSweep(int sweepLength) {
    if (m_state.procedureBusy.load()) {
        return;
    }
    m_state.waveform = waveform::Sweep;
    m_state.sweepLength = sweepLength;
    m_engine.Generator().ResetTablePosition();
    m_engine.Generator().BuildSweepTable();
    m_ui.RequestRepaint(true);
}

void InstrumentControl::StartSweepAcquisition() {
    m_state.savedWaveform = m_state.waveform.load();
    m_state.waveform = waveform::Sweep;
    m_state.capturePosition = 0;
    m_state.blockCounter = 0;
    m_state.sweepBlockCounter = 0;
    m_engine.Generator().ClearSweepPlayed();
    m_view.recomputeDisplay = true;
    m_state.scopeTimePerDivision = 200.0;
    m_engine.Capture().SetTraceLength(InputCapture::kDefaultTraceLength);
    m_state.sweepLength = m_state.impedanceSweepLength;
    m_state.procedureBusy = true;
    m_state.sweepInProgress = true;
    m_state.sweepAmplitude = DbuToFullScale(m_state.sweepLevelDbu, m_state.outputCalibration);
    m_engine.Generator().BuildSweepTable();
    m_view.showsRecordedSweep = true;
    m_state.inputRunning = true;
    m_state.generatorOn = true;
    m_engine.Generator().ResetTablePosition();
    SetGeneratorIndicator();
    m_state.generatorAmplitude = DbuToFullScale(m_state.sweepLevelDbu, m_state.outputCalibration);
    StartSweepStream();
}

void InstrumentControl::StartSweepStream() {
    m_view.sweepRunning = true;
    m_engine.OpenDuplexStream();
    m_loop.StartTimer(kSweepWatchdogTimer, kSweepWatchdogInterval);
}

void InstrumentControl::SweepCompletionCheck() {
    const AnalyzerMode mode = m_state.Mode();
    if (mode != AnalyzerMode::ImpedanceAnalyzer && mode != AnalyzerMode::SymmetryTest &&
        mode != AnalyzerMode::LinearityTest) {
        return;
    }
    if (!m_state.procedureBusy.load() ||
        m_state.sweepBlockCounter.load() <= m_state.sweepBlocksRequired) {
        return;
    }
    m_engine.StopInputStream();
    m_state.inputRunning = false;
    // The generator played through the full-duplex stream, which has stopped with it.
    m_engine.StopOutputStream();
    m_state.generatorOn = false;
    SetGeneratorIndicator();
    m_view.sweepRunning = false;
    m_engine.Generator().ClearSweepPlayed();
    m_state.waveform = m_state.savedWaveform;
    RecomputeFramesPerBuffer();
    if (m_completionChain) {
        m_completionChain();
    }
}

void InstrumentControl::OnWake() {
    const bool newBlock = m_state.newInputData.exchange(false);
    SweepCompletionCheck();
    if (newBlock && m_state.nullCalibrationRunning &&
        m_state.Mode() == AnalyzerMode::Oscilloscope && m_nullStep) {
        m_nullStep();
    }
    m_ui.RequestRepaint(false);
}

void InstrumentControl::OnTimer(int timerId) {
    if (timerId == kSweepWatchdogTimer) {
        OnSweepTimeout();
    }
}

void InstrumentControl::OnSweepTimeout() {
    m_loop.KillTimer(kSweepWatchdogTimer);
    m_ui.ShowMessage(text::SweepNotDetected);
    m_state.procedureBusy = false;
    m_state.sweepInProgress = false;
    m_state.pending.ClearAll();
    if (m_timeoutHandler) {
        m_timeoutHandler();
    }
    m_ui.RecalcLayout();
    m_state.inputRunning = false;
    StopGenerator();
    m_state.generatorOn = false;
    m_view.sweepRunning = false;
    m_state.waveform = m_state.savedWaveform;
    SetGeneratorIndicator();
}

} // namespace kivo
