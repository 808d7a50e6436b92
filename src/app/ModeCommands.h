#pragma once

#include "state/AnalyzerMode.h"

namespace kivo {

class CApp;
class CommandTable;

// The mode commands of the main window: 33431 oscilloscope and generator, 33432 impedance
// analyzer, 33433 Symmetry test, 33500 Linearity test. Each is ignored while a procedure runs,
// sets the AnalyzerMode and shows the bars of the new mode.
class ModeCommands {
public:
    explicit ModeCommands(CApp& app)
        : m_app(app) {}

    void Register(CommandTable& commands);

    void EnterOscilloscope();
    void EnterImpedanceAnalyzer();
    void EnterSymmetryTest();
    void EnterLinearityTest();

    // Shows the bars that belong to mode and hides the others.
    void ShowBarsFor(AnalyzerMode mode);

private:
    CApp& m_app;
};

} // namespace kivo
