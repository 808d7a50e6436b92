/*
 * Builds the pens, colours and fonts the plots draw with: for the screen in the light, medium or
 * dark scheme, and for print in colour or black. ColourScheme picks one of three constant tables,
 * SetTraces turns its seven trace colours and its dotted colour into pens 1 to 8, and
 * ScreenPalette and PrintPalette fill in the rest. RecordTracePen gives a record slot one of those
 * trace pens.
 */
#include "PlotPalette.h"

namespace kivo {

namespace {

// Grid, background, panel and frame colours are ours; the trace, text and label colours are
// the schemes' own.
constexpr SchemeColours kLight = {
    {{{110, 110, 215},
      {220, 90, 90},
      {90, 200, 90},
      {180, 60, 200},
      {200, 200, 50},
      {220, 165, 70},
      {60, 210, 210}}},
    {70, 70, 70},
    {100, 100, 100},
    {120, 120, 225},
    {230, 100, 100},
    {255, 255, 255},
    {240, 240, 240},
    {225, 225, 225},
    {170, 170, 170},
    {100, 100, 100},
};

constexpr SchemeColours kMedium = {
    {{{60, 60, 180},
      {180, 60, 60},
      {30, 150, 30},
      {180, 60, 200},
      {190, 180, 0},
      {210, 155, 60},
      {50, 180, 180}}},
    {80, 80, 80},
    {80, 80, 80},
    {70, 70, 190},
    {190, 70, 70},
    {236, 236, 236},
    {212, 212, 212},
    {205, 205, 205},
    {150, 150, 150},
    {80, 80, 80},
};

constexpr SchemeColours kDark = {
    {{{100, 100, 255},
      {255, 50, 50},
      {20, 235, 20},
      {235, 0, 255},
      {235, 255, 0},
      {245, 180, 0},
      {0, 200, 200}}},
    {115, 115, 115},
    {200, 200, 200},
    {80, 80, 255},
    {255, 70, 70},
    {24, 24, 24},
    {48, 48, 48},
    {58, 58, 58},
    {100, 100, 100},
    {160, 160, 160},
};

constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kBlack = {0, 0, 0};

constexpr FontSpec kScreenLabelFont = {"Arial", 12.0, 400};
constexpr FontSpec kPrintLabelFont = {"Arial", 48.0, 400};
constexpr FontSpec kReadoutFont = {"Arial", 10.0, 700};

void SetTraces(PlotPalette& palette, const SchemeColours& colours, double width) {
    // Pen 0 keeps the palette's default; pens 1 to 7 take the scheme's seven trace colours and pen
    // 8 its dotted one.
    for (std::size_t pen = 1; pen <= 7; ++pen) {
        palette.traces[pen] = {colours.traces[pen - 1], width, PenStyle::Solid};
    }
    palette.traces[8] = {colours.dottedTrace, width, PenStyle::Dot};
}

} // namespace

const SchemeColours& ColourScheme(int scheme) {
    // Any scheme other than medium or dark gets the light colours.
    switch (scheme) {
    case kMediumScheme:
        return kMedium;
    case kDarkScheme:
        return kDark;
    default:
        return kLight;
    }
}

int RecordTracePen(int slot) {
    // Slot 0 takes pen 1; later slots cycle through pens 3 to 7, so slot 1 gives 3, slot 5 gives 7
    // and slot 6 gives 3 again.
    return slot == 0 ? 1 : (slot - 1) % 5 + 3;
}

PlotPalette ScreenPalette(int scheme, bool boldLines, bool barDisplay) {
    const SchemeColours& colours = ColourScheme(scheme);
    PlotPalette palette;
    palette.unit = kScreenUnit;
    // With bars shown, traces stay one unit wide even when bold lines are asked for.
    SetTraces(palette, colours, boldLines && !barDisplay ? 2.0 : 1.0);
    palette.grid = {colours.grid, 1.0, PenStyle::Solid};
    palette.majorGrid = {colours.majorGrid, 1.0, PenStyle::Solid};
    palette.frame = {colours.frame, 1.0, PenStyle::Solid};
    palette.outline = {colours.frame, 1.0, PenStyle::Solid};
    palette.text = colours.text;
    palette.ohmLabel = colours.ohmLabel;
    palette.phaseLabel = colours.phaseLabel;
    palette.background = colours.background;
    // Only the light scheme gets a pure white key; the others use their panel colour.
    palette.whiteKey = scheme == kLightScheme ? kWhite : colours.panel;
    palette.labelFont = kScreenLabelFont;
    palette.readoutFont = kReadoutFont;
    return palette;
}

PlotPalette PrintPalette(bool inColour, bool boldLines) {
    const SchemeColours& light = ColourScheme(kLightScheme);
    PlotPalette palette;
    palette.unit = kPrintUnit;
    // Paper shows lines heavier than a screen does: three quarters of a screen pixel, or one and
    // a half when bold.
    const double traceWidth = (boldLines ? 1.5 : 0.75) * kPrintUnit;
    if (inColour) {
        SetTraces(palette, light, traceWidth);
    } else {
        // In black and white every pen, pen 0 included, is solid black, and pen 8 alone is then
        // made dotted so it stays apart.
        for (Pen& pen : palette.traces) {
            pen = {kBlack, traceWidth, PenStyle::Solid};
        }
        palette.traces[8].style = PenStyle::Dot;
    }
    // Grid lines stay fine on paper; the frame takes a screen pixel's width.
    palette.grid = {{200, 200, 200}, 0.5 * kPrintUnit, PenStyle::Solid};
    palette.majorGrid = {{130, 130, 130}, 0.5 * kPrintUnit, PenStyle::Solid};
    palette.frame = {kBlack, kPrintUnit, PenStyle::Solid};
    palette.outline = palette.frame;
    palette.text = kBlack;
    // Colour prints keep the light scheme's label colours; black-and-white prints label in black.
    palette.ohmLabel = inColour ? light.ohmLabel : kBlack;
    palette.phaseLabel = inColour ? light.phaseLabel : kBlack;
    palette.background = kWhite;
    palette.whiteKey = kWhite;
    palette.labelFont = kPrintLabelFont;
    palette.readoutFont = kReadoutFont;
    return palette;
}

} // namespace kivo
