#pragma once

#include "LinearityLevels.h"
#include "LinearitySetupDialog.h"
#include "measure/MeasurementContext.h"
#include "measure/SweepSetup.h"

#include <functional>

namespace kivo {

class CommandTable;
class FreeAirParameters;
class ImpedanceSweep;

// The multi-sweep Linearity test ("Linearity Test...", command 134): impedance sweeps at levels
// a fixed number of dB apart, each sweep's parameters extracted, the mass-dependent ones
// recomputed from the known M(md) with the force factor blended from the M(md) and the
// sensitivity, and each sweep kept in the next free memory. The set-up dialog stays open for
// the whole run. UI thread.
class LinearityTest {
public:
    LinearityTest(MeasurementContext context, ImpedanceSweep& sweep, FreeAirParameters& freeAir)
        : m_context(context)
        , m_sweep(sweep)
        , m_freeAir(freeAir)
        , m_dialog(*this) {}

    void Register(CommandTable& commands);
    void SetBusyQuery(std::function<bool()> busy) { m_otherBusy = std::move(busy); }

    // Command 134: the piston area, the Linearity mode and the set-up dialog.
    void OpenDialog();
    // The dialog's Test: validates the Workbench's inputs, clears the memories (the Workbench
    // and its driver inputs stay) and starts the first sweep. Nothing starts, and the dialog
    // stays open, while a run is under way or after a refusal.
    void Test(const linearity::LinearitySetup& setup);
    // The dialog's Cancel: a sweep under way is stopped, the dialog-open flag cleared.
    void CloseDialog();
    // The post-sweep handler, from the completion of a sweep in the Linearity mode.
    void AfterSweep();
    // A sweep failed: the run stops there, the dialog stays open.
    void OnSweepFailed();

    bool DialogOpen() const;
    bool Running() const { return m_running; }
    CLA_Lin_Test_Dlg& Dialog() { return m_dialog; }

private:
    // Puts back the settings the run changed, once, when it ends in any way.
    void EndOfRun();
    void StartSweep();
    void EndRun();
    int FirstFreeMemory() const;

    MeasurementContext m_context;
    ImpedanceSweep& m_sweep;
    FreeAirParameters& m_freeAir;
    std::function<bool()> m_otherBusy;
    CLA_Lin_Test_Dlg m_dialog;
    linearity::LinearitySetup m_setup;
    double m_level = 0.0;
    bool m_running = false;
    SweepSetup m_before; // the settings the run puts back when it ends
};

} // namespace kivo
