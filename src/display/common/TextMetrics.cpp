/*
 * Measures text without a device from per-face tables of advance widths in 1/2048 em. MetricsOf
 * picks a FaceMetrics by face name and weight, Advance reads the width of the code point that
 * starts at one byte, and ToScene turns em units into scene units through pixelHeight and the
 * face's scale. TextWidth sums advances over a string. WrapText normalises tabs and carriage
 * returns, splits the text at '\n' into paragraphs and hands each to WrapParagraph, which breaks
 * it at blanks against a width limit held in em units.
 */
#include "TextMetrics.h"

#include "FontFaces.h"

#include <array>
#include <cstdint>

namespace kivo::text_metrics {
namespace {

// Table entries and face metrics are in these units; a font's pixelHeight is one em, so units *
// pixelHeight / kUnitsPerEm gives scene units.
constexpr double kUnitsPerEm = 2048.0;

// Advance widths of the code points 32 to 126, in 1/2048 em.
constexpr std::array<std::uint16_t, 95> kSansWidths = {
    569,  569,  727,  1139, 1139, 1821, 1366, 391,  682,  682,  797,  1196, 569,  682,  569,  569,
    1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 569,  569,  1196, 1196, 1196, 1139,
    2079, 1366, 1366, 1479, 1479, 1366, 1251, 1593, 1479, 569,  1024, 1366, 1139, 1706, 1479, 1593,
    1366, 1593, 1479, 1366, 1251, 1479, 1366, 1933, 1366, 1366, 1251, 569,  569,  569,  961,  1139,
    682,  1139, 1139, 1024, 1139, 1139, 569,  1139, 1139, 455,  455,  1024, 455,  1706, 1139, 1139,
    1139, 1139, 682,  1024, 569,  1139, 1024, 1479, 1024, 1024, 1024, 684,  532,  684,  1196,
};
constexpr std::array<std::uint16_t, 95> kSansBoldWidths = {
    569,  682,  971,  1139, 1139, 1821, 1479, 487,  682,  682,  797,  1196, 569,  682,  569,  569,
    1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 682,  682,  1196, 1196, 1196, 1251,
    1997, 1479, 1479, 1479, 1479, 1366, 1251, 1593, 1479, 569,  1139, 1479, 1251, 1706, 1479, 1593,
    1366, 1593, 1479, 1366, 1251, 1479, 1366, 1933, 1366, 1366, 1251, 682,  569,  682,  1196, 1139,
    682,  1139, 1251, 1139, 1251, 1139, 682,  1251, 1251, 569,  569,  1139, 569,  1821, 1251, 1251,
    1251, 1251, 797,  1139, 682,  1251, 1139, 1593, 1139, 1139, 1024, 797,  573,  797,  1196,
};
constexpr std::array<std::uint16_t, 95> kSerifWidths = {
    512,  682,  836,  1024, 1024, 1706, 1593, 369,  682,  682,  1024, 1155, 512,  682,  512,  569,
    1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 569,  569,  1155, 1155, 1155, 909,
    1886, 1479, 1366, 1366, 1479, 1251, 1139, 1479, 1479, 682,  797,  1479, 1251, 1821, 1479, 1479,
    1139, 1479, 1366, 1139, 1251, 1479, 1479, 1933, 1479, 1479, 1251, 682,  569,  682,  961,  1024,
    682,  909,  1024, 909,  1024, 909,  682,  1024, 1024, 569,  569,  1024, 569,  1593, 1024, 1024,
    1024, 1024, 682,  797,  569,  1024, 1024, 1479, 1024, 1024, 909,  983,  410,  983,  1108,
};

// One face's measures: widths is indexed by code point minus 32; cell plus lineGap gives
// LineSpacing; scale shrinks every advance but not the line height.
struct FaceMetrics {
    const std::array<std::uint16_t, 95>* widths; // nullptr: every glyph fixedAdvance wide
    double fixedAdvance;
    double averageWidth;
    double cell; // ascent + descent
    double lineGap;
    double scale; // condensed faces
};

// kSansNarrow shares kSans's table and multiplies every advance by its scale; kMono has no table,
// so every printable glyph takes fixedAdvance.
constexpr FaceMetrics kSans = {&kSansWidths, 0.0, 904.0, 1854.0 + 434.0, 67.0, 1.0};
constexpr FaceMetrics kSansBold = {&kSansBoldWidths, 0.0, 980.0, 1854.0 + 434.0, 67.0, 1.0};
constexpr FaceMetrics kSansNarrow = {&kSansWidths, 0.0, 904.0, 1854.0 + 434.0, 67.0, 0.82};
constexpr FaceMetrics kSerif = {&kSerifWidths, 0.0, 821.0, 1825.0 + 443.0, 87.0, 1.0};
constexpr FaceMetrics kMono = {nullptr, 1229.0, 1229.0, 1705.0 + 615.0, 0.0, 1.0};

// Weights from 600 upwards count as bold for the sans face, so a weight between normal 400 and
// bold 700 can select the bold table.
constexpr int kBold = 600;

// A null face falls back to faces::kArial; the serif, mono and narrow faces ignore weight, and any
// face not matched here is measured as sans.
const FaceMetrics& MetricsOf(const FontSpec& font) {
    const std::string_view face = font.face != nullptr ? font.face : faces::kArial;
    if (face == faces::kTimesNewRoman) {
        return kSerif;
    }
    if (face == faces::kCourierNew) {
        return kMono;
    }
    if (face == faces::kArialNarrow) {
        return kSansNarrow;
    }
    return font.weight >= kBold || face == faces::kArialBlack ? kSansBold : kSans;
}

// Advance of the code point that starts at text[i], in 1/2048 em; 0 for continuation bytes.
double Advance(const FaceMetrics& metrics, std::string_view text, std::size_t i) {
    // Bytes of the form 10xxxxxx continue a multibyte code point, so only the lead byte adds width
    // and each code point counts once.
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) {
        return 0.0;
    }
    // Control bytes and the lead bytes of non-ASCII code points all take the face's average width.
    if (byte < 32 || byte > 126) {
        return metrics.averageWidth;
    }
    return metrics.widths != nullptr ? (*metrics.widths)[byte - 32] : metrics.fixedAdvance;
}

double ToScene(const FontSpec& font, const FaceMetrics& metrics, double units) {
    return units * metrics.scale * font.pixelHeight / kUnitsPerEm;
}

// Only trailing blanks go; the leading blanks of a paragraph's first line stay.
std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

void WrapParagraph(const FontSpec& font, std::string_view paragraph, double width,
                   std::vector<std::string>& lines) {
    const FaceMetrics& metrics = MetricsOf(font);
    // The limit is kept in em units so the loop can compare raw table advances; width 60 at
    // pixelHeight 12 and scale 1 allows 60 * 2048 / 12 = 10240 units.
    const double limit = width / ToScene(font, metrics, 1.0);
    std::size_t start = 0;
    // A do-while, so an empty paragraph still yields one empty line.
    do {
        double used = 0.0;
        std::size_t end = paragraph.size();
        std::size_t lastBreak = std::string_view::npos;
        for (std::size_t i = start; i < paragraph.size(); ++i) {
            const double advance = Advance(metrics, paragraph, i);
            // Blanks are remembered as break points and never cause a break themselves; their
            // advance still counts, and any that run past the limit are trimmed later.
            if (paragraph[i] == ' ') {
                lastBreak = i;
            } else if (advance > 0.0 && used + advance > limit && i > start) {
                // Break at the last blank, or inside the word when it has none; a code point that
                // starts here is never split.
                end = lastBreak != std::string_view::npos && lastBreak > start ? lastBreak : i;
                // Reached only when i > start, so every line holds at least one code point and
                // start always advances, even when one glyph is wider than the limit.
                break;
            }
            used += advance;
        }
        lines.emplace_back(TrimEnd(paragraph.substr(start, end - start)));
        // Blanks after a break are skipped so the next line starts at a word; if only blanks
        // remain, the paragraph ends there.
        start = end;
        while (start < paragraph.size() && paragraph[start] == ' ') {
            ++start;
        }
    } while (start < paragraph.size());
}

} // namespace

