/*
 * Computes where the impedance plot's frame, axes and divisions go, either from the screen client
 * size or from the fixed print sizes. The frame is placed first, because the frequency, ohm and
 * phase axes are all fitted to its edges, and in the Linearity mode the plot height also feeds the
 * choice of divisions. Limits from the input that cannot be drawn are replaced by defaults before
 * any axis is built.
 */
#include "ImpedancePlotLayout.h"

#include "KeyboardReference.h"
#include "display/common/PlotGrid.h"
#include "display/common/PlotPalette.h"

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

void LayOutScreen(const ImpedancePlotInput& input, ImpedancePlotLayout& layout) {
    // Negative client sizes count as zero. The frame then has no area, and the scene stops after
    // its background.
    layout.surfaceWidth = std::max(input.clientWidth, 0.0);
    layout.surfaceHeight = std::max(input.clientHeight, 0.0);
    layout.keyboardShown = input.keyboardShown;
    double offset = 0.0;
    double right = layout.surfaceWidth;
    double bottom = layout.surfaceHeight;
    // Larger windows get wider margins, in steps tested in this order.
    constexpr double kDiagonalSteps[] = {900.0, 1000.0, 1100.0, 1075.0};
    // For example, an 800 x 600 client has a diagonal of 1000, which exceeds only 900. That gives
    // offset 3, right 798 and bottom 599, so without the keyboard the frame spans x 38 to 762 and
    // y 2 to 583.
    const double diagonal = std::hypot(layout.surfaceWidth, layout.surfaceHeight);
    for (std::size_t i = 0; i < std::size(kDiagonalSteps); ++i) {
        if (diagonal > kDiagonalSteps[i]) {
            offset += i == 0 ? 3.0 : 4.0;
            right -= i == 0 ? 2.0 : 4.0;
            bottom -= 1.0;
        }
    }
    layout.plot.left = offset + 35.0;
    layout.plot.right = right - 36.0;
    layout.plot.top = 2.0;
    layout.plot.bottom =
        bottom - 16.0 - (input.keyboardShown ? KeyboardReference::kPlotRaise : 0.0);
}

void LayOutPrint(const ImpedancePlotInput& input, ImpedancePlotLayout& layout) {
    const bool landscape = input.surface == PlotSurface::PrintLandscape;
    layout.printing = true;
    // Printed scenes are drawn on a surface kPrintSurfaceFactor times the print size, for example
    // 3000 x 1860 in landscape. The frame margins are given in those surface units.
    layout.unit = kPrintUnit;
    layout.surfaceWidth =
        kPrintSurfaceFactor * (landscape ? kPrintWidthLandscape : kPrintWidthPortrait);
    layout.surfaceHeight =
        kPrintSurfaceFactor * (landscape ? kPrintHeightLandscape : kPrintHeightPortrait);
    layout.plot.left = landscape ? 50.0 : 164.0;
    layout.plot.right = layout.surfaceWidth - 120.0;
    layout.plot.top = 8.0;
    layout.plot.bottom = layout.surfaceHeight - 60.0;
}

// The result is clamped to 1 .. kMaxLevelDivisions, so a previousDivisions of 0 still gives one
// division.
int Divisions(const ImpedancePlotInput& input, const RectF& plot) {
    int divisions = ImpedanceDivisions(input.maxZLin);
    if (input.mode == AnalyzerMode::LinearityTest) {
        divisions = input.logImpedanceScale
                        ? input.previousDivisions
                        : LevelDivisions(input.levelHighLimit - input.levelLowLimit,
                                         plot.bottom - plot.top);
    }
    return std::clamp(divisions, 1, kMaxLevelDivisions);
}

} // namespace

ImpedancePlotLayout LayoutImpedancePlot(const ImpedancePlotInput& input) {
    ImpedancePlotLayout layout;
    if (input.surface == PlotSurface::Screen) {
        LayOutScreen(input, layout);
    } else {
        LayOutPrint(input, layout);
    }
    const RectF& plot = layout.plot;

    // Both limits fall back together: a valid low with an invalid high still yields 5 to 20000 Hz.
    const bool frequenciesValid =
        input.minFrequency > 0.0 && input.maxFrequency > input.minFrequency;
    layout.fLow = frequenciesValid ? input.minFrequency : 5.0;
    layout.fHigh = frequenciesValid ? input.maxFrequency : 20000.0;
    layout.frequency = FrequencyAxis::Fit(plot.left, plot.right, layout.fLow, layout.fHigh);

    if (input.logImpedanceScale) {
        const bool valid = input.minZLog > 0.0 && input.maxZLog > input.minZLog;
        layout.ohm = OhmAxis::Logarithmic(plot.top, plot.bottom, valid ? input.minZLog : 1.0,
                                          valid ? input.maxZLog : 1000.0);
    } else {
        layout.ohm =
            OhmAxis::Linear(plot.top, plot.bottom, input.maxZLin > 0.0 ? input.maxZLin : 1000.0);
    }

    layout.divisions = Divisions(input, plot);
    if (input.phaseDisplayMode == 1 || input.phaseDisplayMode == 2) {
        // Any other phase mode leaves phase unset, which turns off phase curves and labels further
        // on.
        layout.phase = PhaseAxis::For(input.phaseDisplayMode, layout.divisions, plot.bottom);
    }
    return layout;
}

} // namespace kivo
