#pragma once

#include <string>
#include <vector>

namespace kivo {

// What the jig self-test measured: with the leads open, shorted and on the calibration
// resistor, and sweeps of rising level with the leads open. NaN where not measured.
struct SelfTestFigures {
    double balancePercent = 0.0; // open leads: how much more channel A read than B
    double noiseDbfs = 0.0;      // open leads: the silence before the sweep
    double humDbfs = 0.0;        // open leads: mains hum (NaN: none found)
    double humHz = 50.0;
    double largestCleanDbu = 0.0; // the highest sweep level that did not clip
    bool cleanToTheTop = false;   // no step clipped, up to the highest the instrument plays
    double sweepLevelDbu = 0.0;   // the level the instrument measures at
    double leadOhms = 0.0;        // shorted leads: their resistance
    double resistorRatio = 0.0;   // the calibration resistor: |A| / |B|, below 1 the right way
    double resistorOhms = 0.0;    // the calibration resistor as measured
    double resistorNominalOhms = 0.0;
};

// One line of the self-test's result.
struct SelfTestCheck {
    std::string name;
    bool passed = false;
    double value = 0.0;
    std::string unit;
    std::string limit; // in words, with its unit
    std::string text;  // the line as shown
};

// The checks and their limits, in the order they are shown.
namespace selftest {
inline constexpr double kMaxBalancePercent = 0.2; // above it the null calibration is needed
inline constexpr double kMaxNoiseDbfs = -80.0;
inline constexpr double kMaxHumDbfs = -80.0;
inline constexpr double kMaxResistorErrorPercent = 2.0;
} // namespace selftest

// maxLeadOhms: the largest test-lead resistance the test-leads calibration accepts.
std::vector<SelfTestCheck> SelfTestChecks(const SelfTestFigures& figures, double maxLeadOhms);

} // namespace kivo
