#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace kivo {

class AudioEngine;
class CommandTable;
class EventLoop;
class UiHost;
struct AppState;
struct StreamState;
struct ViewState;

// The generator and input operations of the application: the generator command and the input
// that follows it, the waveform commands, the start of a sweep acquisition with its watchdog,
// and the check that ends an acquisition when enough blocks have arrived. Every way a sweep can
// fail (no jig, a stream that does not open, samples lost, a jig gone silent, the watchdog)
// ends in FailSweep, which returns the instrument to rest before it says why. UI thread only.
class InstrumentControl {
public:
    static constexpr int kSweepWatchdogTimer = 1;
    static constexpr std::chrono::milliseconds kSweepWatchdogInterval{7000};

    // The watchdog's interval: 7 s, or longer where the acquisition itself takes longer.
    static std::chrono::milliseconds SweepWatchdogInterval(const StreamState& stream);

    InstrumentControl(AppState& state, ViewState& view, UiHost& ui, EventLoop& loop,
                      AudioEngine& engine);

    void Register(CommandTable& commands);

    // Runs after an acquisition has been stopped and accepted, while procedureBusy is still
    // set: the computation and the pending evaluations of the measurement procedures.
    void SetCompletionChain(std::function<void()> chain) { m_completionChain = std::move(chain); }
    // Runs when the stream of a sweep has started.
    void SetSweepStartHandler(std::function<void()> handler) {
        m_sweepStarted = std::move(handler);
    }
    // Called once for each new input block in the oscilloscope mode while a null search runs.
    void SetNullStep(std::function<void()> step) { m_nullStep = std::move(step); }
    // The oscilloscope's live consumers: inputStarting runs when the input starts in the
    // oscilloscope mode, before its stream opens; liveBlock once for each new input block drained
    // in that mode, before the null step.
    void SetScopeConsumers(std::function<void()> inputStarting, std::function<void()> liveBlock) {
        m_scopeInputStarting = std::move(inputStarting);
        m_scopeLiveBlock = std::move(liveBlock);
    }
    // Clears the measurement procedures' own state when a sweep fails, before the message is
    // shown; receives the message.
    void SetFailureHandler(std::function<void(std::string_view)> handler) {
        m_failureHandler = std::move(handler);
    }

    void ToggleGenerator();
    void StartStopInput();
    void StopAndFreeze();
    void StopGenerator();
    void StartGenerator();
    void ClearAnalysisBuffers();
    void RecomputeFramesPerBuffer();

    // False, after showing why, when no jig is there to play on.
    bool RequireHardware();

    // The acquisition of an impedance sweep: waveform 5 saved and set, counters and capture
    // position reset, procedureBusy and sweepInProgress set, the sweep table built at the
    // impedance sweep level, the full-duplex stream opened and started, and the watchdog.
    // Without a jig, or when the stream does not start, the sweep fails at once.
    void StartSweepAcquisition();
    // The same for a sweep the procedure has prepared (waveform, buffer and amplitude set):
    // counters, flags and the stream with its watchdog.
    void StartPreparedSweepAcquisition();
    // Opens the full-duplex stream of a sweep procedure and starts the watchdog.
    void StartSweepStream();
    // Ends the acquisition once more than sweepBlocksRequired blocks have arrived; a sweep that
    // lost samples or whose jig went silent fails instead of reaching the completion chain.
    void SweepCompletionCheck();
    // Stops the streams, clears every flag and pending measurement, restores the waveform and
    // the generator indicator, then shows message as an error. The Workbench is not touched.
    void FailSweep(std::string_view message);

    // The audio thread's wake-up, on the UI thread: live blocks, null steps, completion check,
    // repaint.
    void OnWake();
    void OnTimer(int timerId);

    void SelectWaveform(int waveform);
    void SelectSweep(int sweepLength);

private:
    void SetGeneratorIndicator();
    // Capture position and block counters back to the start, the sweep not yet played.
    void ResetAcquisition();
    // Why a stopped acquisition cannot be analysed, or empty when it can.
    std::string RejectionOfAcquisition() const;
    std::string StreamFailureText() const;

    AppState& m_state;
    ViewState& m_view;
    UiHost& m_ui;
    EventLoop& m_loop;
    AudioEngine& m_engine;
    std::function<void()> m_completionChain;
    std::function<void()> m_sweepStarted;
    std::function<void()> m_nullStep;
    std::function<void()> m_scopeInputStarting;
    std::function<void()> m_scopeLiveBlock;
    std::function<void(std::string_view)> m_failureHandler;
};

} // namespace kivo
