#pragma once

#include "state/AnalyzerMode.h"

#include <array>
#include <cstddef>

namespace kivo {

struct AppState;

// Where a plot is drawn: the screen (its client size) or a printed page, whose plot is drawn on
// a surface four times the print size.
enum class PlotSurface { Screen, PrintLandscape, PrintPortrait };

// One impedance record as the plot reads it. The arrays belong to the caller and must stay valid
// and unchanged while a scene is built from them.
struct ImpedanceCurveInput {
    bool used = false;
    bool visible = false;
    const double* magnitude = nullptr; // |Z| per bin, ohms
    const double* phase = nullptr;     // radians per bin
    std::size_t binCount = 0;          // valid bins: the record's point count / 2
    double binWidth = 0.0;             // Hz per bin
    // The cursor marker the record carries: its frequency (Hz) and the values it was placed at.
    bool markerPresent = false;
    double markerFrequency = 0.0;
    double markerMagnitude = 0.0;
    double markerPhase = 0.0;

    bool HasData() const { return magnitude != nullptr && phase != nullptr && binCount > 0; }
};

inline constexpr int kImpedanceRecordCount = 21; // the Workbench and Memory 1 to 20

// Everything the impedance plot is drawn from: read-only copies of the display settings and the
// instrument flags it depends on, and the Workbench and memory records.
struct ImpedancePlotInput {
    PlotSurface surface = PlotSurface::Screen;
    double clientWidth = 0.0; // screen client area, pixels; ignored when printing
    double clientHeight = 0.0;

    AnalyzerMode mode = AnalyzerMode::ImpedanceAnalyzer;
    bool inputRunning = false; // Memories 3 to 20 are not drawn while the input runs

    int colorScheme = 375;
    double minFrequency = 5.0; // Hz
    double maxFrequency = 20000.0;
    bool logImpedanceScale = true;
    double maxZLin = 1000.0; // ohms
    double minZLog = 1.0;
    double maxZLog = 1000.0;
    int phaseDisplayMode = 1; // 0 off, 1 upper part, 2 full height
    bool gridInFront = false;
    bool boldLines = true;
    bool barMode = false;
    bool keyboardShown = false;
    bool realImaginaryShown = false;
    bool printInColor = true;
    bool printBoldLines = true;

    // The level limits (dB + 1000) that set the Linearity plot's divisions on the linear scale,
    // and the divisions it keeps from its previous layout on the logarithmic scale.
    double levelLowLimit = 860.0;
    double levelHighLimit = 1010.0;
    int previousDivisions = 10;

    std::array<ImpedanceCurveInput, kImpedanceRecordCount> records{}; // [0] the Workbench
};

// The input with every setting and flag taken from the state; the records are left empty for
// the caller to fill from the document.
ImpedancePlotInput ImpedancePlotInputFromState(const AppState& state, PlotSurface surface,
                                               double clientWidth, double clientHeight);

} // namespace kivo
