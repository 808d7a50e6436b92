/*
 * Renders the production verdict panel: a large phase word on the phase's colour, then text lines
 * about the unit. LookOf picks the word and colours, and ReasonText turns each failed check into a
 * sentence with units. VerdictLines orders the lines, and VerdictWordFont sizes the word.
 * BuildVerdictPanel shrinks, wraps and cuts the lines so that they fit under the word.
 */
#include "VerdictPanel.h"

#include "ChartDrawing.h"
#include "display/common/FontFaces.h"
#include "display/common/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kivo {
namespace {

constexpr double kMargin = 16.0;
constexpr double kLineHeightPixels = 28.0;
constexpr double kSmallestLinePixels = 16.0;

// Each suffix includes its leading space, and a parameter not listed gets none. ReasonText skips
// the relative share for " %".
const char* UnitOf(const std::string& parameter) {
    if (parameter == "Fs") {
        return " Hz";
    }
    if (parameter == "Re" || parameter == "Zmax" || parameter == "curve") {
        return " ohm";
    }
    if (parameter == "Le1k" || parameter == "Le10k") {
        return " mH";
    }
    if (parameter.starts_with("rubAndBuzz")) {
        return " %";
    }
    return "";
}

// This does not check finiteness; ReasonText tests value and excess before calling it on them.
std::string Figure(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

} // namespace

// NoVerdict, and any value not listed, falls through to the grey look.
PhaseLook LookOf(UnitPhase phase) {
    switch (phase) {
    case UnitPhase::Waiting:
        return {"READY", {225, 228, 232}, {60, 60, 60}};
    case UnitPhase::Measuring:
        return {"TESTING", {255, 226, 140}, {70, 50, 0}};
    case UnitPhase::Passed:
        return {"PASS", {30, 150, 60}, {255, 255, 255}};
    case UnitPhase::Failed:
        return {"FAIL", {205, 30, 30}, {255, 255, 255}};
    case UnitPhase::NoVerdict:
        break;
    }
    return {"NO VERDICT", {120, 120, 120}, {255, 255, 255}};
}

std::string ReasonText(const production::FailedCheck& r) {
    const std::string unit = UnitOf(r.parameter);
    std::string name = r.parameter;
    if (r.parameter == "curve") {
        name = "|Z| at " + Figure(r.frequencyHz) + " Hz";
    } else if (r.parameter.starts_with("rubAndBuzz.")) {
        // substr(11) drops the 11-character "rubAndBuzz." prefix, so "rubAndBuzz.Fs" reads "Rub
        // and buzz: Fs shift".
        name = "Rub and buzz: " + r.parameter.substr(11) + " shift";
    }
    // A non-finite value or excess is reported as not measured, with the limit but no direction.
    if (!std::isfinite(r.value) || !std::isfinite(r.excess)) {
        return name + " was not measured (limit " + Figure(r.limit) + unit + ")";
    }
    // The sign of excess gives the direction; an excess of exactly zero reads as below.
    const bool above = r.excess > 0;
    std::string text =
        name + " " + Figure(r.value) + unit + " is " + (above ? "above" : "below") +
        (r.parameter == "curve" ? " the band's edge "
                                : " the " + std::string(above ? "maximum " : "minimum ")) +
        Figure(r.limit) + unit + " by " + Figure(std::fabs(r.excess)) + unit;
    // The relative share is skipped for a zero limit and for percentages. Excess 2.31 over limit
    // 50 gives " (4.6 %)".
    if (r.limit != 0 && unit != " %") {
        char share[24];
        std::snprintf(share, sizeof share, " (%.1f %%)", 100 * std::fabs(r.excess / r.limit));
        text += share;
    }
    return text;
}

std::vector<std::string> VerdictLines(const VerdictPanelInput& input) {
    std::vector<std::string> lines;
    if (!input.serial.empty()) {
        // The retest part appears only from the first retest on.
        std::string line = (input.stationCheck ? "Reference unit " : "Serial ") + input.serial;
        if (input.retest > 0) {
            line += ", retest " + std::to_string(input.retest) + " of " +
                    std::to_string(input.maxRetests);
        }
        lines.push_back(std::move(line));
    }
    for (const production::FailedCheck& reason : input.reasons) {
        lines.push_back(ReasonText(reason));
    }
    // The marginal line appears only on a pass.
    if (input.phase == UnitPhase::Passed && input.marginal) {
        std::string line = "Marginal: near a limit:";
        for (const std::string& name : input.marginalParameters) {
            line += " " + name;
        }
        lines.push_back(std::move(line));
    }
    if (!input.message.empty()) {
        lines.push_back(input.message);
    }
    return lines;
}

FontSpec VerdictWordFont(const char* word, double width, double height) {
    // The word starts at a third of the height, floored, never below 12, in bold (700). A 300-high
    // panel gives 100.
    FontSpec font{faces::kArial, std::max(12.0, std::floor(height / 3.0)), 700};
    const double room = 0.9 * width;
    const double wide = text_metrics::TextWidth(font, word);
    if (wide > room) {
        // The size shrinks in proportion to the overflow, never below 8. For example, a word 500
        // wide in a room of 360 takes 100 down to 72.
        font.pixelHeight = std::max(8.0, std::floor(font.pixelHeight * room / wide));
    }
    return font;
}

PlotScene BuildVerdictPanel(const VerdictPanelInput& input, double width, double height) {
    PlotScene scene;
    scene.width = width;
    scene.height = height;
    const PhaseLook look = LookOf(input.phase);
    chart::Box(scene, {0, 0, width, height}, look.fill, std::nullopt);
    const FontSpec wordFont = VerdictWordFont(look.word, width, height);
    const double wordTop = kMargin;
    chart::Text(scene, {width / 2, wordTop}, look.word, wordFont, look.ink, TextAlign::Center);

    // Lines in a size a bench user reads from a step away, smaller only where the panel is small.
    FontSpec lineFont{faces::kArial, std::clamp(std::floor(height / 15), 11.0, kLineHeightPixels),
                      400};
    // A reason reads best on one line: the size comes down for the longest, to a floor below
    // which lines wrap instead.
    const std::vector<std::string> given = VerdictLines(input);
    const double room = width - 2 * kMargin;
    double widest = 0;
    for (const std::string& line : given) {
        widest = std::max(widest, text_metrics::TextWidth(lineFont, line));
    }
    if (widest > room) {
        lineFont.pixelHeight = std::max(std::min(lineFont.pixelHeight, kSmallestLinePixels),
                                        std::floor(lineFont.pixelHeight * room / widest));
    }
    const double spacing = text_metrics::LineSpacing(lineFont);
    // The first line starts half a spacing below the word's line.
    double top = wordTop + text_metrics::LineSpacing(wordFont) + spacing / 2;
    std::vector<std::string> lines;
    for (const std::string& line : given) {
        for (std::string& part : text_metrics::WrapText(lineFont, line, room)) {
            lines.push_back(std::move(part));
        }
    }
    const auto fitting =
        static_cast<std::size_t>(std::max(0.0, std::floor((height - kMargin / 2 - top) / spacing)));
    // On overflow, fitting−1 lines are kept and the last slot sums up the rest: 10 lines with room
    // for 4 keep 3 and add "and 7 more". With no room at all, no line is drawn.
    if (lines.size() > fitting && fitting > 0) {
        const std::size_t left = lines.size() - (fitting - 1);
        lines.resize(fitting - 1);
        lines.push_back("and " + std::to_string(left) + " more");
    } else if (lines.size() > fitting) {
        lines.clear();
    }
    for (const std::string& line : lines) {
        chart::Text(scene, {width / 2, top}, line, lineFont, look.ink, TextAlign::Center);
        top += spacing;
    }
    return scene;
}

} // namespace kivo
