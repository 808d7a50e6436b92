#pragma once

// The inputs of the parameters bar for the V(as) methods, kept in the Workbench record. Typing
// a method's input selects that method. UI thread.
namespace kivo {

class CDocZ;
struct AppState;

namespace inputs {

// The piston diameter in mm (a negative entry counts as its magnitude) and Sd from it.
void SetPistonDiameter(CDocZ& workbench, double millimetres);
void SetBoxVolumeCubicFeet(CDocZ& workbench, AppState& state, double cubicFeet);
void SetAddedMass(CDocZ& workbench, AppState& state, double grams);
// At 1 W / 1 m, or at 2.83 V / 1 m in the 2.83 V mode.
void SetSpecifiedSpl(CDocZ& workbench, AppState& state, double decibels);
// 0 to 100000 grams; false for a value outside.
bool SetSpecifiedMmd(CDocZ& workbench, AppState& state, double grams);

} // namespace inputs
} // namespace kivo
