#pragma once

#include <optional>
#include <string>

namespace kivo {

class CDocZ;
struct AppState;

// The inputs of the parameters bar, in the units the bar shows: the piston diameter (mm, or
// inches without metric units), the test box volume (liters, or cubic feet without metric
// volumes), the added mass (grams), the specified SPL (dB at 1 W or at 2.83 V), the specified
// M(md) (grams) and the test-lead resistance (ohms).
enum class ParameterEntry {
    PistonDiameter,
    BoxVolume,
    AddedMass,
    SpecifiedSpl,
    SpecifiedMmd,
    TestLeadResistance
};

// The entry's value as the bar shows it.
double ParameterEntryValue(const AppState& state, const CDocZ& workbench, ParameterEntry entry);
// The entry's unit as the bar shows it.
std::string ParameterEntryUnit(const AppState& state, ParameterEntry entry);

// Takes a typed value: stored in the Workbench or the state (a V(as) input also selects its
// method), or refused with a message that names the range, the previous value kept.
std::optional<std::string> EnterParameter(AppState& state, CDocZ& workbench, ParameterEntry entry,
                                          double value);

// The unit labels a double-click switches: the V(as) volume unit, the diameter unit, the SPL
// reference (the Workbench's specified SPL converted with 10 log10(8 / Re)) and the frequency
// L(e) is shown at.
enum class ParameterUnit { Volume, Diameter, SplReference, LeFrequency };
void SwitchParameterUnit(AppState& state, CDocZ& workbench, ParameterUnit unit);

} // namespace kivo
