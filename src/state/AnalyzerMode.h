#pragma once

namespace kivo {

// Which instrument the window acts as. No other value occurs.
enum class AnalyzerMode : int {
    Oscilloscope = 1,    // oscilloscope and generator
    ImpedanceLegacy = 4, // set while a project is read; behaves as 9
    ImpedanceAnalyzer = 9,
    SymmetryTest = 10,
    LinearityTest = 11,
};

// The modes in which the input copies both channels, counts sweep blocks and ends
// acquisitions by the sweep completion check.
constexpr bool IsImpedanceFamily(AnalyzerMode mode) {
    return mode == AnalyzerMode::ImpedanceLegacy || mode == AnalyzerMode::ImpedanceAnalyzer ||
           mode == AnalyzerMode::SymmetryTest || mode == AnalyzerMode::LinearityTest;
}

// Modes 4 and 9, where the impedance plot and the memory commands are active.
constexpr bool IsImpedanceView(AnalyzerMode mode) {
    return mode == AnalyzerMode::ImpedanceLegacy || mode == AnalyzerMode::ImpedanceAnalyzer;
}

} // namespace kivo
