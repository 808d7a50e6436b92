#pragma once

#include "MeasurementContext.h"
#include "state/TestLeadCorrection.h"

#include <functional>

namespace kivo {

class CommandTable;
class ImpedanceSweep;

// The test-leads calibration (command 33246): one sweep of the shorted leads, captured by the
// impedance computation as the correction spectra that later measurements subtract; the lead
// resistance is their mean |Z| from 155 to 175 Hz. UI thread.
class TestLeadsCalibration {
public:
    static constexpr std::size_t kFirstResistanceBin = 461;
    static constexpr std::size_t kLastResistanceBin = 521;

    // saveCorrection writes "TestLeads.cal" and sets the file-exists flag.
    TestLeadsCalibration(MeasurementContext context, ImpedanceSweep& sweep,
                         std::function<bool()> saveCorrection)
        : m_context(context)
        , m_sweep(sweep)
        , m_saveCorrection(std::move(saveCorrection)) {}

    void Register(CommandTable& commands);

    void Start();
    // After the shorted-lead sweep has landed on the Workbench.
    void Complete();
    // After a sweep that was never detected: the correction and level in force before the run.
    void Abandon();

    // +1 when channel A rises over 100 samples at least as often as it falls, at the 40
    // indices 9000, 9100, ..., 12900 of the capture; otherwise -1.
    static int InputPolarity(const double* captureA);

private:
    MeasurementContext m_context;
    ImpedanceSweep& m_sweep;
    std::function<bool()> m_saveCorrection;
    // The correction in force before the run, put back when the result is refused.
    TestLeadCorrection m_previous;
    double m_savedSweepLevel = 0.0;
    bool m_running = false;
};

} // namespace kivo
