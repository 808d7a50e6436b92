/*
 * Writes the parameters-bar inputs into the Workbench record and derives values from them: Sd from
 * the piston diameter, and litres from the box volume in cubic feet. Every setter except the
 * piston diameter also goes through SelectMethod to choose its V(as) method: 1 for box volume, 2
 * for added mass, 3 for specified SPL and 4 for specified Mmd.
 */
#include "ParameterInputs.h"

#include "VasCalculations.h"
#include "data/CDocZ.h"
#include "state/AppState.h"

#include <cmath>
#include <numbers>

namespace kivo::inputs {
namespace {

// The method number is kept both in the app state and in the record's content, so the two must
// always be written together.
void SelectMethod(CDocZ& workbench, AppState& state, int method) {
    state.measurement.vasMethod = method;
    workbench.content.vasMethod = method;
}

} // namespace

void SetPistonDiameter(CDocZ& workbench, double millimetres) {
    DriverParameters& p = workbench.Parameters();
    p.pistonDiameter = std::fabs(millimetres);
    // Halving the diameter in mm and dividing by 1000 gives the radius in metres; for example, 200
    // mm gives 0.1 m, and Sd = pi x 0.01, about 0.0314 m².
    const double radius = p.pistonDiameter / 2000.0;
    p.Sd = std::numbers::pi * radius * radius;
    p.SdSquareInches = p.Sd / vas::kSquareMetresPerSquareInch;
}

void SetBoxVolumeCubicFeet(CDocZ& workbench, AppState& state, double cubicFeet) {
    RecordConditions& c = workbench.content.conditions;
    c.BoxVolumeCubicFeet() = cubicFeet;
    c.BoxVolumeLitres() = cubicFeet * vas::kLitresPerCubicFootMeasured;
    SelectMethod(workbench, state, 1);
}

void SetAddedMass(CDocZ& workbench, AppState& state, double grams) {
    workbench.content.conditions.AddedMassGrams() = grams;
    SelectMethod(workbench, state, 2);
}

void SetSpecifiedSpl(CDocZ& workbench, AppState& state, double decibels) {
    DriverParameters& p = workbench.Parameters();
    (state.display.spl2V83Mode ? p.SPL2V83 : p.SPL) = decibels;
    workbench.content.specifiedSpl = decibels;
    SelectMethod(workbench, state, 3);
}

bool SetSpecifiedMmd(CDocZ& workbench, AppState& state, double grams) {
    // The negated test also rejects NaN, because every comparison with NaN is false.
    if (!(grams >= 0 && grams <= 100000)) {
        return false;
    }
    workbench.Parameters().Mmd = grams;
    workbench.content.specifiedMmd = grams;
    SelectMethod(workbench, state, 4);
    return true;
}

} // namespace kivo::inputs
