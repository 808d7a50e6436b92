#pragma once

#include "MeasurementContext.h"
#include "SelfTestReport.h"
#include "dsp/SweepQuality.h"

#include <functional>
#include <string>
#include <vector>

namespace kivo {

class CommandTable;
class ImpedanceSweep;

// What the test leads are to be connected to for a step of the self-test.
// AsBefore: the test is over, whatever was connected before it goes back.
enum class LeadConnection { Open, Shorted, Resistor, AsBefore };

// The jig self-test (Calibration menu): with the leads open, a sweep measures the channels'
// balance, the noise floor and hum, and sweeps of rising level (never above the highest the
// instrument plays, and only until the inputs clip) find the largest clean level; with the leads
// shorted, the leads' resistance; on the calibration resistor, its value and the channel order
// (open or shorted leads read as much on both channels, a resistor less on channel A).
// Each step is prompted. The Workbench, the memories and the scope's trace are left as they
// were; the result is shown as PASS/FAIL lines against their limits and its date is kept in the
// settings. UI thread.
class JigSelfTest {
public:
    JigSelfTest(MeasurementContext context, ImpedanceSweep& sweep);

    void Register(CommandTable& commands);
    void Start();
    bool Running() const { return m_stage != Stage::Idle; }

    // The completion of each of its sweeps, in place of the usual chain.
    void AfterSweep();
    // A sweep failed (its message is shown): the test stops.
    void OnSweepFailed();

    // Connects what a step asks for; the simulated jig connects it itself.
    void SetConnectionHandler(std::function<void(LeadConnection, double ohms)> handler) {
        m_connect = std::move(handler);
    }

    // The last finished test: its checks, whether all passed, when.
    const std::vector<SelfTestCheck>& Checks() const { return m_checks; }
    bool Passed() const;
    const std::string& Date() const { return m_date; }

private:
    enum class Stage { Idle, Open, Levels, Shorted, Resistor };

    bool Prompt(std::string_view text, LeadConnection connection, double ohms = 0.0);
    void Sweep(double levelDbu);
    void Finish();
    void Stop();
    // The sweep just captured: its checks' figures and its impedance, without touching the
    // Workbench or the scope's trace.
    SweepQuality Inspect();
    double MeanResistance(double fromHz, double toHz) const;

    MeasurementContext m_context;
    ImpedanceSweep& m_sweep;
    Stage m_stage = Stage::Idle;
    double m_savedLevel = 0.0;
    double m_level = 0.0;
    SelfTestFigures m_figures;
    std::vector<double> m_curve; // magnitude, phase, resistance and reactance, one after another
    std::vector<SelfTestCheck> m_checks;
    std::string m_date;
    std::function<void(LeadConnection, double)> m_connect;
};

} // namespace kivo
