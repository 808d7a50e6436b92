/*
 * Gathers what a production record needs from the Workbench after a unit's sweep. Each named
 * parameter that can carry a limit is recorded together with the plan's limit for that name, and
 * the model fit adds uncertainties when it is valid. The parameter report JSON is stored, then
 * parsed back to pick out its quality part. The calibration state is serialised separately, and
 * the measured magnitude and phase are resampled onto a fixed log-spaced curve.
 */
#include "UnitCapture.h"

#include "ParameterReport.h"
#include "app/CApp.h"
#include "production/CurveResampling.h"
#include "production/PlanParameters.h"

#include <nlohmann/json.hpp>

namespace kivo::script {
namespace {

// The span the recorded curve covers: the sweep's usable band.
constexpr double kCurveLowHz = 5.0;
constexpr double kCurveHighHz = 20000.0;

std::string CalibrationJson(const CalibrationState& c) {
    // nullTrimFactor is atomic; it is read once with load() while the JSON is built.
    return nlohmann::json{{"nullCalibrationJig", c.nullCalibrationJig},
                          {"nullCalibrationDate", c.nullCalibrationDate},
                          {"nullTrimFactor", c.nullTrimFactor.load()},
                          {"primaryCalibrationFactor", c.primaryCalibrationFactor},
                          {"testLeadResistance", c.testLeadResistance},
                          {"testLeadsCalibrated", c.testLeadsFileExists}}
        .dump();
}

} // namespace

UnitCapture CaptureUnit(CApp& app, const production::TestPlan& plan) {
    CAppDoc& document = app.Document();
    const CDocZ& workbench = document.Workbench();
    UnitCapture unit;
    for (const auto& [name, value] : NamedParameters(workbench.Parameters())) {
        // A plan limit is attached only when the plan names that parameter; otherwise the recorded
        // limit keeps its default.
        if (production::IsLimitableParameter(name)) {
            production::RecordedParameter& p = unit.parameters[name];
            p.value = value;
            const auto limit = plan.limits.find(name);
            if (limit != plan.limits.end()) {
                p.limit = limit->second;
            }
        }
    }
    if (workbench.content.fit.valid) {
        for (const auto& [name, fitted] : FittedParameters(workbench.content.fit)) {
            // operator[] creates an entry for a fitted name the loop above skipped, so such
            // entries carry only an uncertainty.
            unit.parameters[name].uncertainty = fitted.uncertainty;
        }
    }
    unit.fs = workbench.Parameters().Fs;
    unit.zmax = workbench.Parameters().Zmax;
    unit.report = ParametersJson(workbench, document.workbenchFailure);
    const nlohmann::json report = nlohmann::json::parse(unit.report);
    // The quality part is re-serialised on its own; it is "{}" when the report has no "quality"
    // member.
    unit.quality = report.contains("quality") ? report.at("quality").dump() : "{}";
    unit.calibration = CalibrationJson(app.State().calibration);
    // The curve covers 5 Hz to 20 kHz at a fixed number of log-spaced points, whatever the sweep's
    // bin count.
    unit.curve = production::ResampleLogSpaced(
        workbench.magnitude.data(), workbench.phase.data(), workbench.BinCount(),
        workbench.binWidth, kCurveLowHz, kCurveHighHz, production::kRecordedCurvePoints);
    return unit;
}

} // namespace kivo::script
