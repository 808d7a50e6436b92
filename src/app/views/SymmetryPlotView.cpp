/*
 * Connects the Symmetry plot to the application. The view holds the scales shown now, while each
 * plot's record in the document keeps its own values, list positions and auto-scale flag; drawing
 * turns these into scene input, switching plots loads or carries them, and choosing a scale on the
 * bar stores it and turns auto-scaling off for that plot.
 */
#include "SymmetryPlotView.h"

#include "SymmetryPlotContent.h"
#include "app/CApp.h"
#include "state/CommandIds.h"

#include <algorithm>

namespace kivo {
namespace {

using symmetry::kHalfWidthValues;
using symmetry::kLowerValues;
using symmetry::kUpperValues;

// Stores both the values and their list positions; a value not on a list is stored with that
// list's default position.
void StoreScales(SymmetryPlotSetting& record, const ViewState& view) {
    record.values[0] = view.symmetryUpper;
    record.values[1] = view.symmetryLower;
    record.values[2] = view.symmetryHalfWidth;
    record.positions[0] = symmetry::UpperIndexOf(view.symmetryUpper);
    record.positions[1] = symmetry::LowerIndexOf(view.symmetryLower);
    record.positions[2] = symmetry::HalfWidthIndexOf(view.symmetryHalfWidth);
}

// A record never drawn holds no scales: the lists' defaults stand for them.
void LoadScales(const SymmetryPlotSetting& record, ViewState& view) {
    // Upper and half-width come from lists and tables whose entries are all above 0, so both above
    // 0 marks a record that holds scales; Lower may be 0 and is not tested.
    const bool stored = record.values[0] > 0.0 && record.values[2] > 0.0;
    view.symmetryUpper = stored ? record.values[0] : kUpperValues[symmetry::kUpperDefaultIndex];
    view.symmetryLower = stored ? record.values[1] : kLowerValues[symmetry::kLowerDefaultIndex];
    view.symmetryHalfWidth =
        stored ? record.values[2] : kHalfWidthValues[symmetry::kHalfWidthDefaultIndex];
}

bool ValidPlot(int plot) {
    return plot >= 0 && plot < CAppDoc::kPlotSettingCount;
}

// The scale the lists hold, as a view value.
double& ScaleValue(ViewState& view, SymmetryScale scale) {
    switch (scale) {
    case SymmetryScale::Upper:
        return view.symmetryUpper;
    case SymmetryScale::Lower:
        return view.symmetryLower;
    case SymmetryScale::HalfWidth:
        break;
    }
    return view.symmetryHalfWidth;
}

bool SetScale(CApp& app, SymmetryScale scale, int index) {
    // Validates the index against its list and the opposite bound before changing anything; on the
    // voltage plot Lower is refused because that plot draws from -Upper. Example: with Lower 20,
    // an Upper of 15 is refused.
    ViewState& view = app.View();
    double value = 0.0;
    switch (scale) {
    case SymmetryScale::Upper:
        if (index < 0 || index >= static_cast<int>(kUpperValues.size()) ||
            !symmetry::UpperAccepted(kUpperValues[static_cast<std::size_t>(index)],
                                     view.symmetryLower)) {
            return false;
        }
        value = kUpperValues[static_cast<std::size_t>(index)];
        break;
    case SymmetryScale::Lower:
        if (index < 0 || index >= static_cast<int>(kLowerValues.size()) ||
            view.symmetryPlot == symmetry::kVoltagePlot ||
            !symmetry::LowerAccepted(kLowerValues[static_cast<std::size_t>(index)],
                                     view.symmetryUpper)) {
            return false;
        }
        value = kLowerValues[static_cast<std::size_t>(index)];
        break;
    case SymmetryScale::HalfWidth:
        if (index < 0 || index >= static_cast<int>(kHalfWidthValues.size())) {
            return false;
        }
        value = kHalfWidthValues[static_cast<std::size_t>(index)];
        break;
    }
    ScaleValue(view, scale) = value;
    // A chosen scale switches the shown plot's record to manual scales, so the next paint uses
    // ChosenScales with the stored values.
    if (ValidPlot(view.symmetryPlot)) {
        SymmetryPlotSetting& record = app.Document().PlotSetting(view.symmetryPlot);
        record.autoScale = false;
        StoreScales(record, view);
    }
    app.Ui().RequestRepaint(false);
    return true;
}

} // namespace

SymmetryPlotInput SymmetryPlotInputFor(CApp& app, PlotSurface surface, double width,
                                       double height) {
    ViewState& view = app.View();
    // An unknown plot index is drawn as the BL plot, without changing view.symmetryPlot.
    const int plot = symmetry::FindSymmetryPlot(view.symmetryPlot) != nullptr ? view.symmetryPlot
                                                                              : symmetry::kBlPlot;
    SymmetryTest& test = app.Symmetry();
    SymmetryPlotSetting& record = app.Document().PlotSetting(plot);
    symmetry::SymmetryScales scales;
    // Automatic scales are written back to the view and the record, so the lists show what is
    // drawn.
    if (record.autoScale) {
        scales = symmetry::AutomaticScales(test.Series(), plot);
        view.symmetryUpper = scales.upper;
        view.symmetryLower = scales.lower;
        view.symmetryHalfWidth = scales.halfWidth;
        StoreScales(record, view);
    } else {
        LoadScales(record, view);
        scales = symmetry::ChosenScales(view.symmetryHalfWidth, view.symmetryUpper,
                                        view.symmetryLower, plot);
    }
    const LargeSignalSettings& settings = app.State().largeSignal;
    symmetry::SymmetryPlotContent content;
    content.plotIndex = plot;
    // The content points into the test's analysis and limits; FillSymmetryPlotInput copies the
    // curve arrays and marker labels into the input before this returns.
    content.curves = &test.Analysis().curves;
    content.limits = &test.RefreshLimits();
    content.scales = scales;
    content.markers = symmetry::MarkerOptionsFromSettings(settings, settings.xLimit71,
                                                          settings.cmsLimit71, settings.blLimit71);
    content.drawOppositePlots = settings.drawOppositePlots;
    content.plotPastXmaxLimit = settings.plotPastXmaxLimit;
    SymmetryPlotInput input = SymmetryPlotInputFromState(app.State(), surface, width, height);
    symmetry::FillSymmetryPlotInput(content, input);
    return input;
}

void ShowSymmetryPlot(CApp& app, int plotIndex, bool carryScales) {
    ViewState& view = app.View();
    if (symmetry::FindSymmetryPlot(plotIndex) == nullptr) {
        return;
    }
    SymmetryPlotSetting& record = app.Document().PlotSetting(plotIndex);
    // Carrying stores the scales shown now into the new plot's record, with the voltage plot's
    // Lower set to the list's last entry since that plot draws from -Upper; otherwise the record's
    // own scales, or the defaults, are loaded.
    if (carryScales) {
        StoreScales(record, view);
        if (plotIndex == symmetry::kVoltagePlot) {
            record.values[1] = kLowerValues.back();
        }
    } else {
        LoadScales(record, view);
    }
    view.symmetryPlot = plotIndex;
    view.lastSymmetryPlot = plotIndex;
    app.Ui().RequestBarRefresh(DialogBar::Symmetry);
    app.Ui().RequestRepaint(true);
}

int SymmetryScaleIndex(const CApp& app, SymmetryScale scale) {
    const ViewState& view = app.View();
    switch (scale) {
    case SymmetryScale::Upper:
        return symmetry::UpperIndexOf(view.symmetryUpper);
    case SymmetryScale::Lower:
        return symmetry::LowerIndexOf(view.symmetryLower);
    case SymmetryScale::HalfWidth:
        break;
    }
    return symmetry::HalfWidthIndexOf(view.symmetryHalfWidth);
}

bool ChooseSymmetryScale(CApp& app, SymmetryScale scale, int index) {
    // Refused while the procedureBusy flag is set.
    if (app.State().flags.procedureBusy.load()) {
        return false;
    }
    return SetScale(app, scale, index);
}

bool StepSymmetryScale(CApp& app, SymmetryScale scale, bool up) {
    const int index = SymmetryScaleIndex(app, scale);
    // Up moves to the larger neighbour (index - 1); past either end SetScale refuses the index and
    // this returns false. A value not on the list steps from the default index.
    return ChooseSymmetryScale(app, scale, up ? index - 1 : index + 1);
}

void RegisterSymmetryPlotCommands(CApp& app, CommandTable& commands) {
    for (const symmetry::SymmetryPlotInfo& plot : symmetry::kSymmetryPlots) {
        const int index = plot.plotIndex;
        commands.Register(
            plot.menuCommand,
            [&app, index] {
                if (app.State().flags.procedureBusy.load()) {
                    return;
                }
                app.Commands().Invoke(cmd::ModeSymmetry);
                ShowSymmetryPlot(app, index, false);
            },
            [&app, index](CommandUi& ui) {
                // Disabled while a procedure runs; checked only in the Symmetry mode when this
                // plot is the one shown.
                ui.enabled = !app.State().flags.procedureBusy.load();
                ui.SetChecked(app.State().Mode() == AnalyzerMode::SymmetryTest &&
                              app.View().symmetryPlot == index);
            });
    }
}

} // namespace kivo
