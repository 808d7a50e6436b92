// Production mode's verdict panel and status rows, and the statistics window's view: the words,
// colours and lines a bench user reads, that they fit the surface, and where the charts go.
#include "display/common/TextMetrics.h"
#include "display/production/ProductionStatus.h"
#include "display/production/StatisticsView.h"
#include "display/production/VerdictPanel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kivo {
namespace {

// The pointers point into scene.primitives, so the scene must outlive the returned vector.
std::vector<const TextPrimitive*> Texts(const PlotScene& scene) {
    std::vector<const TextPrimitive*> texts;
    for (const ScenePrimitive& p : scene.primitives) {
        if (const auto* text = std::get_if<TextPrimitive>(&p)) {
            texts.push_back(text);
        }
    }
    return texts;
}

// The horizontal extent of a text as painted.
std::pair<double, double> Extent(const TextPrimitive& t) {
    // The anchor is the left edge, centre or right edge by alignment: a 100-wide centred text
    // anchored at 350 spans 300 to 400.
    const double w = text_metrics::TextWidth(t.font, t.text);
    const double left = t.align == TextAlign::Left     ? t.anchor.x
                        : t.align == TextAlign::Center ? t.anchor.x - w / 2
                                                       : t.anchor.x - w;
    return {left, left + w};
}

// The anchor's y is the top of the line, so each text must fit from anchor.y to anchor.y plus the
// line spacing; 1e-9 allows for rounding at the bottom edge.
void ExpectInside(const PlotScene& scene, const std::string& what) {
    for (const TextPrimitive* t : Texts(scene)) {
        const auto [left, right] = Extent(*t);
        EXPECT_GE(left, 0) << what << ": " << t->text;
        EXPECT_LE(right, scene.width) << what << ": " << t->text;
        EXPECT_GE(t->anchor.y, 0) << what << ": " << t->text;
        EXPECT_LE(t->anchor.y + text_metrics::LineSpacing(t->font), scene.height + 1e-9)
            << what << ": " << t->text;
    }
}

// The percentage is the excess over the limit: 2.31 / 50 = 4.6 %, 0.16 / 5.26 = 3.0 % and 0.6 /
// 7.5 = 8.0 %. Units come from the check's name, a NaN value reads as not measured, and "curve"
// uses the fifth field as the frequency.
TEST(ProductionViewsTest, ReasonsSayTheValueTheLimitAndByHowMuch) {
    struct Case {
        production::FailedCheck reason;
        const char* text;
    };
    const Case cases[] = {
        {{"Fs", 52.31, 50, 2.31, 0}, "Fs 52.31 Hz is above the maximum 50 Hz by 2.31 Hz (4.6 %)"},
        {{"Re", 5.1, 5.26, 5.1 - 5.26, 0},
         "Re 5.1 ohm is below the minimum 5.26 ohm by 0.16 ohm (3.0 %)"},
        {{"Qts", 0.45, 0.44, 0.01, 0}, "Qts 0.45 is above the maximum 0.44 by 0.01 (2.3 %)"},
        {{"Le1k", NAN, 0.52, NAN, 0}, "Le1k was not measured (limit 0.52 mH)"},
        {{"rubAndBuzz.Fs", 14.2, 10, 4.2, 0},
         "Rub and buzz: Fs shift 14.2 % is above the maximum 10 % by 4.2 %"},
        {{"curve", 8.1, 7.5, 0.6, 120},
         "|Z| at 120 Hz 8.1 ohm is above the band's edge 7.5 ohm by 0.6 ohm (8.0 %)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReasonText(c.reason), c.text);
    }
}

TEST(ProductionViewsTest, ThePanelShowsThePhaseWordOnItsColourAndTheLinesUnderIt) {
    VerdictPanelInput failed;
    failed.phase = UnitPhase::Failed;
    failed.serial = "SN-0042";
    failed.retest = 1;
    failed.maxRetests = 2;
    failed.reasons = {{"Fs", 52.31, 50, 2.31, 0}, {"Qts", 0.45, 0.44, 0.01, 0}};
    VerdictPanelInput marginal;
    marginal.phase = UnitPhase::Passed;
    marginal.serial = "SN-7";
    marginal.marginal = true;
    marginal.marginalParameters = {"Fs", "Re"};
    VerdictPanelInput rejected;
    rejected.phase = UnitPhase::NoVerdict;
    rejected.serial = "SN-9";
    rejected.message = "No verdict: the sweep lost samples.";
    VerdictPanelInput check;
    check.phase = UnitPhase::Passed;
    check.serial = "REF-1";
    check.stationCheck = true;
    struct Case {
        VerdictPanelInput input;
        const char* word;
        Rgb fill;
        std::vector<std::string> lines;
    };
    // The panel shows READY with no lines for a default input, and FAIL with a serial and retest
    // line followed by one line per reason. Marginal passes list the parameters, NO VERDICT shows
    // its message and a station check names the reference unit.
    const Case cases[] = {
        {{}, "READY", LookOf(UnitPhase::Waiting).fill, {}},
        {failed,
         "FAIL",
         {205, 30, 30},
         {"Serial SN-0042, retest 1 of 2", ReasonText(failed.reasons[0]),
          ReasonText(failed.reasons[1])}},
        {marginal, "PASS", {30, 150, 60}, {"Serial SN-7", "Marginal: near a limit: Fs Re"}},
        {rejected, "NO VERDICT", {120, 120, 120}, {"Serial SN-9", rejected.message}},
        {check, "PASS", {30, 150, 60}, {"Reference unit REF-1"}},
    };
    for (const Case& c : cases) {
        const PlotScene scene = BuildVerdictPanel(c.input, 700, 400);
        const auto texts = Texts(scene);
        ASSERT_EQ(texts.size(), 1 + c.lines.size()) << c.word;
        EXPECT_EQ(texts[0]->text, c.word);
        // std::get throws unless the first primitive is a rectangle, so the background must be
        // painted first.
        const auto& background = std::get<RectPrimitive>(scene.primitives.front());
        EXPECT_EQ(background.fill, c.fill) << c.word;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(texts[i + 1]->text, c.lines[i]);
            EXPECT_LT(texts[i + 1]->font.pixelHeight, texts[0]->font.pixelHeight);
        }
        ExpectInside(scene, c.word);
    }
}

// Twelve reasons cannot fit on the smaller panels. When any are dropped, the last text must start
// with "and " (rfind at 0 is a starts-with test), and all texts must still lie inside the panel.
TEST(ProductionViewsTest, OnASmallPanelTheWordShrinksAndLinesThatDoNotFitAreCounted) {
    VerdictPanelInput many;
    many.phase = UnitPhase::Failed;
    many.serial = "SN-1";
    for (int i = 0; i < 12; ++i) {
        many.reasons.push_back({"curve", 8.1, 7.5, 0.6, 100.0 + i});
    }
    struct Case {
        double width;
        double height;
    };
    for (const Case c : {Case{700, 400}, Case{300, 300}, Case{160, 120}, Case{900, 160}}) {
        const PlotScene scene = BuildVerdictPanel(many, c.width, c.height);
        ExpectInside(scene, std::to_string(c.width) + " x " + std::to_string(c.height));
        const auto texts = Texts(scene);
        if (texts.size() < 1 + 1 + many.reasons.size()) {
            EXPECT_EQ(texts.back()->text.rfind("and ", 0), 0u) << texts.back()->text;
        }
    }
}

TEST(ProductionViewsTest, StatusRowsSayWhatTheStationMayDo) {
    // The cases cover no plan, a plan without a reference unit, a pending station check with
    // records waiting, a passed check, and a plan error.
    ProductionStatusInput ready{"woofer", 3, 2, "", std::nullopt, 0, ""};
    ProductionStatusInput needsCheck{"woofer", 3, 2, "REF-1", "no check yet", 4, ""};
    ProductionStatusInput checked{"woofer", 3, 2, "REF-1", std::nullopt, 0, ""};
    ProductionStatusInput broken{"", 0, 0, "", std::nullopt, 0, "The plan: Fs: min above max."};
    struct Case {
        ProductionStatusInput input;
        bool mayTest;
        std::vector<StatusRow> rows;
    };
    // Rows whose third field is true mark conditions that need action. No plan or a plan error
    // leaves a single Plan row and blocks testing, as does a pending check, which also reports the
    // 4 records waiting.
    const Case cases[] = {
        {{}, false, {{"Plan", "none chosen: open a plan to test units", true}}},
        {ready,
         true,
         {{"Plan", "woofer version 3", false},
          {"Retests allowed", "2", false},
          {"Station check", "not required by the plan", false},
          {"Records waiting", "none", false}}},
        {needsCheck,
         false,
         {{"Plan", "woofer version 3", false},
          {"Retests allowed", "2", false},
          {"Station check", "needed: test the reference unit REF-1 first", true},
          {"Records waiting", "4 for the server", true}}},
        {checked,
         true,
         {{"Plan", "woofer version 3", false},
          {"Retests allowed", "2", false},
          {"Station check", "passed (reference unit REF-1)", false},
          {"Records waiting", "none", false}}},
        {broken, false, {{"Plan", "The plan: Fs: min above max.", true}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProductionStatusRows(c.input), c.rows) << c.input.planName;
        EXPECT_EQ(StationMayTest(c.input), c.mayTest) << c.input.planName;
    }
}

// At both sizes the figures sit above the histogram, the histogram shares its top with the run
// chart, and both fit inside the surface. The histogram lies to the left of the run chart and is
// narrower.
TEST(ProductionViewsTest, TheStatisticsViewPutsFiguresAboveTheHistogramBesideTheRunChart) {
    StatisticsViewInput input;
    input.plan = "woofer";
    input.series = {"Fs", {45.1, 44.8, 46.0, 45.5, 44.9, 45.2}, production::Limit{40, 50}};
    input.statistics.name = "Fs";
    input.statistics.count = 6;
    input.statistics.mean = 45.25;
    input.statistics.limit = production::Limit{40, 50};
    input.yield.serials = 6;
    input.yield.tests = 6;
    input.yield.firstPassYield = 1;
    input.yield.finalYield = 1;
    input.yield.retestShare = 0;
    for (const auto& [width, height] : {std::pair{600.0, 300.0}, std::pair{1000.0, 500.0}}) {
        const StatisticsViewLayout layout = LayOutStatisticsView(width, height);
        EXPECT_LE(layout.figures.bottom, layout.histogram.top);
        EXPECT_EQ(layout.histogram.top, layout.runChart.top);
        EXPECT_LT(layout.histogram.right, layout.runChart.left);
        EXPECT_LT(layout.histogram.right - layout.histogram.left,
                  layout.runChart.right - layout.runChart.left);
        EXPECT_LE(layout.runChart.right, width);
        EXPECT_LE(layout.runChart.bottom, height);
        const PlotScene scene = BuildStatisticsView(input, width, height);
        const auto texts = Texts(scene);
        EXPECT_EQ(texts[0]->text.rfind("Fs: n 6, mean 45.25", 0), 0u) << texts[0]->text;
        // A first-pass yield of 1 is printed as 100.0 %.
        EXPECT_NE(texts[1]->text.find("first-pass yield 100.0 %"), std::string::npos);
        bool histogram = false;
        bool runChart = false;
        for (const TextPrimitive* t : texts) {
            histogram |= t->text == "Histogram of Fs";
            runChart |= t->text.rfind("Run chart of Fs", 0) == 0;
        }
        EXPECT_TRUE(histogram && runChart);
    }
    // Only the series values are cleared while the statistics stay set, and the view's last text
    // must still say there are no units.
    input.series.values.clear();
    const PlotScene emptyScene = BuildStatisticsView(input, 600, 300);
    EXPECT_EQ(Texts(emptyScene).back()->text, "No units of this plan in the results yet.");
}

} // namespace
} // namespace kivo