// Every byte is visited; continuation bytes add nothing, so each code point is counted once.
double TextWidth(const FontSpec& font, std::string_view text) {
    const FaceMetrics& metrics = MetricsOf(font);
    double units = 0.0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        units += Advance(metrics, text, i);
    }
    return ToScene(font, metrics, units);
}

double AverageCharWidth(const FontSpec& font) {
    const FaceMetrics& metrics = MetricsOf(font);
    return ToScene(font, metrics, metrics.averageWidth);
}

// Unlike TextWidth this leaves out the face's scale, so the narrow face keeps the sans line
// spacing.
double LineSpacing(const FontSpec& font) {
    const FaceMetrics& metrics = MetricsOf(font);
    return (metrics.cell + metrics.lineGap) * font.pixelHeight / kUnitsPerEm;
}

FontSpec FontOfCellHeight(const char* face, double cellHeight, int weight) {
    FontSpec font{face, cellHeight, weight};
    // Solves cell * pixelHeight / 2048 = cellHeight; MetricsOf reads only face and weight, so the
    // provisional height is harmless. For the sans cell of 2288, a cellHeight of 10 gives about
    // 8.95.
    font.pixelHeight = cellHeight * kUnitsPerEm / MetricsOf(font).cell;
    return font;
}

std::vector<std::string> WrapText(const FontSpec& font, std::string_view text, double width) {
    std::string normalised;
    normalised.reserve(text.size());
    // Tabs become four blanks and every '\r' is dropped, so "\r\n" ends a line just as "\n" does.
    for (const char c : text) {
        if (c == '\t') {
            normalised += "    ";
        } else if (c != '\r') {
            normalised += c;
        }
    }
    std::vector<std::string> lines;
    std::string_view rest = normalised;
    // Each pass takes one paragraph up to the next '\n'; a text ending in '\n' adds no paragraph
    // after it, because rest then becomes empty.
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        WrapParagraph(font, rest.substr(0, end), width, lines);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    // For example, "a\n\n" gives the lines "a" and "" up to here, and just "a" after this loop.
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

} // namespace kivo::text_metrics
