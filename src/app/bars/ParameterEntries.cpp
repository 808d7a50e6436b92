/*
 * Converts between the parameters bar's shown units and the values stored in the Workbench record
 * or AppState. Piston diameter is stored in millimetres and box volume in cubic feet.
 * ShownPerStored gives the stored-to-shown factor: ParameterEntryValue multiplies by it, and
 * EnterParameter divides by it after checking the range from RuleOf. SwitchParameterUnit only
 * flips display flags, except for the SPL reference, which also shifts the Workbench's specified
 * SPL.
 */
#include "ParameterEntries.h"

#include "data/CDocZ.h"
#include "measure/ParameterInputs.h"
#include "measure/VasCalculations.h"
#include "platform/CIniFile.h"
#include "state/AppState.h"
#include "state/ValueRanges.h"

#include <cmath>

namespace kivo {
namespace {

constexpr double kMillimetresPerInch = 25.4;

struct EntryRule {
    const char* name;
    ValueRange range; // in the bar's units of metric settings
};

// TestLeadResistance, and any value outside the enum, falls out of the switch to the final return.
EntryRule RuleOf(ParameterEntry entry) {
    switch (entry) {
    case ParameterEntry::PistonDiameter:
        return {"The piston diameter", {0.0, 10000.0}};
    case ParameterEntry::BoxVolume:
        return {"The test box volume", {0.0, 100000.0}};
    case ParameterEntry::AddedMass:
        return {"The added mass", {0.0, 100000.0}};
    case ParameterEntry::SpecifiedSpl:
        return {"The specified SPL", {0.0, 200.0}};
    case ParameterEntry::SpecifiedMmd:
        return {"The specified M(md)", {0.0, 100000.0}};
    case ParameterEntry::TestLeadResistance:
        break;
    }
    return {"The test lead resistance", range::TestLeadResistance};
}

// The bar's unit over the stored one.
double ShownPerStored(const AppState& state, ParameterEntry entry) {
    // Example: a stored 101.6 mm shows as 4 inches when metric units are off.
    if (entry == ParameterEntry::PistonDiameter && !state.display.metricUnits) {
        return 1.0 / kMillimetresPerInch;
    }
    if (entry == ParameterEntry::BoxVolume && state.display.metricVolumes) {
        return vas::kLitresPerCubicFootMeasured; // stored in cubic feet
    }
    return 1.0;
}

} // namespace

double ParameterEntryValue(const AppState& state, const CDocZ& workbench, ParameterEntry entry) {
    const RecordContent& c = workbench.content;
    double stored = 0.0;
    switch (entry) {
    case ParameterEntry::PistonDiameter:
        stored = c.params.pistonDiameter;
        break;
    case ParameterEntry::BoxVolume:
        stored = c.conditions.BoxVolumeCubicFeet();
        break;
    case ParameterEntry::AddedMass:
        stored = c.conditions.AddedMassGrams();
        break;
    case ParameterEntry::SpecifiedSpl:
        stored = c.specifiedSpl;
        break;
    case ParameterEntry::SpecifiedMmd:
        stored = c.specifiedMmd;
        break;
    case ParameterEntry::TestLeadResistance:
        stored = state.calibration.testLeadResistance;
        break;
    }
    return stored * ShownPerStored(state, entry);
}

std::string ParameterEntryUnit(const AppState& state, ParameterEntry entry) {
    switch (entry) {
    case ParameterEntry::PistonDiameter:
        return state.display.metricUnits ? "mm" : "inches";
    case ParameterEntry::BoxVolume:
        return state.display.metricVolumes ? "liters" : "cu ft";
    case ParameterEntry::AddedMass:
    case ParameterEntry::SpecifiedMmd:
        return "grams";
    case ParameterEntry::SpecifiedSpl:
        return state.display.spl2V83Mode ? "2.83V/1m" : "1W/1m";
    case ParameterEntry::TestLeadResistance:
        break;
    }
    return "Ohms";
}

std::optional<std::string> EnterParameter(AppState& state, CDocZ& workbench, ParameterEntry entry,
                                          double value) {
    // A negative diameter is taken as its magnitude.
    if (entry == ParameterEntry::PistonDiameter) {
        value = std::fabs(value);
    }
    const EntryRule rule = RuleOf(entry);
    const double perStored = ShownPerStored(state, entry);
    // Only the box-volume range is scaled into the shown unit. The other ranges are compared with
    // the shown value as they stand, so the diameter limit is 10000 whether the bar shows inches
    // or millimetres.
    const double low = rule.range.minimum * (entry == ParameterEntry::BoxVolume ? perStored : 1.0);
    const double high = rule.range.maximum * (entry == ParameterEntry::BoxVolume ? perStored : 1.0);
    // The check is written as a negated conjunction so that a NaN, which fails both comparisons,
    // is refused.
    if (!(value >= low && value <= high)) {
        // Only the message's upper bound is rounded; the check itself used the unrounded high.
        return std::string(rule.name) + " must be a number from " + CIniFile::FormatDouble(low) +
               " to " + CIniFile::FormatDouble(std::round(high)) + " " +
               ParameterEntryUnit(state, entry) + ".";
    }
    // Example: typing 4 with metric units off divides by 1/25.4 and stores 101.6 mm.
    const double stored = value / perStored;
    switch (entry) {
    case ParameterEntry::PistonDiameter:
        inputs::SetPistonDiameter(workbench, stored);
        break;
    case ParameterEntry::BoxVolume:
        inputs::SetBoxVolumeCubicFeet(workbench, state, stored);
        break;
    case ParameterEntry::AddedMass:
        inputs::SetAddedMass(workbench, state, stored);
        break;
    case ParameterEntry::SpecifiedSpl:
        inputs::SetSpecifiedSpl(workbench, state, stored);
        break;
    case ParameterEntry::SpecifiedMmd:
        inputs::SetSpecifiedMmd(workbench, state, stored);
        break;
    case ParameterEntry::TestLeadResistance:
        // The resistance is written to both the calibration state and the Workbench record so the
        // two agree after an entry.
        state.calibration.testLeadResistance = stored;
        workbench.content.testLeadResistance = stored;
        break;
    }
    return std::nullopt;
}

void SwitchParameterUnit(AppState& state, CDocZ& workbench, ParameterUnit unit) {
    DisplaySettings& d = state.display;
    switch (unit) {
    case ParameterUnit::Volume:
        d.metricVolumes = !d.metricVolumes;
        break;
    case ParameterUnit::Diameter:
        d.metricUnits = !d.metricUnits;
        break;
    case ParameterUnit::LeFrequency:
        state.measurement.showLe10k = !state.measurement.showLe10k;
        break;
    case ParameterUnit::SplReference: {
        d.spl2V83Mode = !d.spl2V83Mode;
        const double re = workbench.Parameters().Re;
        double& specified = workbench.content.specifiedSpl;
        // With no Re or no specified SPL yet, the flag still switches but the value is left as it
        // is.
        if (re > 0 && specified > 0) {
            // Example: Re of 4 ohms gives 10·log10(2) ≈ 3.01 dB, added when switching to 2.83 V
            // and subtracted when switching back, so two switches with the same Re return the
            // original value. Re of 8 gives 0.
            const double step = 10.0 * std::log10(8.0 / re);
            specified += d.spl2V83Mode ? step : -step;
        }
        break;
    }
    }
}

} // namespace kivo
