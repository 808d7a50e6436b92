#pragma once

#include "ReportPageInput.h"
#include "display/common/PlotScene.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// Writes the text block of a printed page, top down, into a rectangle of a scene: the notes and
// parameters of the impedance records, the oscilloscope's settings and notes, or the Symmetry
// report. Lines are placed by the text metrics of TextMetrics; a line that would reach below
// the rectangle is left out. Tabs advance to stops eight average characters apart from the
// column's left edge, and the text after a line's last tab wraps at its stop. Not thread-safe; one
// instance per block.
class ReportTextBlock {
public:
    // font: the body text; headings take its bold. columnGap: the space between two columns, in
    // scene units.
    ReportTextBlock(PlotScene& scene, const RectF& area, const FontSpec& font, double columnGap);

    // One paragraph per record, headed "Workbench Notes:" or "Memory n Notes:" in the record's
    // trace colour (black unless inColour): with one or two records the three parameter columns,
    // with more a legend line; then the record's notes. Legend paragraphs that do not fit the
    // block's height flow on into a second and a third column, and then, in a font set smaller in
    // steps down to three quarters of the body's, into as few columns as hold them all; a heading
    // never stands alone at the foot of a column.
    void Records(const std::vector<ReportRecord>& records, int displayDigits, bool leAt10k,
                 bool inColour, bool boldLines);
    // The settings line, then the oscilloscope's notes.
    void Scope(const ScopeReport& scope);
    // The texts before the first group heading across the block; the first three groups (a
    // heading that starts a line and the tab-indented lines under it) side by side in thirds;
    // further groups below; then the notes.
    void Symmetry(const std::vector<std::string>& items, std::string_view notes);

    // Whether lines were left out for want of room.
    bool Cut() const { return m_cut; }

private:
    struct Span {
        double left;
        double right;
    };

    // Three columns, the second and third starting at these shares of the width.
    std::array<Span, 3> Columns(double secondShare, double thirdShare) const;
    void RecordColumns(const ReportRecord& record, int displayDigits, bool leAt10k);
    // The legend paragraphs flowed down columns of the block's width.
    void Legends(const std::vector<ReportRecord>& records, int displayDigits, bool inColour,
                 bool boldLines, int columns);
    // Whether lines more fit the column, moving to the next column if they do not; a line that
    // fits nowhere marks the block as cut.
    bool Room(int lines, const FontSpec& font);
    // Writes text split at its line ends: lines with tabs by Tabbed, others wrapped to the span.
    void Text(std::string_view text, const FontSpec& font, Span span);
    // Writes a line with tabs: its pieces at the stops after the text before them.
    void Tabbed(std::string_view line, const FontSpec& font, Span span);
    void Wrapped(std::string_view text, const FontSpec& font, Rgb colour, Span span);
    void Line(std::string_view text, const FontSpec& font, Rgb colour, double x);
    void Blank();

    PlotScene& m_scene;
    RectF m_area;
    FontSpec m_font;
    FontSpec m_bold;
    double m_columnGap;
    double m_y;
    bool m_cut = false;
    // Text flowing down columns: their count, the one written and its distance from the first.
    int m_flowColumns = 1;
    int m_flowColumn = 0;
    double m_flowOffset = 0.0;
    double m_flowStep = 0.0;
};

} // namespace kivo
