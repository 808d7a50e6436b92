/*
 * Wraps the Scope and Symmetry views' scene builders as report plot builders: each returned lambda
 * builds the scene for the print surface it is handed, moves it into the page's scene and returns
 * the plot's frame.
 */
#include "ReportPlots.h"

#include "SymmetryPlotView.h"
#include "app/CApp.h"
#include "display/scope/ScopeScene.h"
#include "display/symmetry/SymmetryPlotScene.h"

namespace kivo {

// The scope ring is read while the page is built, before the print command returns.
ReportPlotBuilder ScopeReportPlot(CApp& app) {
    // The application is captured by reference, so a builder may be called only while the
    // application lives.
    return [&app](const ReportPlotRequest& request, PlotScene& scene) {
        ScopeSceneInput input = app.Scope().SceneInput(request.surface, 0.0, 0.0);
        input.printMeters = request.withMeters;
        ScopeScene built;
        BuildScopeScene(input, built);
        scene = std::move(built.scene);
        return built.plot;
    };
}

ReportPlotBuilder SymmetryReportPlot(CApp& app) {
    return [&app](const ReportPlotRequest& request, PlotScene& scene) {
        SymmetryPlotScene built;
        BuildSymmetryPlotScene(SymmetryPlotInputFor(app, request.surface, 0.0, 0.0), built);
        scene = std::move(built.scene);
        return built.layout.plot;
    };
}

} // namespace kivo
