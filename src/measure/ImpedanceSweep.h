#pragma once

#include "MeasurementContext.h"
#include "SweepChecks.h"

#include "dsp/ResonanceFinder.h"

namespace kivo {

class CommandTable;
struct AppState;
struct ImpedanceSettings;

// The impedance computation's settings as the instrument state holds them.
ImpedanceSettings ImpedanceSettingsFrom(const AppState& state);

// The impedance sweep (command 1291): one logarithmic sweep through the jig, both channels
// recorded in one full-duplex stream, the impedance computed into the Workbench. Every
// impedance-based measurement runs it. UI thread.
class ImpedanceSweep {
public:
    explicit ImpedanceSweep(MeasurementContext context);

    void Register(CommandTable& commands);

    // Starts the sweep; ignored while a procedure runs.
    void Start();
    // The stream of a sweep has started: its checks learn what it plays.
    void OnSweepStarted() { m_checks.OnSweepStarted(); }
    SweepChecks& Checks() { return m_checks; }
    // The completion while procedureBusy is still set: the capture checks, computation, time
    // stamp, "Ready", auto-ranging. The acquisition has been stopped. A sweep the checks reject
    // fails instead (nothing of it is kept) and false is returned.
    bool Finish();

    // The resonance search on the Workbench curve, storing its Fs and Zmax there.
    Resonance FindResonance();

private:
    MeasurementContext m_context;
    SweepChecks m_checks;
};

} // namespace kivo
