/*
 * Checks the laid-out printed report page against positions derived from its own page mapping.
 * MapPage fixes a page 10000 units wide, with a height that follows the printable area's aspect,
 * and a transform that places the plot window on the page. BuildReportPage takes a
 * ReportPageInput, asks its plot callback to draw, and returns a ReportPage: its scene, plus the
 * plot frame, title block, logo and text block rectangles. The fixture starts each test with an
 * impedance plot and one FullRecord; tests change mode, colour, user or records, then call Build
 * for an orientation. Text extents come from text_metrics, so widths and line spacing are measured
 * the same way the layout measures them. The last test checks AppendPlaced, which copies one scene
 * into another under a scale and an offset.
 */
#include "display/report/ReportPage.h"
#include "PlotTestRecords.h"
#include "ReportTestRecord.h"
#include "display/common/FontFaces.h"
#include "display/common/ScenePlacement.h"
#include "display/common/TextMetrics.h"
#include "display/report/ReportTexts.h"
#include "support/SceneQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kivo {
namespace {

using test::All;
using test::FindText;

// A4 in page units: 10000 across.
constexpr double kA4PortraitHeight = 10000.0 * 297.0 / 210.0;
// Landscape uses the inverse aspect, 10000 * 210 / 297 ≈ 7070.7, against ≈ 14142.9 for portrait,
// so a unit is the same fraction of the width in both orientations.
constexpr double kA4LandscapeHeight = 10000.0 * 210.0 / 297.0;

// Counts text primitives whose string matches exactly, for labels the page prints more than once.
int CountText(const PlotScene& scene, const std::string& text) {
    const auto texts = All<TextPrimitive>(scene);
    return static_cast<int>(std::count_if(
        texts.begin(), texts.end(), [&text](const TextPrimitive* t) { return t->text == text; }));
}

// The average character width of Times New Roman whose character cell is cellHeight high: the
// classic 821/2048 em, with the em 2048/2268 of the cell.
double TimesAverageWidth(double cellHeight) {
    // The two ratios combine to 821/2268; a 370-unit cell on a portrait page (370 * 1.4143 ≈
    // 523.3) gives about 189.4.
    return cellHeight * 821.0 / 2268.0;
}

// The page is always 10000 wide, and its height follows the printable area. The plot transform
// sends the window's origin and far corner to fixed fractions of the page that depend on
// orientation; mode changes only the window's size.
TEST(ReportPageMappingTest, PageSizeAndPlotWindowFollowTheViewport) {
    struct Case {
        AnalyzerMode mode;
        PageOrientation orientation;
        double printableWidth;
        double printableHeight;
        double pageHeight;
        PointF windowCorner; // the window's far corner
        PointF origin;       // where the page puts it and the window's origin, as fractions
        PointF corner;
    };
    const AnalyzerMode z = AnalyzerMode::ImpedanceAnalyzer;
    const AnalyzerMode scope = AnalyzerMode::Oscilloscope;
    const PageOrientation p = PageOrientation::Portrait;
    const PageOrientation l = PageOrientation::Landscape;
    // Zero printable sizes fall back to the A4 heights; the letter case gives 10000 * 6300 / 4800
    // = 13125. Oscilloscope windows are 690 x 1088 instead of 2762 x 4353, yet reach the same
    // fractions, except the landscape far x of 0.9 instead of 0.92.
    const Case cases[] = {
        {z, p, 0.0, 0.0, kA4PortraitHeight, {2762, 4353}, {0.07, 0.06}, {1.155, 1.06}},
        {z, l, 0.0, 0.0, kA4LandscapeHeight, {2762, 4353}, {0.1, 0.04}, {0.92, 1.54}},
        {AnalyzerMode::SymmetryTest,
         l,
         0.0,
         0.0,
         kA4LandscapeHeight,
         {2762, 4353},
         {0.1, 0.04},
         {0.92, 1.54}},
        {scope, p, 0.0, 0.0, kA4PortraitHeight, {690, 1088}, {0.07, 0.06}, {1.155, 1.06}},
        {scope, l, 0.0, 0.0, kA4LandscapeHeight, {690, 1088}, {0.1, 0.04}, {0.9, 1.54}},
        // A letter printer's printable area in device pixels.
        {z, p, 4800.0, 6300.0, 13125.0, {2762, 4353}, {0.07, 0.06}, {1.155, 1.06}},
        {z, l, 6300.0, 4800.0, 10000.0 * 4800.0 / 6300.0, {2762, 4353}, {0.1, 0.04}, {0.92, 1.54}},
    };
    for (const Case& c : cases) {
        const PageMapping page =
            MapPage(c.mode, c.orientation, c.printableWidth, c.printableHeight);
        EXPECT_DOUBLE_EQ(page.pageWidth, 10000.0);
        EXPECT_NEAR(page.pageHeight, c.pageHeight, 1e-9);
        // Fractions are of the width for x and of the page height for y, so portrait (0.07, 0.06)
        // lands at (700, ≈848.6).
        const PointF origin = page.plot.Map(PointF{0.0, 0.0});
        const PointF corner = page.plot.Map(c.windowCorner);
        EXPECT_NEAR(origin.x, c.origin.x * 10000.0, 1e-6);
        EXPECT_NEAR(origin.y, c.origin.y * c.pageHeight, 1e-6);
        EXPECT_NEAR(corner.x, c.corner.x * 10000.0, 1e-6);
        EXPECT_NEAR(corner.y, c.corner.y * c.pageHeight, 1e-6);
    }
}

// The workbench test record fills the first plot slot, the impedance plot callback is built from
// that input, and one FullRecord supplies the text block; tests change m_input before calling
// Build.
class ReportPageTest : public ::testing::Test {
protected:
    ReportPageTest() {
        m_plot.records[0] = m_workbench.Input();
        m_input.plot = ImpedanceReportPlot(m_plot);
        m_input.records.push_back(FullRecord());
    }

