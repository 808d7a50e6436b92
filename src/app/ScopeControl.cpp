/*
 * Routes the oscilloscope's commands and feeds its picture. Register collects the fixed IDs, every
 * time base and volt division command and the meter switches, and binds each one to Execute.
 * Execute flips the meter settings itself and passes every other command to ApplyScopeCommand,
 * whose effect may set the analyzer input and ask for a restart of the input. A restart stops and
 * starts the input and may start a settle timer, which OnTimer ends. SetTraceLength derives the
 * capture's trace length, and runs when the mode is entered with the input stopped and again each
 * time the input starts.
 */
#include "ScopeControl.h"

#include "InstrumentControl.h"
#include "audio/InputCapture.h"
#include "data/CAppDoc.h"
#include "display/scope/ScopeCommands.h"
#include "display/scope/ScopeScales.h"
#include "platform/CommandTable.h"
#include "platform/EventLoop.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/CommandIds.h"
#include "state/ViewState.h"

namespace kivo {

namespace {

// The meter switches and the setting each toggles.
struct MeterSwitch {
    int command;
    // A pointer to member lets one table both list the commands and reach the setting each one
    // flips.
    bool ScopeSettings::*shown;
};

constexpr MeterSwitch kMeterSwitches[] = {
    {cmd::MeterInputOffset, &ScopeSettings::meterShowDcLevel},
    {cmd::MeterLevelMv, &ScopeSettings::meterShowMv},
    {cmd::MeterLevelDb, &ScopeSettings::meterShowDb},
    {cmd::MeterCrestFactor, &ScopeSettings::meterShowCrestMv},
    {cmd::MeterCrestFactorDb, &ScopeSettings::meterShowCrestDb},
};

} // namespace

ScopeControl::ScopeControl(AppState& state, ViewState& view, UiHost& ui, EventLoop& loop,
                           CAppDoc& document, InputCapture& capture, InstrumentControl& instrument)
    : m_state(state)
    , m_view(view)
    , m_ui(ui)
    , m_loop(loop)
    , m_document(document)
    , m_capture(capture)
    , m_instrument(instrument) {}

void ScopeControl::Register(CommandTable& commands) {
    std::vector<int> ids = {cmd::ScopeTriggerLeft, cmd::ScopeTriggerRight, cmd::ScopeLeft,
                            cmd::ScopeRight,       cmd::ScopeBoth,         cmd::ScopeShowScales};
    for (const ScopeTimeBase& timeBase : kScopeTimeBases) {
        ids.push_back(timeBase.command);
    }
    for (const ScopeVoltDivision& division : kScopeVoltDivisions) {
        ids.push_back(division.command);
    }
    for (const MeterSwitch& meter : kMeterSwitches) {
        ids.push_back(meter.command);
    }
    for (const int id : ids) {
        commands.Register(id, [this, id] { Execute(id); });
    }
}

void ScopeControl::Execute(int command) {
    ScopeSettings& scope = m_state.scope;
    for (const MeterSwitch& meter : kMeterSwitches) {
        if (meter.command == command) {
            // Each press flips the setting, so two presses restore it.
            scope.*meter.shown = !(scope.*meter.shown);
            m_ui.RequestBarRefresh(DialogBar::Oscilloscope);
            m_ui.RequestRepaint(true);
            return;
        }
    }
    const AnalyzerMode mode = m_state.Mode();
    const ScopeCommandEffect effect = ApplyScopeCommand(command, mode, scope);
    // A command that ApplyScopeCommand does not handle changes nothing and causes no repaint.
    if (!effect.handled) {
        return;
    }
    if (effect.analyzerInput) {
        scope.analyzerInput = *effect.analyzerInput;
    }
    // The restart happens only when the effect asks for it, the mode is the oscilloscope and the
    // input is running; otherwise only the settings change.
    if (effect.restartInput && mode == AnalyzerMode::Oscilloscope &&
        m_state.flags.inputRunning.load()) {
        RestartInput(effect.waitAfterRestartMs);
    }
    m_ui.RequestBarRefresh(DialogBar::Oscilloscope);
    m_ui.RequestRepaint(true);
}

void ScopeControl::RestartInput(int waitAfterRestartMs) {
    m_instrument.StartStopInput(); // stops, and waits for a callback in flight
    m_instrument.StartStopInput(); // starts with the ring of the new time base
    // The timer starts only for a positive wait and only if the input came back running.
    if (waitAfterRestartMs > 0 && m_state.flags.inputRunning.load()) {
        m_settling = true;
        m_loop.StartTimer(kSettleTimer, std::chrono::milliseconds(waitAfterRestartMs));
    }
}

void ScopeControl::OnTimer(int timerId) {
    if (timerId != kSettleTimer) {
        return;
    }
    // The timer is killed on its first tick, so it fires once.
    m_loop.KillTimer(kSettleTimer);
    m_settling = false;
    m_ui.RequestRepaint(true);
}

void ScopeControl::SetTraceLength() {
    const StreamState& stream = m_state.stream;
    // framesPerBuffer is raised to at least 1, and the block is counted in samples: 512 frames
    // times 2 channels gives 1024, and 0 frames with 2 channels gives 2.
    const auto blockSamples =
        static_cast<std::size_t>(std::max(stream.framesPerBuffer, 1) * stream.inputChannels);
    m_capture.SetTraceLength(ScopeTraceLength(m_state.scope.scopeTimePerDivision, stream.inputRate,
                                              blockSamples, InputCapture::kRingCapacity));
}

void ScopeControl::EnterMode() {
    // While the input runs, the ring keeps its length; OnInputStarting sets it on the next start.
    if (!m_state.flags.inputRunning.load()) {
        SetTraceLength();
    }
}

void ScopeControl::OnInputStarting() {
    SetTraceLength();
    m_dc.Restart();
    m_meters.Start(m_document.MeterRecord(CAppDoc::kWorkbench), m_state.scope.splCalibrationOffset);
    m_view.showsRecordedSweep = false;
}

void ScopeControl::OnLiveBlock() {
    const InputCapture& capture = m_capture;
    m_meters.AddBlock(capture.CaptureA(), capture.LiveBlockFrames(), m_state.carryOver.dcLevel,
                      m_state.calibration.inputCalibrationFactor,
                      m_document.MeterRecord(CAppDoc::kWorkbench));
}

ScopeSceneInput ScopeControl::SceneInput(PlotSurface surface, double width, double height) const {
    const InputCapture& capture = m_capture;
    ScopeSceneInput input = ScopeSceneInputFromState(m_state, surface, width, height);
    input.showsRecordedSweep = m_view.showsRecordedSweep;
    input.ring = capture.ScopeRing();
    input.ringLength = capture.TraceLength();
    // The fill is derived from the total samples written and the trace length, both read from the
    // capture.
    input.ringFill = ScopeRingFill(capture.RingSamplesWritten(), capture.TraceLength());
    input.dcLeft = m_dc.Left();
    input.dcRight = m_dc.Right();
    input.meterRecords = m_document.meterRecords;
    return input;
}

void ScopeControl::BuildLiveScene(ScopeScene& out, double width, double height) {
    const InputCapture& capture = m_capture;
    // The DC estimate is updated only while the input runs with DC removal on; otherwise the last
    // estimate is drawn.
    if (m_state.flags.inputRunning.load() && m_state.scope.scopeRemoveDc) {
        m_dc.Update(capture.ScopeRing(), capture.TraceLength(), capture.RingSamplesWritten(),
                    m_state.scope.scopeTimePerDivision);
    }
    BuildScopeScene(SceneInput(PlotSurface::Screen, width, height), out);
    // The start comes from the built scene and is stored in the view.
    m_view.scopeTraceStart = out.traceStart;
}

} // namespace kivo
