#pragma once

#include <chrono>
#include <functional>

namespace kivo {

class AudioEngine;
class CommandTable;
class EventLoop;
class UiHost;
struct AppState;
struct ViewState;

// The generator and input operations of the application: the generator command and the input
// that follows it, the waveform commands, the start of a sweep acquisition with its watchdog,
// and the check that ends an acquisition when enough blocks have arrived. UI thread only.
class InstrumentControl {
public:
    static constexpr int kSweepWatchdogTimer = 1;
    static constexpr std::chrono::milliseconds kSweepWatchdogInterval{7000};

    InstrumentControl(AppState& state, ViewState& view, UiHost& ui, EventLoop& loop,
                      AudioEngine& engine);

    void Register(CommandTable& commands);

    // Runs after an acquisition has been stopped, while procedureBusy is still set: the
    // computation and the pending evaluations of the measurement procedures.
    void SetCompletionChain(std::function<void()> chain) { m_completionChain = std::move(chain); }
    // Called on each wake-up that brings a new input block in the oscilloscope mode while a
    // null search runs.
    void SetNullStep(std::function<void()> step) { m_nullStep = std::move(step); }
    // Clears the measurement procedures' state when a sweep times out.
    void SetTimeoutHandler(std::function<void()> handler) { m_timeoutHandler = std::move(handler); }

    void ToggleGenerator();
    void StartStopInput();
    void StopAndFreeze();
    void StopGenerator();
    void StartGenerator();
    void ClearAnalysisBuffers();
    void RecomputeFramesPerBuffer();

    // The acquisition of an impedance sweep: waveform 5 saved and set, counters and capture
    // position reset, procedureBusy and sweepInProgress set, the sweep table built at the
    // impedance sweep level, the full-duplex stream opened and started, and the watchdog.
    void StartSweepAcquisition();
    // Opens the full-duplex stream of a sweep procedure and starts the watchdog.
    void StartSweepStream();
    // Ends the acquisition once more than sweepBlocksRequired blocks have arrived.
    void SweepCompletionCheck();

    // The audio thread's wake-up, on the UI thread: completion check, null step, repaint.
    void OnWake();
    void OnTimer(int timerId);

    void SelectWaveform(int waveform);
    void SelectSweep(int sweepLength);

private:
    void OnSweepTimeout();
    void SetGeneratorIndicator();

    AppState& m_state;
    ViewState& m_view;
    UiHost& m_ui;
    EventLoop& m_loop;
    AudioEngine& m_engine;
    std::function<void()> m_completionChain;
    std::function<void()> m_nullStep;
    std::function<void()> m_timeoutHandler;
};

} // namespace kivo
