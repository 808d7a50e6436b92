/*
 * Lays out a page's text block top down into a scene, tracking a cursor m_y and a current flow
 * column. Records, Scope and Symmetry decide the structure. Text splits at line ends and passes
 * each line to Wrapped or Tabbed, which end in Line, and every line first asks Room, which may
 * move to the next flow column or mark the block cut. Column layouts for parameters and Symmetry
 * groups rewind m_y to a common top for each column and resume below the deepest one. Legend
 * layouts are first tried on scratch instances, so that only a fitting layout, or the densest,
 * writes to the real scene.
 */
#include "ReportTextBlock.h"

#include "ReportTexts.h"
#include "display/common/PlotPalette.h"
#include "display/common/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace kivo {
namespace {

constexpr Rgb kBlack = {0, 0, 0};
constexpr int kBoldWeight = 700;
constexpr double kTabStopCharacters = 8.0;
// Where the parameter columns split the block's width; the Symmetry groups take thirds.
constexpr double kSecondColumn = 1.25 / 3.0;
// For example, on a 3000-wide block starting at 0, the second column starts at 1250 and the third
// at 2200.
constexpr double kThirdColumn = 2.2 / 3.0;
constexpr double kThird = 1.0 / 3.0;
constexpr std::size_t kSideBySideGroups = 3;
// Legend paragraphs flow into at most this many columns, in the body's font or, when they do not
// fit, in one of these smaller ones; the smallest stays legible on paper (about 5.5 pt on A4).
constexpr int kMostLegendColumns = 3;
// These scales are tried in this order, largest first.
constexpr double kLegendFontScales[] = {1.0, 0.85, 0.75};
constexpr double kFlowGapCharacters = 3.0;

// Splits text at its line ends, without the "\r" of "\r\n" and without the empty piece after a
// final line end.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        // With no '\n' left, the text empties and the loop ends after this last piece.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

// A heading of the Symmetry report starts a line; the lines of its group are indented.
bool StartsGroup(const std::string& item) {
    return !item.empty() && item.front() != '\n' && item.front() != '\t';
}

} // namespace

ReportTextBlock::ReportTextBlock(PlotScene& scene, const RectF& area, const FontSpec& font,
                                 double columnGap)
    : m_scene(scene)
    , m_area(area)
    , m_font(font)
    , m_bold{font.face, font.pixelHeight, kBoldWeight}
    , m_columnGap(columnGap)
    , m_y(area.top) {}

// The first two columns each end columnGap short of the next column's start, and the third runs to
// the right edge. For example, left 0, width 3000, gap 30 and shares of 1/3 and 2/3 give [0,970],
// [1000,1970] and [2000,3000].
std::array<ReportTextBlock::Span, 3> ReportTextBlock::Columns(double secondShare,
                                                              double thirdShare) const {
    const double width = m_area.right - m_area.left;
    const double second = m_area.left + secondShare * width;
    const double third = m_area.left + thirdShare * width;
    return {Span{m_area.left, second - m_columnGap}, Span{second, third - m_columnGap},
            Span{third, m_area.right}};
}

void ReportTextBlock::Records(const std::vector<ReportRecord>& records, int displayDigits,
                              bool leAt10k, bool inColour, bool boldLines) {
    // More than two records switch to flowed legends.
    if (records.size() > 2) {
        // The first layout that holds every line, tried on a scratch scene; else the densest.
        const FontSpec body = m_font;
        for (const double scale : kLegendFontScales) {
            m_font.pixelHeight = body.pixelHeight * scale;
            m_bold.pixelHeight = m_font.pixelHeight;
            for (int columns = 1; columns <= kMostLegendColumns; ++columns) {
                PlotScene scratch;
                // Each trial is a fresh block on a throwaway scene, so its cursor and cut flag
                // leave this one untouched. The real pass then repeats the first layout that
                // fitted. The font shrinks only after every column count has failed at the current
                // size.
                ReportTextBlock trial(scratch, m_area, m_font, m_columnGap);
                trial.Legends(records, displayDigits, inColour, boldLines, columns);
                if (!trial.m_cut) {
                    Legends(records, displayDigits, inColour, boldLines, columns);
                    return;
                }
            }
        }
        // When nothing fits, m_font keeps the loop's last scale of 0.75, so this pass uses the
        // smallest font with three columns and cuts what does not fit.
        Legends(records, displayDigits, inColour, boldLines, kMostLegendColumns);
        return;
    }
    // With one or two records, nothing flows: m_flowColumns stays 1, so Room cuts instead of
    // moving to another column.
    const PlotPalette palette = PrintPalette(inColour, boldLines);
    const Span full{m_area.left, m_area.right};
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ReportRecord& record = records[i];
        if (i > 0) {
            Blank();
        }
        const Rgb heading = inColour ? palette.Trace(RecordTracePen(record.slot)).colour : kBlack;
        Line(report::NotesHeading(record.slot), m_bold, heading, m_area.left);
        RecordColumns(record, displayDigits, leAt10k);
        Text(record.notes, m_font, full);
    }
}

