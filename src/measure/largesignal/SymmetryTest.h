#pragma once

#include "SymmetryAnalysis.h"
#include "SymmetryCoolDown.h"
#include "SymmetryProgressDialog.h"
#include "SymmetrySnapshot.h"
#include "SymmetryTestPlan.h"
#include "SymmetryThermal.h"
#include "measure/MeasurementContext.h"
#include "measure/SweepSetup.h"

#include <functional>
#include <vector>

namespace kivo {

class CommandTable;
class EventLoop;
class FreeAirParameters;
class ImpedanceSweep;

// Where a Symmetry test stands, for the bars and the progress report.
struct SymmetryRunState {
    bool inProgress = false;
    // A sweep failed (never detected, samples lost): the test waits for Cancel.
    bool stalled = false;
    int sweepNumber = 0; // k, 1-based; 0 when no test runs
    symmetry::SymmetrySetup setup;
    symmetry::SymmetryPlan plan;
    symmetry::SweepConditions sweep; // of the sweep being prepared or acquired
    double owedCoolTime = 0.0;       // seconds owed before the next sweep
    int coolSecondsLeft = 0;         // of the wait under way; 0 when none
    symmetry::ThermalEstimate thermal;
    symmetry::SweepEnergyReport lastReport;
};

// The multi-sweep Symmetry test ("Test", command 32877): a series of impedance sweeps with a
// DC offset on the voice coil, 0 V first and then stepping outwards on both sides, each sweep's
// parameters recomputed for its voice-coil voltage and kept in a memory and a snapshot; cool-down
// waits between sweeps in proportion to the DC power; at the end the excursion of every sweep,
// the curves against excursion and the limit excursions. The modeless progress dialog reports
// each step. UI thread.
class SymmetryTest {
public:
    // The cool-down ticks once a second on this timer of the main window.
    static constexpr int kCoolDownTimer = 3; // 1 is the sweep watchdog, 2 the scope's settling

    SymmetryTest(MeasurementContext context, EventLoop& loop, ImpedanceSweep& sweep,
                 FreeAirParameters& freeAir);

    void Register(CommandTable& commands);
    // Whether another measurement procedure holds the instrument (the test then refuses to
    // start); the application knows its pending measurements.
    void SetBusyQuery(std::function<bool()> busy) { m_otherBusy = std::move(busy); }

    // Start (command 32877); ignored while any procedure runs or a test is in progress.
    void Start();
    // The bar's and the dialog's Cancel: the instrument back to rest, what was measured kept,
    // no analysis.
    void Cancel();
    // The post-sweep handler, from the completion of a sweep in the Symmetry mode.
    void AfterSweep();
    // The evaluation of the sweep just captured: the impedance, the free-air parameters and
    // those at the sweep's voice-coil voltage, into the Workbench; sets sweep's vvc and ivc.
    // False when the sweep was rejected (and the test then waits for Cancel).
    bool EvaluateSweep(symmetry::SweepConditions& sweep);
    // A second of the cool-down has passed.
    void OnCoolDownTick();
    // The sweep failed and the instrument is at rest again: the test waits for Cancel.
    void OnSweepFailed();

    // After a project was read: the curves and limits again from its snapshots.
    void Reanalyse();
    // The limit search again with the Workbench's piston diameter as it is now (the plots
    // draw with limits that match the current data).
    const symmetry::SymmetryLimits& RefreshLimits();

    // Whether a test is in progress (Test disabled, Cancel enabled) and whether it is still
    // working: preparing, cooling or acquiring, rather than stalled.
    bool InProgress() const { return m_run.inProgress; }
    bool Working() const { return m_run.inProgress && !m_run.stalled; }
    const SymmetryRunState& Run() const { return m_run; }
    CLASymTestDlg1& ProgressDialog() { return m_dialog; }
    const CLASymTestDlg1& ProgressDialog() const { return m_dialog; }
    // The last finished (or reloaded) series and its analysis; empty before any.
    const symmetry::SymmetrySeries& Series() const { return m_series; }
    const symmetry::SymmetryAnalysis& Analysis() const { return m_analysis; }

private:
    void PrepareNextSweep();
    void PrepareBuffer();
    void ReportPreviousSweep();
    void BeginCoolDown(int seconds);
    void StartSweep();
    void Finish();
    void StoreAnalysis();
    void SetSpecifiedMmdFromMms();
    double GeneratorDcOffsetVolts() const;
    symmetry::LimitSearchSettings LimitSettings() const;

    MeasurementContext m_context;
    EventLoop& m_loop;
    ImpedanceSweep& m_sweep;
    FreeAirParameters& m_freeAir;
    std::function<bool()> m_otherBusy;
    CLASymTestDlg1 m_dialog;
    SymmetryRunState m_run;
    SweepSetup m_before; // the settings the test puts back when it ends
    std::vector<symmetry::CoolDownSecond> m_coolDown;
    std::vector<double> m_buffer; // the generator buffer of the next sweep
    symmetry::SymmetrySeries m_series;
    symmetry::SymmetryAnalysis m_analysis;
};

} // namespace kivo
