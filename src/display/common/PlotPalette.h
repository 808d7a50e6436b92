#pragma once

#include "PlotScene.h"

#include <array>

namespace kivo {

// The colours of one colour scheme of the plots.
struct SchemeColours {
    std::array<Rgb, 7> traces; // trace pens 1 to 7
    Rgb dottedTrace;           // trace pen 8, dotted
    Rgb text;
    Rgb ohmLabel;
    Rgb phaseLabel;
    Rgb background;
    Rgb panel;
    Rgb grid;
    Rgb majorGrid;
    Rgb frame;
};

inline constexpr int kLightScheme = 375;
inline constexpr int kMediumScheme = 376;
inline constexpr int kDarkScheme = 377;

// The colours of scheme 375 (Light), 376 (Medium) or 377 (Dark); any other number gives Light.
const SchemeColours& ColourScheme(int scheme);

// Trace pen number (1 to 8) of a record: the Workbench (slot 0) takes pen 1, Memory m pen
// ((m - 1) mod 5) + 3.
int RecordTracePen(int slot);

// Trace pens of the real and imaginary parts of the Workbench.
inline constexpr int kRealPartPen = 3;
inline constexpr int kImaginaryPartPen = 2;

// How a plot is drawn on one surface: pens, colours and fonts in scene units.
struct PlotPalette {
    std::array<Pen, 9> traces; // trace pens 1 to 8 at their numbers; [0] unused
    Pen grid;
    Pen majorGrid;
    Pen frame;
    Pen outline; // boxes and keys
    Rgb text;
    Rgb ohmLabel;
    Rgb phaseLabel;
    Rgb background;
    Rgb whiteKey;
    FontSpec labelFont;
    FontSpec readoutFont;
    double unit = 1.0; // scene units per screen pixel

    const Pen& Trace(int pen) const { return traces[static_cast<std::size_t>(pen)]; }
};

// Screen scene units per pixel are 1; printed plots are drawn on a surface four times the print
// size, so one screen pixel becomes four units there.
inline constexpr double kScreenUnit = 1.0;
inline constexpr double kPrintUnit = 4.0;

// The palette of a screen plot: bold (2 pixel) trace pens when bold lines are on and the bar
// display is off, thin (1 pixel) ones otherwise.
PlotPalette ScreenPalette(int scheme, bool boldLines, bool barDisplay);

// The palette of a printed plot: white paper; the Light scheme's colours when printing in
// colour, black otherwise; bold (6 unit) or thin (3 unit) trace pens by the print option.
PlotPalette PrintPalette(bool inColour, bool boldLines);

} // namespace kivo
