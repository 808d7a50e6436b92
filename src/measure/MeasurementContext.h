#pragma once

#include <string_view>

namespace kivo {

class AudioEngine;
class CAppDoc;
class CommandTable;
class EventLoop;
class ImpedanceComputation;
class UiHost;
struct AppState;
struct TestLeadCorrection;
struct ViewState;

// What the measurement procedures need from the application beyond its data: the operations
// of the generator, the input and the modes, which belong to the application object.
class InstrumentOperations {
public:
    virtual ~InstrumentOperations() = default;
    virtual void StopGenerator() = 0;
    virtual void EnterImpedanceAnalyzerMode() = 0;
    virtual void ClearAnalysisBuffers() = 0;
    // Starts the acquisition of an impedance sweep at the sweep level, with its watchdog.
    virtual void StartSweepAcquisition() = 0;
    // Starts the acquisition of a sweep whose generator buffer, waveform and amplitude the
    // procedure has prepared itself, with its watchdog.
    virtual void StartPreparedSweepAcquisition() = 0;
    virtual void KillSweepWatchdog() = 0;
    // Rejects the acquired sweep: the instrument returns to rest, the procedures forget it, and
    // message says why; the Workbench is not touched.
    virtual void FailSweep(std::string_view message) = 0;
    // False, after saying so, when no jig is there to play on.
    virtual bool RequireHardware() = 0;
};

// The application's parts that a measurement procedure works with. All on the UI thread.
struct MeasurementContext {
    AppState& state;
    ViewState& view;
    UiHost& ui;
    CAppDoc& document;
    AudioEngine& engine;
    ImpedanceComputation& computation;
    TestLeadCorrection& leads;
    CommandTable& commands;
    InstrumentOperations& instrument;
};

} // namespace kivo