void ReportTextBlock::Legends(const std::vector<ReportRecord>& records, int displayDigits,
                              bool inColour, bool boldLines, int columns) {
    const PlotPalette palette = PrintPalette(inColour, boldLines);
    const double gap = kFlowGapCharacters * text_metrics::AverageCharWidth(m_font);
    // For example, a width of 3000 with a gap of 60 and three columns gives columns 960 wide and
    // an m_flowStep of 1020.
    const double width = (m_area.right - m_area.left - (columns - 1) * gap) / columns;
    m_flowColumns = columns;
    m_flowStep = width + gap;
    // Every column is laid out at the first column's x; Line adds m_flowOffset to shift later
    // ones.
    const Span column{m_area.left, m_area.left + width};
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ReportRecord& record = records[i];
        if (i > 0) {
            Blank();
        }
        // The heading keeps its legend line with it.
        if (!Room(2, m_font)) {
            return;
        }
        const Rgb heading = inColour ? palette.Trace(RecordTracePen(record.slot)).colour : kBlack;
        Line(report::NotesHeading(record.slot), m_bold, heading, m_area.left);
        Wrapped(report::LegendLine(record, displayDigits), m_font, kBlack, column);
        Text(record.notes, m_font, column);
    }
}

bool ReportTextBlock::Room(int lines, const FontSpec& font) {
    const double needed = lines * text_metrics::LineSpacing(font);
    if (m_y + needed <= m_area.bottom) {
        return true;
    }
    // Moving on is allowed only if a column remains and the request fits a column's full height. A
    // request taller than the whole area is cut at once.
    if (m_flowColumn + 1 < m_flowColumns && m_area.top + needed <= m_area.bottom) {
        ++m_flowColumn;
        m_flowOffset += m_flowStep;
        m_y = m_area.top;
        return true;
    }
    m_cut = true;
    return false;
}

void ReportTextBlock::RecordColumns(const ReportRecord& record, int displayDigits, bool leAt10k) {
    // Each column's entries start at the same top, and the cursor then resumes below the longest
    // column. There are only three spans, so ParameterColumns must yield at most three columns.
    const auto columns = report::ParameterColumns(record, displayDigits, leAt10k);
    const std::array<Span, 3> spans = Columns(kSecondColumn, kThirdColumn);
    const double top = m_y;
    double bottom = top;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        m_y = top;
        for (const std::string& entry : columns[c]) {
            Wrapped(entry, m_font, kBlack, spans[c]);
        }
        bottom = std::max(bottom, m_y);
    }
    m_y = bottom;
}

void ReportTextBlock::Scope(const ScopeReport& scope) {
    const Span full{m_area.left, m_area.right};
    Text(report::ScopeSettingsText(scope.voltsPerDivision, scope.msPerDivision), m_font, full);
    Text(scope.notes, m_font, full);
}

