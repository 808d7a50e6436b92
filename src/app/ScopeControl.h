#pragma once

#include "display/scope/ScopeDcEstimate.h"
#include "display/scope/ScopeMeterAccumulator.h"
#include "display/scope/ScopeScene.h"

#include <chrono>

namespace kivo {

class CAppDoc;
class CommandTable;
class EventLoop;
class InputCapture;
class InstrumentControl;
class UiHost;
struct AppState;
struct ViewState;

// The oscilloscope of AnalyzerMode 1 at work: its commands (time bases, vertical scales, trigger
// channel, channel selections, scale readout and the meters shown), the restart of the input
// that makes the ring follow a new time base, the DC estimate of the trace and the level meters
// fed with every live block, and the scene each repaint of the view draws. The ring and captureA
// it reads are written on this thread too (InputCapture::DrainLiveBlocks), so nothing it draws
// changes under it. UI thread only.
class ScopeControl {
public:
    // After switching to the fastest time base the view keeps its last picture this long, while
    // the restarted input fills the ring that the widest trigger search reads.
    static constexpr int kSettleTimer = 2;
    static constexpr std::chrono::milliseconds kSettleInterval{1000};

    ScopeControl(AppState& state, ViewState& view, UiHost& ui, EventLoop& loop, CAppDoc& document,
                 InputCapture& capture, InstrumentControl& instrument);

    void Register(CommandTable& commands);

    // One of the scope's commands or meter switches; each repaints the view. A time base
    // restarts a running input in the oscilloscope mode (each StartStopInput waits 120 ms for a
    // callback in flight), and 32780 then holds the picture for kSettleInterval without
    // blocking the loop.
    void Execute(int command);

    // Entering the oscilloscope mode: the ring takes the length the time base needs.
    void EnterMode();
    // The input is starting in the oscilloscope mode (before its stream opens): the ring length
    // for the time base, the DC averaging and the meter sums restart, the Workbench's meter record
    // takes the SPL calibration offset, and the live input replaces a recorded sweep.
    void OnInputStarting();
    // A live block has just been drained into captureA in the oscilloscope mode: the meters sum it.
    void OnLiveBlock();
    void OnTimer(int timerId);
    // The picture is held after a switch to the fastest time base.
    bool Settling() const { return m_settling; }

    // The view's scene at its client size: while the input runs with DC removal on, the DC
    // estimate is updated first; the trace start is kept for the pan commands.
    void BuildLiveScene(ScopeScene& out, double width, double height);
    // What the scene is drawn from now, on any surface; changes nothing.
    ScopeSceneInput SceneInput(PlotSurface surface, double width, double height) const;

    const ScopeMeterAccumulator& Meters() const { return m_meters; }

private:
    void SetTraceLength();
    void RestartInput(int waitAfterRestartMs);

    AppState& m_state;
    ViewState& m_view;
    UiHost& m_ui;
    EventLoop& m_loop;
    CAppDoc& m_document;
    InputCapture& m_capture;
    InstrumentControl& m_instrument;
    ScopeDcEstimate m_dc;
    ScopeMeterAccumulator m_meters;
    bool m_settling = false;
};

} // namespace kivo
