/*
 * Lists every value of the application state that lies outside its legal range, each as a "name =
 * value" line. OutOfRangeValues passes each value with its range from the shared table to a
 * Checker, which records only the failures in the order checked; Lines hands them back at the end.
 */
#include "ValueRanges.h"

#include "AppState.h"
#include "SampleRates.h"

#include <sstream>

namespace kivo {
namespace {

class Checker {
public:
    // A non-number fails Contains and is listed too.
    void Check(const char* name, double value, ValueRange legal) {
        if (!legal.Contains(value)) {
            std::ostringstream line;
            line << name << " = " << value;
            m_lines.push_back(line.str());
        }
    }
    // Moves the lines out, leaving the checker empty, so it is called once, after every check.
    std::vector<std::string> Lines() { return std::move(m_lines); }

private:
    std::vector<std::string> m_lines;
};

} // namespace

std::vector<std::string> OutOfRangeValues(const AppState& st) {
    Checker c;
    // The range {0, -1} holds no value, so a rate outside the measurement rates is always listed,
    // under the input rate even when only the output rate is off.
    if (!IsMeasurementRate(st.stream.inputRate) || !IsMeasurementRate(st.stream.outputRate)) {
        c.Check("sample rate", st.stream.inputRate, ValueRange{0, -1});
    }
    c.Check("generator frequency", st.generator.generatorFrequency, range::GeneratorFrequency);
    c.Check("generator level", st.generator.generatorLevelDbu, range::GeneratorLevelDbu);
    c.Check("sweep level", st.generator.sweepLevelDbu, range::SweepLevelDbu);
    c.Check("waveform", st.generator.waveform.load(), range::Waveform);
    c.Check("DC offset", st.generator.dcOffset.load(), range::Finite);
    c.Check("scope input", st.scope.scopeChannel.load(), range::ScopeChannel);
    c.Check("time per division", st.scope.scopeTimePerDivision, range::ScopeTimePerDivision);
    c.Check("volts per division", st.scope.scopeVoltsPerDivision, range::ScopeVoltsPerDivision);
    c.Check("significant digits", st.display.displayDigits, range::DisplayDigits);
    c.Check("primary calibration", st.calibration.primaryCalibrationFactor,
            range::CalibrationFactor);
    c.Check("null trim factor", st.calibration.nullTrimFactor.load(), range::NullTrimFactor);
    c.Check("test-lead resistance", st.calibration.testLeadResistance, range::TestLeadResistance);
    c.Check("lowest plot frequency", st.display.zMinFrequency, range::PlotFrequency);
    c.Check("highest plot frequency", st.display.zMaxFrequency, range::PlotFrequency);
    c.Check("maximum DC offset", st.largeSignal.maxDcOffset, range::MaxDcOffset);
    c.Check("Symmetry sweep level", st.largeSignal.symmetrySweepLevel, range::SweepLevelDbu);
    c.Check("maximum cool time", st.largeSignal.maxCoolTime, range::CoolTime);
    // These limits come from the state's own maximum: with 15 each way, up to 15 each way and 2 x
    // 15 + 1 = 31 sweeps in total.
    c.Check("sweeps each way", st.largeSignal.sweepsEachWay,
            ValueRange{0, static_cast<double>(st.largeSignal.sweepsEachWayMax)});
    c.Check("total sweeps", st.largeSignal.totalSweeps,
            ValueRange{0, 2.0 * st.largeSignal.sweepsEachWayMax + 1});
    return c.Lines();
}

} // namespace kivo
