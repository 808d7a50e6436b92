// The texts of the printed page's blocks and the text measurement they are laid out with.
#include "display/report/ReportTexts.h"
#include "ReportTestRecord.h"
#include "display/common/FontFaces.h"
#include "display/common/TextMetrics.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kivo {
namespace {

TEST(ReportTextsTest, NumbersFollowTheSignificantDigits) {
    struct Case {
        double value;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {31.2367, 3, "31.2"},   {31.2367, 4, "31.24"},
        {31.2367, 5, "31.237"}, {31.2367, 9, "31.237"},    // out of range: the nearest, 5
        {0.0456, 5, "0.0456"},  {0.0012378, 4, "0.00124"}, // below 0.01 three digits at most
        {1234.5, 3, "1230"},                               // large values without an exponent
        {12345.6, 4, "12346"},  {-2.0, 4, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(report::Number(c.value, c.digits), c.text) << c.value << " " << c.digits;
    }
}

// ParameterColumns splits a record into three columns of labelled values with units; the boolean
// picks the 10 kHz inductance over the 1 kHz one. Values that print as 0 or are negative are
// skipped, but a nominal diameter or V(as) brings in the diameter lines, with 0 for a missing one.
TEST(ReportTextsTest, ParameterColumnsWithTheirUnits) {
    using Columns = std::array<std::vector<std::string>, 3>;
    const Columns full = {{
        {"Manufacturer: Acme", "f(s) = 31.24 Hz", "Q(ts) = 0.4123",
         "V(as) = 52.34 liters  (1.848 cubic feet)", "SPL = 88.12 dB SPL 1W/1m",
         "Nominal Diam. = 203 mm (7.992 in.)"},
        {"Model: W8-1234", "R(e) = 5.612 Ohms", "Q(es) = 0.4561",
         "Piston Diam. = 165.1 mm (6.5 in.)", "SPL = 89.61 dB SPL 2.83 Vrms", "C(ms) = 1.235 mm/N"},
        {"Z(max) = 48.23 Ohms", "L(e) = 0.6123 mH at 1kHz", "Q(ms) = 4.213", "BL = 7.123",
         "n(0) = 0.4123 %", "M(ms) = 21.35 grams"},
    }};
    EXPECT_EQ(report::ParameterColumns(FullRecord(), 4, false), full);
    EXPECT_EQ(report::ParameterColumns(FullRecord(), 4, true)[2][1], "L(e) = 0.3012 mH at 10kHz");

    struct Case {
        const char* name;
        ReportRecord record;
        Columns columns;
    };
    // A set inch value is printed as given (8) instead of the conversion of 203 mm (7.992) seen in
    // the full record.
    ReportRecord nominalInches;
    nominalInches.parameters.nominalDiameter = 203.0;
    nominalInches.parameters.nominalDiameterInches = 8.0;
    ReportRecord vasOnly;
    vasOnly.parameters.Vas = 20.0;
    vasOnly.parameters.VasCubicFeet = 0.7063;
    ReportRecord tiny; // values that print as 0 are not written
    tiny.parameters.Fs = 1e-9;
    tiny.parameters.Qms = -3.0;
    const Case cases[] = {
        {"empty", ReportRecord{}, {}},
        {"tiny", tiny, {}},
        {"nominal size",
         nominalInches,
         {{{"Nominal Diam. = 203 mm (8 in.)"}, {"Piston Diam. = 0 mm (0 in.)"}, {}}}},
        {"V(as) brings the diameters",
         vasOnly,
         {{{"V(as) = 20 liters  (0.7063 cubic feet)", "Nominal Diam. = 0 mm (0 in.)"},
           {"Piston Diam. = 0 mm (0 in.)"},
           {}}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(report::ParameterColumns(c.record, 4, false), c.columns) << c.name;
    }
}

// LegendLine joins maker and model with f(s), Q(ts) and V(as) at the given digits, and uses R(e)
// when V(as) is zero. A missing field leaves its separator behind, so a lone Q(ts) yields a
// leading comma, and an empty record gives an empty string.
TEST(ReportTextsTest, LegendLineAndHeadings) {
    ReportRecord noVas = FullRecord();
    noVas.parameters.Vas = 0.0;
    ReportRecord bare;
    bare.parameters.Qts = 0.5;
    struct Case {
        ReportRecord record;
        const char* legend;
    };
    const Case cases[] = {
        {FullRecord(), "Acme, Model: W8-1234 : f(s) = 31.2 Hz, Q(ts) = 0.412, V(as) = 52.3 liters"
                       "  (1.85 ft^3)"},
        {noVas, "Acme, Model: W8-1234 : f(s) = 31.2 Hz, Q(ts) = 0.412, R(e) = 5.61 Ohms"},
        {bare, ", Q(ts) = 0.5"},
        {ReportRecord{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(report::LegendLine(c.record, 3), c.legend);
    }
    EXPECT_EQ(report::NotesHeading(0), "Workbench Notes:");
    EXPECT_EQ(report::NotesHeading(20), "Memory 20 Notes:");
}

// Volts per division has three decimals; the time base is right-aligned in five characters, with
// two decimals below one millisecond.
TEST(ReportTextsTest, ScopeSettingsLine) {
    EXPECT_EQ(report::ScopeSettingsText(0.5, 2.0),
              "Oscilliscope Settings: \t\tVolts per division = 0.500\t\tmSec per division =     2 "
              "\r\n\r\n");
    EXPECT_EQ(report::ScopeSettingsText(0.001, 500.0),
              "Oscilliscope Settings: \t\tVolts per division = 0.001\t\tmSec per division =   500 "
              "\r\n\r\n");
    // Time bases below a millisecond keep their value.
    EXPECT_EQ(report::ScopeSettingsText(10.0, 0.05),
              "Oscilliscope Settings: \t\tVolts per division = 10.000\t\tmSec per division =  0.05 "
              "\r\n\r\n");
}

// A 2048-pixel font makes each width equal the face's advance in 1/2048 em, so '0' and 'a' are
// 1139 and the space is 569. Bold 'i' keeps 569, and both 'i' and 'W' are 1229 in the monospaced
// face.
TEST(TextMetricsTest, WidthsAndWrapping) {
    const FontSpec arial = {faces::kArial, 2048.0, 400}; // one unit per 1/2048 em
    struct Width {
        FontSpec font;
        const char* text;
        double width;
    };
    const Width widths[] = {
        {arial, "0 a", 1139.0 + 569.0 + 1139.0},
        {{faces::kArial, 2048.0, 700}, "i", 569.0},
        {{faces::kTimesNewRoman, 2048.0, 400}, "0", 1024.0},
        {{faces::kCourierNew, 2048.0, 400}, "iW", 2 * 1229.0},
        {arial, "\xC3\xA9", 904.0}, // one code point off the table: an average character
    };
    for (const Width& w : widths) {
        EXPECT_DOUBLE_EQ(text_metrics::TextWidth(w.font, w.text), w.width) << w.text;
    }
    // The painter's families are the faces whose widths these are.
    EXPECT_EQ(faces::LinuxFontFamily(faces::kArial), "Liberation Sans");
    EXPECT_EQ(faces::LinuxFontFamily(faces::kTimesNewRoman), "Liberation Serif");
    EXPECT_EQ(faces::LinuxFontFamily(faces::kCourierNew), "Liberation Mono");
    // A family the table does not know passes through unchanged.
    EXPECT_EQ(faces::LinuxFontFamily("DejaVu Sans"), "DejaVu Sans");
    // A 2288-unit cell yields 2048 pixels, the em being 2048/2288 of the cell in this face.
    EXPECT_NEAR(text_metrics::FontOfCellHeight(faces::kArial, 2288.0, 400).pixelHeight, 2048.0,
                1e-9);

    struct Wrap {
        const char* text;
        double width;
        std::vector<std::string> lines;
    };
    // Four letters at 1139 plus one space at 569 is 5125, the exact width at which both words fit;
    // one unit less forces a break.
    const double aaBb = 4 * 1139.0 + 569.0; // "aa bb"
    const Wrap wraps[] = {
        {"aa bb", aaBb, {"aa bb"}},
        {"aa bb", aaBb - 1.0, {"aa", "bb"}},
        {"aa   bb  ", aaBb, {"aa", "bb"}},
        {"aaaa", 2.5 * 1139.0, {"aa", "aa"}},
        {"x\r\ny\r\n\r\n", 1e6, {"x", "y"}},
        {"a\n\nb", 1e6, {"a", "", "b"}},
        {"  indented", 1e6, {"  indented"}},
        {" ", 1e6, {}},
        {"", 1e6, {}},
    };
    // Lines break at spaces, and the spaces at a break are dropped. A word wider than the limit is
    // split, and CRLF ends a line. An empty line between text is kept, but trailing ones are not.
    // Leading spaces are kept, and blank input gives no lines.
    for (const Wrap& w : wraps) {
        EXPECT_EQ(text_metrics::WrapText(arial, w.text, w.width), w.lines) << w.text;
    }
}

} // namespace
} // namespace kivo
