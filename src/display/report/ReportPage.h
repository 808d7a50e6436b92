#pragma once

#include "ReportPageInput.h"
#include "display/common/PageMapping.h"
#include "display/common/PlotScene.h"
#include "display/plot/ImpedancePlotInput.h"

namespace kivo {

// One printed page as a display list in page units (see PageMapping), with where its parts went.
struct ReportPage {
    PageMapping mapping;
    PlotScene scene;
    RectF plotFrame;      // the plot's frame on the page; all zero without a plot
    RectF logo;           // the logo's background rectangle
    RectF titleBlock;     // the title block's frame
    RectF textBlock;      // the room of the notes, parameter, oscilloscope or Symmetry text
    bool textCut = false; // lines that did not fit the text block were left out
};

// Composes the page, in this order:
// - White paper, then the plot the input's builder draws for the page's orientation (with the
//   meters in the oscilloscope mode when printMeters is on), placed through the plot window.
// - The logo: "KIVO LA" in Arial bold 230 (landscape) or 270 (portrait) and the version in Times
//   New Roman 105 or 140 on a white rectangle, at the right of the title block's upper part;
//   positions in multiples of A, the average character width of Times New Roman 420, of the
//   report frame. The name is (168,173,0) when printing in colour, otherwise black.
// - The title block: a frame 30 w wide (w the average width of Times New Roman 370) ending 2 w
//   (landscape) or 5 w (portrait) from the right edge, 7950 to 9870 deep, with a shadow and a
//   divider at 9230; the company (the name when the company is empty) in Times New Roman 370,
//   address, city and phone in Arial 190; "Measurements by:" and "Title:" in Courier New 140
//   with the name and the title in Arial 190. Black. The report frame's font heights are
//   character cells (ascent and descent), as a printer's font mapper takes them; the scene's
//   FontSpec carries the em size they come to.
// - The text block below the plot: in the impedance modes (4, 9, 11) the notes and parameters
//   of the input's records, in the oscilloscope mode the settings line and the scope's notes, in
//   the Symmetry mode the Symmetry report; in Arial 1/80 of the sheet's shorter side high. Its
//   room, in the window's units of the impedance plot, runs in portrait from the plot's left edge
//   to 40 right of its right edge, from 160 below the plot down to twice the plot's bottom less
//   250; in landscape from 400 right of the plot's left edge to 480 left of its right edge, from
//   120 below the plot to the page's bottom. Where it would meet the title block it ends a line
//   above the block or before its left edge, whichever leaves more room.
// A phone number that would run into the logo moves left of it. An entry of the title block too
// long for its place is set smaller, so that it ends 90 inside the frame or half a w before the
// logo where its line passes the logo. Reuses out's storage. UI thread, or any thread that owns
// out while the builder may run there.
void BuildReportPage(const ReportPageInput& input, ReportPage& out);
ReportPage BuildReportPage(const ReportPageInput& input);

// A plot builder for the impedance plot of input (the records' arrays must outlive it), drawn
// on the print surface asked for; its frame is the impedance layout's plot rectangle.
ReportPlotBuilder ImpedanceReportPlot(ImpedancePlotInput input);

// A plot builder that hands out a scene built beforehand, with its frame; the caller builds it
// for the page's orientation (and with the meters when they are to be printed).
ReportPlotBuilder PrebuiltReportPlot(PlotScene scene, RectF frame);

} // namespace kivo
