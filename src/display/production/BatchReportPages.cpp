/*
 * Turns records into the pages of a printed batch report. BuildBatchReportPages computes the
 * statistics and per-parameter series once and puts the summary page first. It then fills further
 * pages with a histogram and a run chart per charted parameter, three blocks to a page.
 * SummaryPage stacks the header, the text lines and the parameter table top to bottom, each step
 * starting at the y the previous one returned. All placement is in page units of kBatchPageWidth
 * by kBatchPageHeight.
 */
#include "BatchReportPages.h"

#include "ChartDrawing.h"
#include "HistogramScene.h"
#include "RunChartScene.h"
#include "display/common/ChartStyle.h"
#include "production/BatchStatistics.h"
#include "production/ControlChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kivo {
namespace {

using production::ParameterStatistics;

constexpr int kChartsPerPage = 3;
// Space at the top of every page for the heading; the rule under it sits at 24.
constexpr double kHeaderHeight = 40.0;
// Vertical space left free below each chart block, and split evenly on both sides of the line
// between histogram and run chart.
constexpr double kGap = 16.0;

// value to digits significant digits, or with decimals fixed places; "-" when not a number.
std::string Significant(double value, int digits) {
    if (!std::isfinite(value)) {
        return "-";
    }
    char text[32];
    // The precision comes from digits: 1234.56 with 4 gives "1235", and very large or small values
    // switch to exponent form.
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

std::string Fixed(double value, int decimals) {
    if (!std::isfinite(value)) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Percent(double share) {
    // A share is a fraction: 0.953 gives "95.3 %".
    return std::isfinite(share) ? Fixed(100 * share, 1) + " %" : "-";
}

PlotScene NewPage() {
    PlotScene page;
    page.width = kBatchPageWidth;
    page.height = kBatchPageHeight;
    return page;
}

void Header(PlotScene& page, const production::StatisticsScope& scope, int number) {
    chart::Text(page, {0, 0}, "Batch report: plan " + scope.plan, chart::kHeadingFont, chart::kInk);
    chart::Text(page, {kBatchPageWidth, 4}, "page " + std::to_string(number), chart::kSmallFont,
                chart::kMuted, TextAlign::Right);
    chart::Line(page, {0, kHeaderHeight - 16}, {kBatchPageWidth, kHeaderHeight - 16},
                chart::kFramePen);
}

double TextLines(PlotScene& page, double top, const std::vector<std::string>& lines) {
    // Lines advance by 1.45 font heights; the returned y is where the next block can start.
    const double spacing = chart::kBodyFont.pixelHeight * 1.45;
    for (const std::string& line : lines) {
        chart::Text(page, {0, top}, line, chart::kBodyFont, chart::kInk);
        top += spacing;
    }
    return top;
}

void ParameterTable(PlotScene& page, double top,
                    const std::vector<ParameterStatistics>& parameters) {
    // Right edges of the numeric columns; the name is left-aligned, the judgement after Cpk.
    const char* headings[] = {"n", "mean", "sd", "min", "max", "LSL", "USL", "Cp", "Cpk"};
    // Indexed like headings and like each row's cells; rights[8], the right edge of Cpk, also
    // places the judgement 10 units after it.
    const double rights[] = {88, 142, 192, 242, 292, 342, 392, 428, 464};
    const double spacing = chart::kBodyFont.pixelHeight * 1.5;
    const FontSpec bold{chart::kBodyFont.face, chart::kBodyFont.pixelHeight, 700};
    chart::Text(page, {0, top}, "parameter", bold, chart::kInk);
    for (std::size_t c = 0; c < std::size(headings); ++c) {
        chart::Text(page, {rights[c], top}, headings[c], bold, chart::kInk, TextAlign::Right);
    }
    chart::Text(page, {rights[8] + 10, top}, "judgement", bold, chart::kInk);
    top += spacing;
    // The rule runs 3 units above the first data row.
    chart::Line(page, {0, top - 3}, {kBatchPageWidth, top - 3}, chart::kFramePen);
    for (const ParameterStatistics& s : parameters) {
        // A parameter without a limit passes NAN, which Significant prints as "-"; the order must
        // match headings.
        const std::string cells[] = {std::to_string(s.count),
                                     Significant(s.mean, 4),
                                     Significant(s.standardDeviation, 3),
                                     Significant(s.min, 4),
                                     Significant(s.max, 4),
                                     Significant(s.limit ? s.limit->min : NAN, 5),
                                     Significant(s.limit ? s.limit->max : NAN, 5),
                                     Fixed(s.cp, 2),
                                     Fixed(s.cpk, 2)};
        chart::Text(page, {0, top}, s.name, chart::kBodyFont, chart::kInk);
        for (std::size_t c = 0; c < std::size(cells); ++c) {
            chart::Text(page, {rights[c], top}, cells[c], chart::kBodyFont, chart::kInk,
                        TextAlign::Right);
        }
        // Only a limited parameter with enough tests that is not capable is flagged, drawn in the
        // limit pen's colour.
        const bool poor = s.limit && !s.tooFew && !s.capable;
        chart::Text(page, {rights[8] + 10, top}, production::CapabilityJudgement(s),
                    chart::kBodyFont, poor ? chart::kLimitPen.colour : chart::kInk);
        top += spacing;
    }
}

PlotScene SummaryPage(const std::vector<production::UnitRecord>& records,
                      const production::BatchStatistics& statistics,
                      const production::StatisticsScope& scope, const std::string& generated) {
    PlotScene page = NewPage();
    Header(page, scope, 1);
    const production::YieldStatistics& y = statistics.yield;
    std::string span = "no tests";
    if (!records.empty()) {
        // Uses the first and last record's times, so the text spans the whole batch only when
        // records are in tested order.
        span = "tests from " + records.front().testedUtc + " to " + records.back().testedUtc;
    }
    // Each present filter adds its text followed by two spaces; with none at all, the line reads
    // "all stations and lots".
    std::string filter = scope.since.empty() ? std::string() : "since " + scope.since + "  ";
    filter += scope.station.empty() ? std::string() : "station " + scope.station + "  ";
    filter += scope.lot.empty() ? std::string() : "lot " + scope.lot;
    // The empty strings are blank lines; the table starts under the last of them.
    double top = TextLines(
        page, kHeaderHeight,
        {span, filter.empty() ? std::string("all stations and lots") : filter, "made " + generated,
         "",
         std::to_string(y.serials) + " serials, " + std::to_string(y.tests) + " tests, " +
             std::to_string(y.retests) + " retests (" + Percent(y.retestShare) + " of tests), " +
             std::to_string(y.marginal) + " marginal",
         "first-pass yield " + Percent(y.firstPassYield) + " (" + std::to_string(y.firstPassed) +
             " of " + std::to_string(y.serials) + "),  final yield " + Percent(y.finalYield) +
             " (" + std::to_string(y.finalPassed) + " of " + std::to_string(y.serials) + ")",
         "Capability: Cpk of " + Fixed(production::kCapableCpk, 2) + " or more is capable; below " +
             std::to_string(production::kFewestUnitsToJudge) + " tests, too few to judge.",
         ""});
    ParameterTable(page, top, statistics.parameters);
    return page;
}

} // namespace

std::vector<PlotScene> BuildBatchReportPages(const std::vector<production::UnitRecord>& records,
                                             const production::StatisticsScope& scope,
                                             const std::string& generated) {
    const production::BatchStatistics statistics = production::ComputeBatchStatistics(records);
    const std::vector<production::ParameterSeries> series = production::AllParameterSeries(records);
    // The summary is page 1.
    std::vector<PlotScene> pages{SummaryPage(records, statistics, scope, generated)};
    bool anyLimit = false;
    for (const ParameterStatistics& s : statistics.parameters) {
        anyLimit = anyLimit || s.limit.has_value();
    }
    // (785.2 - 40) / 3 = 248.4 units per block.
    const double blockHeight = (kBatchPageHeight - kHeaderHeight) / kChartsPerPage;
    // Starting full makes the first chart open a new page.
    int slot = kChartsPerPage;
    for (const ParameterStatistics& s : statistics.parameters) {
        // When any parameter has a limit, parameters without one get no chart; parameters with no
        // values are skipped either way.
        if ((anyLimit && !s.limit) || s.count == 0) {
            continue;
        }
        if (slot == kChartsPerPage) {
            pages.push_back(NewPage());
            // The page number is the count after the push, so the first chart page is 2.
            Header(pages.back(), scope, static_cast<int>(pages.size()));
            slot = 0;
        }
        const double top = kHeaderHeight + slot * blockHeight;
        // Each block keeps kGap free below it: slot 1 runs from 288.4 to 520.8.
        const double bottom = top + blockHeight - kGap;
        // At 40 % of the width this is 215.44; the histogram ends 8 units left of it and the run
        // chart starts 8 units right of it.
        const double split = kBatchPageWidth * 0.4;
        // The chart values are those of the series whose name matches the statistics entry.
        const std::vector<double>& values =
            std::find_if(series.begin(), series.end(), [&](const production::ParameterSeries& p) {
                return p.name == s.name;
            })->values;
        const std::string figures = "mean " + Significant(s.mean, 4) + ", sd " +
                                    Significant(s.standardDeviation, 3) + ", Cpk " +
                                    Fixed(s.cpk, 2);
        AddHistogram(pages.back(), {0, top, split - kGap / 2, bottom},
                     production::ComputeHistogram(values, s.limit), s.name + ": " + figures);
        AddRunChart(pages.back(), {split + kGap / 2, top, kBatchPageWidth, bottom},
                    production::ComputeRunChart(values, s.limit), s.name + " run chart");
        ++slot;
    }
    return pages;
}

} // namespace kivo