void ReportTextBlock::Symmetry(const std::vector<std::string>& items, std::string_view notes) {
    std::string lead;
    std::vector<std::string> groups; // each a heading with its lines
    // Items are concatenated. Text before the first heading forms the lead; each heading opens a
    // group, and the items after it are appended to that group.
    for (const std::string& item : items) {
        if (StartsGroup(item)) {
            groups.push_back(item);
        } else if (groups.empty()) {
            lead += item;
        } else {
            groups.back() += item;
        }
    }
    const Span full{m_area.left, m_area.right};
    // Leading line ends are skipped so the block does not open with blank space. A lead made only
    // of line ends prints nothing and adds no blank.
    const std::size_t leadStart = lead.find_first_not_of('\n');
    if (leadStart != std::string::npos) {
        Text(std::string_view(lead).substr(leadStart), m_font, full);
        Blank();
    }
    const std::array<Span, 3> spans = Columns(kThird, 2.0 * kThird);
    const double top = m_y;
    double bottom = top;
    // At most three groups are placed side by side, each from the same top, and the cursor resumes
    // below the tallest.
    for (std::size_t g = 0; g < std::min(groups.size(), kSideBySideGroups); ++g) {
        m_y = top;
        Text(groups[g], m_font, spans[g]);
        bottom = std::max(bottom, m_y);
    }
    m_y = bottom;
    // Any further groups are written full width, each after a blank line.
    for (std::size_t g = kSideBySideGroups; g < groups.size(); ++g) {
        Blank();
        Text(groups[g], m_font, full);
    }
    Text(notes, m_font, full);
}

void ReportTextBlock::Text(std::string_view text, const FontSpec& font, Span span) {
    for (const std::string_view line : SplitLines(text)) {
        // An empty line becomes a blank, which Blank omits at the top of a column.
        if (line.empty()) {
            Blank();
        } else if (line.find('\t') == std::string_view::npos) {
            Wrapped(line, font, kBlack, span);
        } else {
            Tabbed(line, font, span);
        }
    }
}

void ReportTextBlock::Tabbed(std::string_view line, const FontSpec& font, Span span) {
    const double spacing = text_metrics::LineSpacing(font);
    // The check is made once for the whole line so that all its pieces share one y. Each piece's
    // own Line check at that same y then passes.
    if (!Room(1, font)) {
        return;
    }
    const double tabStop = kTabStopCharacters * text_metrics::AverageCharWidth(font);
    const double y = m_y;
    double x = span.left;
    for (std::size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t')) {
        const std::string_view piece = line.substr(0, tab);
        if (!piece.empty()) {
            Line(piece, font, kBlack, x);
            m_y = y;
            x += text_metrics::TextWidth(font, piece);
        }
        // The cursor advances to the next stop strictly past x. For example, with stops every 80,
        // x = 100 goes to 160 and x = 160 goes to 240. An empty piece between two tabs still
        // advances one stop.
        x = span.left + (std::floor((x - span.left) / tabStop) + 1.0) * tabStop;
        line.remove_prefix(tab + 1);
    }
    // The text after the last tab wraps at its stop.
    m_y = y + spacing;
    if (!line.empty()) {
        m_y = y;
        // The last piece wraps between its stop and the span's right edge, but the span is at
        // least one stop wide, even when the stop lies past the edge.
        Wrapped(line, font, kBlack, {x, std::max(span.right, x + tabStop)});
    }
}

void ReportTextBlock::Wrapped(std::string_view text, const FontSpec& font, Rgb colour, Span span) {
    // Each wrapped line checks room on its own, so a long paragraph can continue in the next flow
    // column partway through.
    for (const std::string& line : text_metrics::WrapText(font, text, span.right - span.left)) {
        Line(line, font, colour, span.left);
    }
}

void ReportTextBlock::Line(std::string_view text, const FontSpec& font, Rgb colour, double x) {
    // A refused line is skipped without moving the cursor.
    if (!Room(1, font)) {
        return;
    }
    m_scene.primitives.emplace_back(
        TextPrimitive{{x + m_flowOffset, m_y}, std::string(text), font, colour, TextAlign::Left});
    m_y += text_metrics::LineSpacing(font);
}

void ReportTextBlock::Blank() {
    // A column that starts afresh needs no space above its first line.
    if (m_y > m_area.top) {
        m_y += text_metrics::LineSpacing(m_font);
    }
}

} // namespace kivo
