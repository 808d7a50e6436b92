#pragma once

namespace kivo {

class CDocZ;
class UiHost;
struct AppState;

// Chooses the impedance plot's ohm scales from the Workbench curve after a sweep: the upper
// limit of the linear scale from a 1-1.5-2-3-5-7 series, the logarithmic scale's limits from
// 1-2-5 series, all by the largest and smallest |Z| between 5 Hz (at 44.1 kHz) and 0.375 of
// the sample rate. Only with auto-ranging on and no V(as) or rub-and-buzz test sweep pending.
void AutoRangeImpedancePlot(AppState& state, const CDocZ& workbench, UiHost& ui);

// Keeps the plot's frequency range within 1 .. 10000 Hz (low) and 10 .. 20000 Hz (high) and,
// with auto-ranging on, widens it along the limit lists until it includes fs.
void FitPlotFrequencyRange(AppState& state, double fs, UiHost& ui);

} // namespace kivo
