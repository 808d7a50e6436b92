#pragma once

#include "display/common/PlotScene.h"
#include "production/UnitVerdict.h"

#include <string>
#include <vector>

namespace kivo {

// Where production mode stands with the unit on the jig.
enum class UnitPhase {
    Waiting,   // for a serial number
    Measuring, // the unit is being measured
    Passed,
    Failed,
    NoVerdict, // the sweep was rejected, or the unit was refused: neither a pass nor a fail
};

// What the verdict panel shows: the phase as one large word on its colour, then the serial with
// its retest count and one line per failed check (or the reason no verdict was reached).
struct VerdictPanelInput {
    UnitPhase phase = UnitPhase::Waiting;
    std::string serial;
    bool stationCheck = false; // the unit was the station's reference unit
    int retest = 0;
    int maxRetests = 0;
    bool marginal = false;
    std::vector<std::string> marginalParameters;
    std::vector<production::FailedCheck> reasons;
    std::string message; // why no verdict, or a hint while waiting
};

// The large word and the colours of a phase.
struct PhaseLook {
    const char* word;
    Rgb fill;
    Rgb ink;
};
PhaseLook LookOf(UnitPhase phase);

// One failed check as a line: the parameter, its value and unit, the limit it crossed and by how
// much ("Fs 52.31 Hz is above the maximum 50 Hz by 2.31 Hz (4.6 %)"). Pure.
std::string ReasonText(const production::FailedCheck& reason);

// The lines under the large word, in order. Pure.
std::vector<std::string> VerdictLines(const VerdictPanelInput& input);

// The panel as a scene of width x height pixels: the word as large as fits a third of the height
// and nine tenths of the width, the lines under it in a readable size; lines that do not fit are
// summed up in a last line ("and 3 more"). Pure.
PlotScene BuildVerdictPanel(const VerdictPanelInput& input, double width, double height);

// The word's font in that panel.
FontSpec VerdictWordFont(const char* word, double width, double height);

} // namespace kivo