    // Sets only the orientation, so every other field a test assigned carries into each Build call
    // of its loop.
    ReportPage Build(PageOrientation orientation) {
        m_input.orientation = orientation;
        return BuildReportPage(m_input);
    }

    TestRecord m_workbench{8.0, 0.5};
    ImpedancePlotInput m_plot;
    ReportPageInput m_input;
};

// The reported plot frame must be the print layout's window frame pushed through the page mapping:
// origin fraction times page size, plus window coordinate times scale.
TEST_F(ReportPageTest, ImpedancePlotSitsWhereThePageMappingPutsItsFrame) {
    struct Case {
        PageOrientation orientation;
        RectF windowFrame; // the print layout's frame on the four-times surface
        double originX, originY, extentX, extentY;
    };
    const Case cases[] = {
        {PageOrientation::Portrait, {164, 8, 2160, 1940}, 0.07, 0.06, 1.085, 1.0},
        {PageOrientation::Landscape, {50, 8, 2880, 1800}, 0.1, 0.04, 0.82, 1.5},
    };
    for (const Case& c : cases) {
        const ReportPage page = Build(c.orientation);
        const double h = page.mapping.pageHeight;
        // Scale per window unit: 2762 units across map onto extentX of the width, and 4353 down
        // onto extentY of the height. The extents are the mapping test's corner minus origin, e.g.
        // portrait 1.155 - 0.07 = 1.085, giving ≈3.928 in x.
        const double sx = c.extentX * 10000.0 / 2762.0;
        const double sy = c.extentY * h / 4353.0;
        const RectF& frame = page.plotFrame;
        // Portrait left: 700 + 164 * 3.928 ≈ 1344.3.
        EXPECT_NEAR(frame.left, c.originX * 10000.0 + c.windowFrame.left * sx, 1e-6);
        EXPECT_NEAR(frame.right, c.originX * 10000.0 + c.windowFrame.right * sx, 1e-6);
        EXPECT_NEAR(frame.top, c.originY * h + c.windowFrame.top * sy, 1e-6);
        EXPECT_NEAR(frame.bottom, c.originY * h + c.windowFrame.bottom * sy, 1e-6);

        // The frame is drawn there; the labels keep their shape: heights scale with y only.
        const auto rects = All<RectPrimitive>(page.scene);
        // Exact equality is meant here: the outlined, unfilled rectangle must carry plotFrame's
        // very coordinates.
        EXPECT_TRUE(std::any_of(rects.begin(), rects.end(), [&frame](const RectPrimitive* r) {
            return !r->fill && r->outline && r->rect.left == frame.left &&
                   r->rect.top == frame.top && r->rect.right == frame.right &&
                   r->rect.bottom == frame.bottom;
        }));
        const TextPrimitive* ohms = FindText(page.scene, "Ohms");
        ASSERT_NE(ohms, nullptr);
        // The 48-unit axis label is scaled by the vertical factor only, so it does not widen with
        // the horizontal stretch.
        EXPECT_NEAR(ohms->font.pixelHeight, 48.0 * sy, 1e-9);
        EXPECT_LT(ohms->anchor.x, frame.left);

        // The first polyline is taken as the curve; its middle point must fall horizontally inside
        // the frame.
        const PolylinePrimitive* curve = All<PolylinePrimitive>(page.scene).front();
        const PointF mid = page.scene.points[curve->first + curve->count / 2];
        EXPECT_GT(mid.x, frame.left);
        EXPECT_LT(mid.x, frame.right);
    }
}

// The title block is measured in average serif widths w of a 370-unit cell scaled by page height.
// It is 30 w wide and ends 5 w from the right edge in portrait, 2 w in landscape.
TEST_F(ReportPageTest, TitleBlockCarriesTheUserInformation) {
    m_input.user = {"Ann Example", "Engineer", "", "1 Long Road", "Springfield", "555-0100"};
    for (const PageOrientation orientation :
         {PageOrientation::Portrait, PageOrientation::Landscape}) {
        const bool landscape = orientation == PageOrientation::Landscape;
        const ReportPage page = Build(orientation);
        // Depths are given per 10000 of height and scaled by s, e.g. the top 7950 becomes ≈11243.6
        // in portrait.
        const double s = page.mapping.pageHeight / 10000.0;
        const double w = TimesAverageWidth(370.0 * s);
        const double right = 10000.0 - (landscape ? 2.0 : 5.0) * w;
        const double left = right - 30.0 * w;
        EXPECT_NEAR(page.titleBlock.left, left, 1e-6);
        EXPECT_NEAR(page.titleBlock.right, right, 1e-6);
        EXPECT_NEAR(page.titleBlock.top, 7950.0 * s, 1e-6);
        EXPECT_NEAR(page.titleBlock.bottom, 9870.0 * s, 1e-6);

        struct Expected {
            std::string text;
            const char* face;
            double x;
            double depth;
            TextAlign align;
        };
        // Left-aligned entries start 90 units inside the block; the monospaced labels end at a
        // stop 18 w in from the right edge; the title value starts 12.5 w from the left edge.
        const Expected expected[] = {
            // With no company the name stands in the company's line as well.
            {"Ann Example", faces::kTimesNewRoman, left + 90.0, 8060.0, TextAlign::Left},
            {"1 Long Road", faces::kArial, left + 90.0, 8440.0, TextAlign::Left},
            {"Springfield", faces::kArial, left + 90.0, 8680.0, TextAlign::Left},
            {"Measurements by:", faces::kCourierNew, right - 18.0 * w, 9270.0, TextAlign::Right},
            {"Title:", faces::kCourierNew, right - 18.0 * w, 9570.0, TextAlign::Right},
            {"Engineer", faces::kArial, left + 12.5 * w, 9580.0, TextAlign::Left},
        };
        for (const Expected& e : expected) {
            const TextPrimitive* t = FindText(page.scene, e.text);
            ASSERT_NE(t, nullptr) << e.text;
            EXPECT_STREQ(t->font.face, e.face) << e.text;
            EXPECT_NEAR(t->anchor.x, e.x, 1e-6) << e.text;
            EXPECT_NEAR(t->anchor.y, e.depth * s, 1e-6) << e.text;
            EXPECT_EQ(t->align, e.align) << e.text;
            EXPECT_EQ(t->colour, (Rgb{0, 0, 0})) << e.text;
        }
        // The serif copy is the one FindText returns, as the face check above shows; its pixel
        // height is the 370-unit cell converted to an em by 2048/2268.
        EXPECT_EQ(CountText(page.scene, "Ann Example"), 2);
        const TextPrimitive* serif = FindText(page.scene, "Ann Example");
        EXPECT_NEAR(serif->font.pixelHeight, 370.0 * s * 2048.0 / 2268.0, 1e-6);

        // The phone ends 80 from the right edge, except where the portrait logo shares its line.
        const TextPrimitive* phone = FindText(page.scene, "555-0100");
        ASSERT_NE(phone, nullptr);
        EXPECT_EQ(phone->align, TextAlign::Right);
        EXPECT_NEAR(phone->anchor.y, 8940.0 * s, 1e-6);
        // Only landscape pins the phone's anchor; in portrait it only has to end left of the logo.
        if (landscape) {
            EXPECT_NEAR(phone->anchor.x, right - 80.0, 1e-6);
        } else {
            EXPECT_LT(phone->anchor.x, page.logo.left);
        }
    }
}

// Each oversized entry must be shrunk until its measured box lies between 90 units inside the
// block's left edge and 80 inside its right edge, and clears the logo. A right-aligned entry's box
// starts at its anchor minus its width.
TEST_F(ReportPageTest, LongUserInformationIsSetSmallerToKeepInsideTheFrameAndClearOfTheLogo) {
    m_input.user = {
        "Dr. Annabel Maximiliana Example-Longname",   "Senior Electroacoustics Engineer",
        "Fenwick Audio Laboratories International",   "1234 Long Industrial Road, Unit 5",
        "Springfield Heights, Some State 12345-6789", "+1 555 0100 extension 4242"};
    for (const PageOrientation orientation :
         {PageOrientation::Portrait, PageOrientation::Landscape}) {
        const ReportPage page = Build(orientation);
        const RectF& block = page.titleBlock;
        const RectF& logo = page.logo;
        for (const std::string& entry :
             {m_input.user.name, m_input.user.title, m_input.user.company, m_input.user.address,
              m_input.user.cityStateZip, m_input.user.phone}) {
            const TextPrimitive* t = FindText(page.scene, entry);
            ASSERT_NE(t, nullptr) << entry;
            const double width = text_metrics::TextWidth(t->font, t->text);
            const double left = t->align == TextAlign::Right ? t->anchor.x - width : t->anchor.x;
            const RectF box{left, t->anchor.y, left + width,
                            t->anchor.y + text_metrics::LineSpacing(t->font)};
            EXPECT_GE(box.left, block.left + 90.0 - 1e-6) << entry;
            EXPECT_LE(box.right, block.right - 80.0 + 1e-6) << entry;
            // The comparisons are strict, so a box that only touches the logo's edge passes.
            EXPECT_FALSE(box.left < logo.right && logo.left < box.right && box.top < logo.bottom &&
                         logo.top < box.bottom)
                << entry;
        }
        // The fixed labels keep their size.
        const TextPrimitive* label = FindText(page.scene, "Measurements by:");
        ASSERT_NE(label, nullptr);
        // The fixed label must still be sized from a 140-unit cell scaled by page height, at
        // weight 400, however long the entries are.
        EXPECT_NEAR(label->font.pixelHeight,
                    text_metrics::FontOfCellHeight(faces::kCourierNew,
                                                   140.0 * page.mapping.pageHeight / 10000.0, 400)
                        .pixelHeight,
                    1e-9);
    }
}

// The logo's rectangle and its two texts are placed from c = 10000 - start * a, with a the average
// serif width of a 420-unit cell. Mode and orientation change start and the depths; colour
// printing changes only the name's colour.
TEST_F(ReportPageTest, LogoSitsInTheTitleBlockByModeAndOrientation) {
    struct Case {
        AnalyzerMode mode;
        PageOrientation orientation;
        double start; // c = 10000 - start A
        double rectLeft, rectRight, nameX, versionX;
        double nameDepth, versionDepth;
    };
    const AnalyzerMode scope = AnalyzerMode::Oscilloscope;
    const AnalyzerMode z = AnalyzerMode::ImpedanceAnalyzer;
    const PageOrientation l = PageOrientation::Landscape;
    const PageOrientation p = PageOrientation::Portrait;
    const Case cases[] = {
        {scope, l, 12.0, 2.2, 9.0, 2.5, 7.7, 8280, 8460},
        {z, l, 13.2, 2.2, 9.0, 2.5, 7.7, 8240, 8420},
        {scope, p, 14.7, 2.0, 9.1, 2.1, 7.3, 8790, 8990},
        {z, p, 17.0, 2.0, 9.1, 2.1, 7.3, 8740, 8940},
    };
    for (const Case& c : cases) {
        for (const bool colour : {true, false}) {
            m_input.mode = c.mode;
            m_input.printInColor = colour;
            const ReportPage page = Build(c.orientation);
            const double s = page.mapping.pageHeight / 10000.0;
            const double a = TimesAverageWidth(420.0 * s);
            // Scope landscape: s ≈ 0.7071, a ≈ 107.5, start ≈ 10000 - 12 * 107.5 = 8710, so the
            // rectangle's left is ≈ 8710 + 2.2 * 107.5 ≈ 8946.5.
            const double start = 10000.0 - c.start * a;
            EXPECT_NEAR(page.logo.left, start + c.rectLeft * a, 1e-6);
            EXPECT_NEAR(page.logo.right, start + c.rectRight * a, 1e-6);
            const TextPrimitive* name = FindText(page.scene, "KIVO LA");
            const TextPrimitive* version = FindText(page.scene, "1.3.0.0");
            ASSERT_NE(name, nullptr);
            ASSERT_NE(version, nullptr);
            EXPECT_NEAR(name->anchor.x, start + c.nameX * a, 1e-6);
            EXPECT_NEAR(name->anchor.y, c.nameDepth * s, 1e-6);
            EXPECT_NEAR(version->anchor.x, start + c.versionX * a, 1e-6);
            EXPECT_NEAR(version->anchor.y, c.versionDepth * s, 1e-6);
            EXPECT_EQ(name->font.weight, 700);
            // Colour printing tints the bold name; monochrome prints it black.
            EXPECT_EQ(name->colour, colour ? (Rgb{168, 173, 0}) : (Rgb{0, 0, 0}));
        }
    }
}

// True when the anchor lies within the rectangle and a full line height below the anchor still
// fits above the bottom edge. The text's right end is not checked, and the 1e-9 absorbs rounding
// in the bottom sum.
bool Inside(const TextPrimitive& t, const RectF& r) {
    return t.anchor.x >= r.left && t.anchor.x <= r.right && t.anchor.y >= r.top &&
           t.anchor.y + text_metrics::LineSpacing(t.font) <= r.bottom + 1e-9;
}

// The comparisons are strict, so rectangles that only share an edge do not count as overlapping.
bool Overlap(const RectF& a, const RectF& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// With the fixture's single record, the text block lies below the plot frame and apart from the
// title block. The block is headed by the notes heading in the first trace pen's colour, with
// three parameter columns at 0, 1.25/3 and 2.2/3 of its width.
TEST_F(ReportPageTest, OneOrTwoRecordsPrintThreeColumnsBelowThePlot) {
    for (const PageOrientation orientation :
         {PageOrientation::Portrait, PageOrientation::Landscape}) {
        const ReportPage page = Build(orientation);
        const RectF& block = page.textBlock;
        EXPECT_GT(block.top, page.plotFrame.bottom);
        EXPECT_FALSE(Overlap(block, page.titleBlock));
        EXPECT_FALSE(page.textCut);

        const TextPrimitive* heading = FindText(page.scene, "Workbench Notes:");
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->colour, (Rgb{110, 110, 215})); // trace pen 1
        EXPECT_EQ(heading->anchor.x, block.left);
        EXPECT_EQ(heading->anchor.y, block.top);
        const double width = block.right - block.left;
        // For example, a 6000-wide block puts the second column 2500 and the third 4400 from its
        // left edge.
        const struct {
            const char* text;
            double x;
        } firstLines[] = {{"Manufacturer: Acme", block.left},
                          {"Model: W8-1234", block.left + width * 1.25 / 3.0},
                          {"Z(max) = 48.23 Ohms", block.left + width * 2.2 / 3.0}};
        for (const auto& line : firstLines) {
            const TextPrimitive* t = FindText(page.scene, line.text);
            ASSERT_NE(t, nullptr) << line.text;
            EXPECT_NEAR(t->anchor.x, line.x, 1e-9);
            EXPECT_GT(t->anchor.y, heading->anchor.y);
            EXPECT_TRUE(Inside(*t, block)) << line.text;
        }
        // The notes follow the tallest column.
        const TextPrimitive* notes = FindText(page.scene, "First note line");
        // Every line inside the block, other than the two note lines, must lie above the first
        // note line, so the notes start below the longest column.
        ASSERT_NE(notes, nullptr);
        for (const TextPrimitive* t : All<TextPrimitive>(page.scene)) {
            if (Inside(*t, block) && t != notes && t->text != "Second note line") {
                EXPECT_LT(t->anchor.y, notes->anchor.y) << t->text;
            }
        }
    }
}

// Three records replace the parameter columns with one legend line under each heading, so Q(es),
// which only the columns print, must be absent. Each record's notes appear once. Headings take a
// colour per slot when printing in colour, and black otherwise.
TEST_F(ReportPageTest, MoreThanTwoRecordsPrintALegendLineEach) {
    m_input.records = {FullRecord(0), FullRecord(2), FullRecord(3)};
    struct Case {
        bool colour;
        Rgb workbench, memory2, memory3;
    };
    const Rgb black = {0, 0, 0};
    const Case cases[] = {{true, {110, 110, 215}, {180, 60, 200}, {200, 200, 50}},
                          {false, black, black, black}};
    for (const Case& c : cases) {
        m_input.printInColor = c.colour;
        const ReportPage page = Build(PageOrientation::Portrait);
        EXPECT_EQ(FindText(page.scene, "Workbench Notes:")->colour, c.workbench);
        EXPECT_EQ(FindText(page.scene, "Memory 2 Notes:")->colour, c.memory2);
        EXPECT_EQ(FindText(page.scene, "Memory 3 Notes:")->colour, c.memory3);
        // The records differ only in slot, so all three legend lines match the slot-0 text at 4
        // digits.
        EXPECT_EQ(CountText(page.scene, report::LegendLine(FullRecord(), 4)), 3);
        EXPECT_EQ(FindText(page.scene, "Q(es) = 0.4561"), nullptr);
        EXPECT_EQ(CountText(page.scene, "First note line"), 3);
    }
}

TEST_F(ReportPageTest, ManyRecordsFlowIntoColumnsBeforeAnyIsLeftOut) {
    m_input.records.clear();
    // A dozen measured units, as a production bench keeps them: more than one column holds.
    for (int slot = 0; slot <= 11; ++slot) {
        ReportRecord record;
        record.slot = slot;
        record.parameters = FullRecord(slot).parameters;
        // With V(as) zero, the legend ends with R(e) instead of the volume, as the legend test in
        // the texts tests shows.
        record.parameters.Vas = 0.0;
        record.notes = "Unit " + std::to_string(slot) + " after burn-in";
        m_input.records.push_back(record);
    }
    for (const PageOrientation orientation :
         {PageOrientation::Portrait, PageOrientation::Landscape}) {
        const ReportPage page = Build(orientation);
        EXPECT_FALSE(page.textCut);
        // Collects the text whose anchor falls in the block, half-open at the right and bottom
        // edges.
        std::vector<const TextPrimitive*> block;
        for (const TextPrimitive* t : All<TextPrimitive>(page.scene)) {
            if (t->anchor.y >= page.textBlock.top && t->anchor.y < page.textBlock.bottom &&
                t->anchor.x >= page.textBlock.left && t->anchor.x < page.textBlock.right) {
                block.push_back(t);
            }
        }
        for (const ReportRecord& record : m_input.records) {
            const TextPrimitive* heading = FindText(page.scene, report::NotesHeading(record.slot));
            ASSERT_NE(heading, nullptr) << record.slot;
            EXPECT_NE(FindText(page.scene, record.notes), nullptr) << record.slot;
            // Its legend line starts right below it, in the same column.
            const double below = heading->anchor.y + text_metrics::LineSpacing(heading->font);
            EXPECT_TRUE(std::any_of(block.begin(), block.end(), [&](const TextPrimitive* t) {
                return t->anchor.x == heading->anchor.x && std::abs(t->anchor.y - below) < 1e-6;
            })) << record.slot;
        }
        std::vector<double> columns;
        for (const ReportRecord& record : m_input.records) {
            columns.push_back(FindText(page.scene, report::NotesHeading(record.slot))->anchor.x);
        }
        std::sort(columns.begin(), columns.end());
        // After sorting, unique keeps each distinct heading x once; more than one means the
        // records were spread over columns instead of cut.
        EXPECT_GT(std::unique(columns.begin(), columns.end()) - columns.begin(), 1);
        // Every line inside the block, none over another.
        std::vector<RectF> boxes;
        // Every text here is boxed as left-aligned, from its anchor by its measured width and one
        // line spacing, and checked against all earlier boxes.
        for (const TextPrimitive* t : block) {
            EXPECT_TRUE(Inside(*t, page.textBlock)) << t->text;
            const double width = text_metrics::TextWidth(t->font, t->text);
            const RectF box{t->anchor.x, t->anchor.y, t->anchor.x + width,
                            t->anchor.y + text_metrics::LineSpacing(t->font)};
            EXPECT_LE(box.right, page.textBlock.right + 1e-6) << t->text;
            for (const RectF& other : boxes) {
                EXPECT_FALSE(Overlap(box, other)) << t->text;
            }
            boxes.push_back(box);
        }
    }
}

// Twenty-one records of 40 note lines each cannot fit in either orientation. The page sets
// textCut, the last record's heading is dropped whole, and every note line that is printed lies
// within the block.
TEST_F(ReportPageTest, TextThatDoesNotFitIsLeftOutWithinTheBlock) {
    std::string notes;
    for (int i = 0; i < 40; ++i) {
        notes += "line " + std::to_string(i) + "\n";
    }
    m_input.records.clear();
    for (int slot = 0; slot <= 20; ++slot) {
        ReportRecord record = FullRecord(slot);
        record.notes = notes;
        m_input.records.push_back(record);
    }
    for (const PageOrientation orientation :
         {PageOrientation::Portrait, PageOrientation::Landscape}) {
        const ReportPage page = Build(orientation);
        EXPECT_TRUE(page.textCut);
        EXPECT_EQ(FindText(page.scene, "Memory 20 Notes:"), nullptr);
        for (const TextPrimitive* t : All<TextPrimitive>(page.scene)) {
            // rfind at position 0 is a prefix test, which picks out the note lines.
            if (t->text.rfind("line ", 0) == 0) {
                EXPECT_TRUE(Inside(*t, page.textBlock)) << t->text;
            }
        }
    }
}

// A stub plot callback records the request and reports a 555 x 500 frame. Orientation picks the
// print surface, meters follow printMeters in the oscilloscope cases, symmetry mode does not ask
// for them even with printMeters set, and the frame comes back through the page mapping.
TEST(ReportPageModesTest, PlotBuilderIsAskedForTheOrientationsSurfaceAndTheMeters) {
    struct Case {
        AnalyzerMode mode;
        PageOrientation orientation;
        bool printMeters;
        PlotSurface surface;
        bool withMeters;
    };
    const AnalyzerMode scope = AnalyzerMode::Oscilloscope;
    const Case cases[] = {
        {scope, PageOrientation::Portrait, true, PlotSurface::PrintPortrait, true},
        {scope, PageOrientation::Landscape, false, PlotSurface::PrintLandscape, false},
        {AnalyzerMode::SymmetryTest, PageOrientation::Landscape, true, PlotSurface::PrintLandscape,
         false},
    };
    for (const Case& c : cases) {
        ReportPageInput input;
        input.mode = c.mode;
        input.orientation = c.orientation;
        input.printMeters = c.printMeters;
        ReportPlotRequest asked;
        input.plot = [&asked](const ReportPlotRequest& request, PlotScene& scene) {
            asked = request;
            scene.width = 555.0;
            scene.height = 500.0;
            return RectF{0.0, 0.0, 555.0, 500.0};
        };
        const ReportPage page = BuildReportPage(input);
        EXPECT_EQ(asked.surface, c.surface);
        EXPECT_EQ(asked.withMeters, c.withMeters);
        // Only the right and bottom edges are compared, exactly.
        const RectF expected = page.mapping.plot.Map(RectF{0.0, 0.0, 555.0, 500.0});
        EXPECT_EQ(page.plotFrame.right, expected.right);
        EXPECT_EQ(page.plotFrame.bottom, expected.bottom);
    }
}

// The settings share one line: the title at the block's left edge, each value on a multiple of
// eight average character widths of the title's font, and the time value past the end of the volts
// text. The notes sit two line spacings lower.
TEST(ReportPageModesTest, ScopePagePrintsItsSettingsAtTabStopsThenItsNotes) {
    ReportPageInput input;
    input.mode = AnalyzerMode::Oscilloscope;
    input.scope = {0.2, 5.0, "Scope notes"};
    const ReportPage page = BuildReportPage(input);
    const TextPrimitive* title = FindText(page.scene, "Oscilliscope Settings: ");
    const TextPrimitive* volts = FindText(page.scene, "Volts per division = 0.200");
    const TextPrimitive* time = FindText(page.scene, "mSec per division =     5");
    const TextPrimitive* notes = FindText(page.scene, "Scope notes");
    ASSERT_TRUE(title && volts && time && notes);
    EXPECT_EQ(title->anchor.x, page.textBlock.left);
    EXPECT_EQ(volts->anchor.y, title->anchor.y);
    EXPECT_EQ(time->anchor.y, title->anchor.y);
    const double stop = 8.0 * text_metrics::AverageCharWidth(title->font);
    for (const TextPrimitive* t : {volts, time}) {
        // The distance from the block's left edge in stops; a whole number means the tab landed on
        // a stop.
        const double stops = (t->anchor.x - page.textBlock.left) / stop;
        EXPECT_NEAR(stops, std::round(stops), 1e-9);
    }
    EXPECT_GT(time->anchor.x, volts->anchor.x + text_metrics::TextWidth(volts->font, volts->text));
    // A blank line between the settings and the notes.
    EXPECT_NEAR(notes->anchor.y - title->anchor.y, 2.0 * text_metrics::LineSpacing(title->font),
                1e-9);
}

// The three headings stand in one row at thirds of the block width, below the title and project
// lines. Tab-led entries are indented inside their column, and the Notes label returns to the left
// edge below the columns, with the notes text after it.
TEST(ReportPageModesTest, SymmetryReportGroupsStandSideBySide) {
    ReportPageInput input;
    input.mode = AnalyzerMode::SymmetryTest;
    input.symmetryLines = {
        "\nLoudspeaker Symmetry Measurements by KIVO LA from Fenmark, 1.3.0.0",
        "\nProject Filename: test.laz",
        "The Driver Under Test:\n",
        "\tManufacturer: Acme\n",
        "\tPiston Diameter = 165  mm",
        "The Symmetry Test Setup:\n",
        "\tSweep Level = -10 dBu",
        "The Driver's Zero Excursion Parameters:\n",
        "\tR(e) = 5.6 Ohms\n",
        "\tK(ms) = 1.2 N/mm\n",
        "Notes:",
    };
    input.symmetryNotes = "LA Symmetry Notes";
    const ReportPage page = BuildReportPage(input);
    const RectF& block = page.textBlock;

    const TextPrimitive* title =
        FindText(page.scene, "Loudspeaker Symmetry Measurements by KIVO LA from Fenmark, 1.3.0.0");
    const TextPrimitive* project = FindText(page.scene, "Project Filename: test.laz");
    ASSERT_TRUE(title && project);
    EXPECT_EQ(title->anchor.y, block.top);
    EXPECT_GT(project->anchor.y, title->anchor.y);

    const char* headings[] = {"The Driver Under Test:", "The Symmetry Test Setup:",
                              "The Driver's Zero Excursion Parameters:"};
    const double width = block.right - block.left;
    const double columns[] = {block.left, block.left + width / 3.0, block.left + width * 2.0 / 3.0};
    for (int i = 0; i < 3; ++i) {
        const TextPrimitive* heading = FindText(page.scene, headings[i]);
        ASSERT_NE(heading, nullptr) << headings[i];
        EXPECT_GT(heading->anchor.y, project->anchor.y);
        // Every heading shares the first heading's row.
        EXPECT_EQ(heading->anchor.y, FindText(page.scene, headings[0])->anchor.y);
        EXPECT_NEAR(heading->anchor.x, columns[i], 1e-9);
    }
    const TextPrimitive* entry = FindText(page.scene, "Manufacturer: Acme");
    const TextPrimitive* lastEntry = FindText(page.scene, "K(ms) = 1.2 N/mm");
    const TextPrimitive* notesLabel = FindText(page.scene, "Notes:");
    const TextPrimitive* notes = FindText(page.scene, "LA Symmetry Notes");
    ASSERT_TRUE(entry && lastEntry && notesLabel && notes);
    EXPECT_GT(entry->anchor.x, columns[0]); // indented by its tab
    EXPECT_GT(notesLabel->anchor.y, lastEntry->anchor.y);
    EXPECT_EQ(notesLabel->anchor.x, block.left);
    EXPECT_GT(notes->anchor.y, notesLabel->anchor.y);
}

// AppendPlaced maps x to x * 2 + 100 and y to y * 3 + 200, so (10, 20) becomes (120, 260). The pen
// width goes from 2 to 4, and the font's pixel height from 12 to 36, the y factor.
TEST(ScenePlacementTest, PlacedSceneStretchesGeometryButNotText) {
    PlotScene from;
    from.points = {{0, 0}, {10, 20}};
    from.primitives.push_back(ClipPrimitive{RectF{0, 0, 10, 20}});
    from.primitives.push_back(PolylinePrimitive{0, 2, Pen{{1, 2, 3}, 2.0, PenStyle::Solid}});
    from.primitives.push_back(
        TextPrimitive{{10, 20}, "t", FontSpec{faces::kArial, 12.0, 400}, Rgb{}, TextAlign::Right});
    PlotScene into;
    // The existing point shifts the copied polyline's first index from 0 to 1.
    into.points = {{5, 5}};
    const ScenePlacement placement{2.0, 3.0, 100.0, 200.0};
    AppendPlaced(from, placement, into);

    ASSERT_EQ(into.points.size(), 3u);
    EXPECT_EQ(into.points[2].x, 120.0);
    EXPECT_EQ(into.points[2].y, 260.0);
    // The source scene leaves its clip open, so a clip without a rectangle is appended after the
    // text.
    ASSERT_EQ(into.primitives.size(), 4u); // the open clip is closed
    const auto& clip = std::get<ClipPrimitive>(into.primitives[0]);
    EXPECT_EQ(clip.rect->right, 120.0);
    EXPECT_EQ(clip.rect->bottom, 260.0);
    const auto& line = std::get<PolylinePrimitive>(into.primitives[1]);
    EXPECT_EQ(line.first, 1u);
    EXPECT_EQ(line.pen.width, 4.0);
    const auto& text = std::get<TextPrimitive>(into.primitives[2]);
    EXPECT_EQ(text.anchor.x, 120.0);
    EXPECT_EQ(text.font.pixelHeight, 36.0);
    EXPECT_FALSE(std::get<ClipPrimitive>(into.primitives[3]).rect.has_value());
    // Unmap inverts Map: y = 9 goes to 9 * 3 + 200 = 227 and back to 9.
    EXPECT_EQ(placement.Unmap(placement.Map(PointF{7, 9})).y, 9.0);
}

} // namespace
} // namespace kivo
