/*
 * Turns the self-test figures into seven pass/fail checks in a fixed order. Each check carries the
 * raw value, its unit, the limit as text, and a one-line report that Check formats as the name,
 * the verdict and a detail. The limits come from the selftest constants, except the lead
 * resistance limit, which the caller passes in.
 */
#include "SelfTestReport.h"

#include "platform/Printf.h"

#include <cmath>

namespace kivo {
namespace {

SelfTestCheck Check(std::string name, bool passed, double value, std::string unit,
                    std::string limit, std::string shown) {
    // The name is padded to 20 characters so that the verdicts line up in a column.
    SelfTestCheck check{std::move(name), passed, value, std::move(unit), std::move(limit), {}};
    check.text =
        Printf("%-20s %s  %s", check.name.c_str(), passed ? "PASS" : "FAIL", shown.c_str());
    return check;
}

} // namespace

std::vector<SelfTestCheck> SelfTestChecks(const SelfTestFigures& f, double maxLeadOhms) {
    using namespace selftest;
    std::vector<SelfTestCheck> checks;
    checks.push_back(
        Check("Channel order", f.resistorRatio < 1.0, f.resistorRatio, "", "below 1",
              Printf("channel A reads %.3f of channel B on the resistor%s", f.resistorRatio,
                     f.resistorRatio < 1.0 ? "" : ": the inputs are swapped")));
    const bool balanced = std::fabs(f.balancePercent) <= kMaxBalancePercent;
    checks.push_back(Check("Channel balance", balanced, f.balancePercent, "%",
                           Printf("%.1f %%", kMaxBalancePercent),
                           Printf("%+.2f %% with the leads open%s", f.balancePercent,
                                  balanced ? "" : ": run Calibration > 1. Null Calibration")));
    checks.push_back(Check("Lead resistance", f.leadOhms <= maxLeadOhms, f.leadOhms, "ohm",
                           Printf("%.1f ohm", maxLeadOhms),
                           Printf("%.3f ohm (at most %.1f ohm)", f.leadOhms, maxLeadOhms)));
    // The max keeps a zero nominal value from dividing by zero; for example, 8.2 ohm on an 8 ohm
    // resistor gives +2.5 %.
    const double resistorError =
        100 * (f.resistorOhms / std::max(f.resistorNominalOhms, 1e-12) - 1);
    checks.push_back(Check("Known resistor", std::fabs(resistorError) <= kMaxResistorErrorPercent,
                           f.resistorOhms, "ohm", Printf("%.0f %%", kMaxResistorErrorPercent),
                           Printf("%.4g ohm on the %.4g ohm resistor (%+.2f %%)", f.resistorOhms,
                                  f.resistorNominalOhms, resistorError)));
    checks.push_back(Check("Noise floor", f.noiseDbfs <= kMaxNoiseDbfs, f.noiseDbfs, "dBFS",
                           Printf("%.0f dBFS", kMaxNoiseDbfs),
                           Printf("%.0f dBFS (at most %.0f dBFS)", f.noiseDbfs, kMaxNoiseDbfs)));
    // A NaN hum figure means no hum was found: the check passes and records -300 as its value.
    const bool humFound = !std::isnan(f.humDbfs);
    checks.push_back(Check("Mains hum", !humFound || f.humDbfs <= kMaxHumDbfs,
                           humFound ? f.humDbfs : -300.0, "dBFS", Printf("%.0f dBFS", kMaxHumDbfs),
                           humFound ? Printf("%.0f dBFS at %.0f Hz (at most %.0f dBFS)", f.humDbfs,
                                             f.humHz, kMaxHumDbfs)
                                    : std::string("none found")));
    // The check passes when the largest level without clipping is at least the sweep level.
    checks.push_back(Check(
        "Largest clean level", f.largestCleanDbu >= f.sweepLevelDbu, f.largestCleanDbu, "dBu",
        Printf("the sweep level, %+.0f dBu", f.sweepLevelDbu),
        Printf("%+.0f dBu without clipping%s (the sweep level is %+.0f dBu)", f.largestCleanDbu,
               f.cleanToTheTop ? ", the highest the instrument plays" : "", f.sweepLevelDbu)));
    return checks;
}

} // namespace kivo
