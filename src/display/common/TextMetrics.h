#pragma once

#include "PlotScene.h"

#include <string>
#include <string_view>
#include <vector>

// Text measurement for layouts that place text without a device: the advance widths of the faces
// of FontFaces.h as their Liberation twins set them (the same widths as the faces they stand in
// for). A font's pixelHeight is taken as its em size, as QFont::setPixelSize takes it, and all
// results are in the font's scene units. Printable ASCII is measured per glyph; any other code
// point counts as one average character. Pure; any thread.
namespace kivo::text_metrics {

// Width of a line of UTF-8 text.
double TextWidth(const FontSpec& font, std::string_view text);

// The average character width that layouts are measured in: the weighted mean of the lower-case
// letters and the space, as the classic tables of Arial (904/2048 em) and Times New Roman
// (821/2048 em) give it. Liberation's own table holds a plain mean over all glyphs, which is a
// third wider, so a painter's averageCharWidth() would not give these values.
double AverageCharWidth(const FontSpec& font);

// Distance from one line's top to the next: ascent, descent and line gap.
double LineSpacing(const FontSpec& font);

// The font of a face whose character cell (ascent and descent) is cellHeight high: the height a
// printer's font mapper is given, which is about a tenth more than the em size.
FontSpec FontOfCellHeight(const char* face, double cellHeight, int weight);

// Splits text into lines no wider than width: at its line ends ("\n", "\r\n"), then between words,
// then inside a word that alone is too wide. Tabs count as four spaces. Blanks at the ends of a
// line are dropped; an empty text gives no lines, an empty line of the text an empty line.
std::vector<std::string> WrapText(const FontSpec& font, std::string_view text, double width);

} // namespace kivo::text_metrics
