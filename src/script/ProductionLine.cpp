/*
 * Runs one production test of one unit and records it. Run checks the request's identifiers, loads
 * the plan, opens the results store (kept and reused while the location stays the same) and
 * registers the plan version. It then applies the station-check and retest rules, optionally puts
 * a simulated unit on the jig, and measures under PlanSettings, whose destructor restores the
 * instrument's settings on every way out. The unit is judged, stored, noted in the workbench
 * description, optionally reported, and summed up as JSON. Refusals and the three caught exception
 * types become outcome.error with no verdict.
 */
#include "ProductionLine.h"

#include "ScriptSession.h"
#include "UnitCapture.h"
#include "app/CApp.h"
#include "audio/SimulatedAudioHost.h"
#include "measure/RubAndBuzzEvaluation.h"
#include "production/CurveResampling.h"
#include "production/SerialNumber.h"
#include "production/StationCheckRule.h"
#include "production/TestPlanReader.h"
#include "production/UnitRecordJson.h"
#include "production/UtcTime.h"
#include "results/OpenResultsStore.h"
#include "results/SqlConnection.h"
#include "state/CommandIds.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <random>

namespace kivo::script {
namespace {

using production::TestPlan;
using Json = nlohmann::ordered_json;

// The fast sweep: half the usual length, and the blocks that carry it with the same
// margin for the jig's latency.
constexpr int kFastSweepLength = 65536;
// Blocks a fast sweep must fill before it counts.
constexpr int kFastSweepBlocks = 10;

// The settings a plan's sweeps use, put back as they were once the unit is done.
class PlanSettings {
public:
    // All five settings are saved before any is changed, so the destructor can restore them
    // whatever the plan altered.
    PlanSettings(AppState& state, const TestPlan& plan)
        : m_state(state)
        , m_level(state.generator.sweepLevelDbu)
        , m_skipPrompt(state.measurement.skipConnectDialog)
        , m_sweepLength(state.stream.impedanceSweepLength)
        , m_fftLength(state.stream.impedanceFftLength)
        , m_blocks(state.stream.sweepBlocksRequired) {
        // The serial number started the test: no prompt to connect the unit.
        state.measurement.skipConnectDialog = true;
        if (plan.sweepLevelDbu) {
            state.generator.sweepLevelDbu = *plan.sweepLevelDbu;
        }
        if (plan.fastSweep) {
            // Sweep and FFT get the same length, so one FFT spans exactly one sweep.
            state.stream.impedanceSweepLength = kFastSweepLength;
            state.stream.impedanceFftLength = kFastSweepLength;
            state.stream.sweepBlocksRequired = kFastSweepBlocks;
        }
    }
    // Runs on every return from Run after the object is built, early error returns and exceptions
    // included.
    ~PlanSettings() {
        m_state.generator.sweepLevelDbu = m_level;
        m_state.measurement.skipConnectDialog = m_skipPrompt;
        m_state.stream.impedanceSweepLength = m_sweepLength;
        m_state.stream.impedanceFftLength = m_fftLength;
        m_state.stream.sweepBlocksRequired = m_blocks;
    }
    PlanSettings(const PlanSettings&) = delete;
    PlanSettings& operator=(const PlanSettings&) = delete;

    double Level() const { return m_state.generator.sweepLevelDbu; }
    // Changes the live level only; the destructor still puts back the level saved at construction.
    void SetLevel(double dbu) { m_state.generator.sweepLevelDbu = dbu; }

private:
    AppState& m_state;
    double m_level;
    bool m_skipPrompt;
    int m_sweepLength;
    int m_fftLength;
    int m_blocks;
};

std::string NewUid() {
    std::random_device device;
    char text[33];
    // Four random 32-bit values as eight hex digits each: 32 characters plus the terminator fill
    // the 33-byte buffer.
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", device(), device(), device(), device());
    return text;
}

production::UtcTime Now() {
    // Truncated to whole milliseconds.
    return std::chrono::time_point_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now());
}

// One free-air sweep; why it gave no parameters, or nothing.
std::optional<std::string> MeasureFreeAir(ScriptSession& session) {
    CApp& app = session.App();
    // Only errors raised after this count are blamed on this sweep.
    const std::size_t errorsBefore = session.ErrorCount();
    // Cleared first so an earlier sweep's failure message is not reported for this one.
    app.Document().workbenchFailure.clear();
    app.Commands().Execute(cmd::FreeAirParameters);
    if (!session.RunUntilIdle()) {
        return std::string("The measurement did not finish.");
    }
    if (const std::optional<std::string> error = session.ErrorSince(errorsBefore)) {
        return error;
    }
    if (!app.Document().workbenchFailure.empty()) {
        return app.Document().workbenchFailure;
    }
    if (!app.Document().Workbench().used) {
        return std::string("The measurement did not complete.");
    }
    return std::nullopt;
}

// Serial and station are always checked; operator and lot only when given. The first refusal found
// is returned.
std::optional<std::string> RequestRefusal(const ProductionRequest& request) {
    if (const auto refusal = production::IdentifierRefusal(request.serial, "serial number")) {
        return refusal;
    }
    if (const auto refusal = production::IdentifierRefusal(request.station, "station name")) {
        return refusal;
    }
    if (!request.operatorName.empty()) {
        if (const auto refusal = production::IdentifierRefusal(request.operatorName, "operator")) {
            return refusal;
        }
    }
    if (!request.lot.empty()) {
        return production::IdentifierRefusal(request.lot, "lot");
    }
    return std::nullopt;
}

std::string Notes(const production::UnitRecord& record) {
    char line[160];
    // Lines end in CRLF. A serial or plan name long enough to overrun the 160 bytes is cut short,
    // not written past.
    std::snprintf(line, sizeof line, "Production test of %s by plan %s version %d: %s%s\r\n",
                  record.serial.c_str(), record.planName.c_str(), record.planVersion,
                  record.passed ? "PASS" : "FAIL", record.marginal ? " (marginal)" : "");
    std::string notes = line;
    for (const production::FailedCheck& r : record.reasons) {
        std::snprintf(line, sizeof line, "  %s = %.4g, limit %.4g, beyond it by %.3g\r\n",
                      r.parameter.c_str(), r.value, r.limit, r.excess);
        notes += line;
    }
    return notes;
}

Json OutputJson(const production::UnitRecord& record, const production::UnitVerdict& verdict,
                const results::AppendOutcome& stored, const std::string& location,
                const sim::PopulationUnit* simulated) {
    Json output;
    output["serial"] = record.serial;
    output["kind"] = production::KindName(record.kind);
    output["verdict"] = production::VerdictName(record.passed);
    output["marginal"] = record.marginal;
    output["marginalParameters"] = verdict.marginalParameters;
    // The reasons go through their JSON string form and are parsed back into a nested array.
    output["reasons"] = Json::parse(production::ReasonsJson(record.reasons));
    output["retest"] = record.retest;
    output["plan"] = {{"name", record.planName}, {"version", record.planVersion}};
    output["station"] = record.station;
    output["operator"] = record.operatorName;
    output["lot"] = record.lot;
    output["testedUtc"] = record.testedUtc;
    output["cycleSeconds"] = record.cycleSeconds;
    // record.report is the parameter JSON. Its "quality" is moved to the top level and erased from
    // the parameters, so it appears once; a report without one gives an empty object.
    Json parameters = Json::parse(record.report);
    output["quality"] = parameters.contains("quality") ? parameters["quality"] : Json::object();
    parameters.erase("quality");
    output["parameters"] = parameters;
    output["uid"] = record.uid;
    output["results"] = {
        {"location", location}, {"spooled", stored.spooled}, {"waiting", stored.waiting}};
    if (simulated != nullptr) {
        output["simulatedUnit"] = {{"truth", simulated->truth},
                                   {"outlier", simulated->outlier},
                                   {"rubbing", simulated->rubbing}};
    }
    return output;
}

} // namespace

ProductionLine::ProductionLine(ScriptSession& session)
    : m_session(session) {}

ProductionLine::~ProductionLine() = default;

results::ResultsStore& ProductionLine::StoreAt(const std::string& location) {
    // A new store is opened only when none exists or the location differs. The old one is
    // destroyed first, so the two never exist together.
    if (!m_store || location != m_storeLocation) {
        m_store.reset();
        m_store = results::OpenResultsStore(results::ParseResultsLocation(location), m_spoolFile);
        m_storeLocation = location;
    }
    return *m_store;
}

// Applies the same station-check rule Run does, at the current time, but checks no serial and
// measures nothing.
ProductionReadiness ProductionLine::Readiness(const ProductionRequest& request) {
    ProductionReadiness readiness;
    readiness.plan = production::LoadTestPlan(request.plan);
    // An empty results option falls back to the location in the app state.
    results::ResultsStore& store =
        StoreAt(request.results.empty() ? m_session.App().State().measurement.resultsLocation
                                        : request.results);
    if (readiness.plan.stationCheck) {
        readiness.stationCheckRefusal = production::StationCheckRefusal(
            *readiness.plan.stationCheck, store.LastCheck(request.station, readiness.plan.name),
            Now());
    }
    readiness.waiting = store.WaitingRecords();
    return readiness;
}

ProductionOutcome ProductionLine::Run(const ProductionRequest& request) {
    ProductionOutcome outcome;
    CApp& app = m_session.App();
    try {
        if (const auto refusal = RequestRefusal(request)) {
            outcome.error = *refusal;
            return outcome;
        }
        const TestPlan plan = production::LoadTestPlan(request.plan);
        const std::string location =
            request.results.empty() ? app.State().measurement.resultsLocation : request.results;
        results::ResultsStore& store = StoreAt(location);
        const production::UtcTime started = Now();
        // When the plan does not say who changed it or when, the operator and the test's start
        // time stand in.
        const results::PlanVersion version{
            plan.name, plan.version, production::TestPlanJson(plan),
            plan.changedBy.empty() ? request.operatorName : plan.changedBy,
            plan.changed.empty() ? production::FormatUtc(started) : plan.changed};
        // Registered before any refusal below, so a refused run still registers the plan version.
        store.RegisterPlan(version);

        production::UnitRecord record;
        // The station check's reference serial makes a StationCheck record, which skips both the
        // station-check refusal and the retest limit below.
        record.kind = plan.stationCheck && request.serial == plan.stationCheck->reference
                          ? production::RecordKind::StationCheck
                          : production::RecordKind::Unit;
        if (record.kind == production::RecordKind::Unit) {
            if (plan.stationCheck) {
                if (const auto refusal = production::StationCheckRefusal(
                        *plan.stationCheck, store.LastCheck(request.station, plan.name), started)) {
                    outcome.error =
                        "The station does not test by plan " + plan.name + " now. " + *refusal;
                    return outcome;
                }
            }
            record.retest = store.EarlierTests(request.serial, plan.name);
            // Example: with maxRetests 2, a serial with 2 earlier tests is tested again; with 3 it
            // is refused.
            if (record.retest > plan.maxRetests) {
                outcome.error = "Serial " + request.serial + " was tested " +
                                std::to_string(record.retest) + " times by plan " + plan.name +
                                ", which allows " + std::to_string(plan.maxRetests) +
                                " retests: it is not tested again.";
                return outcome;
            }
        }

        std::optional<sim::PopulationUnit> simulated;
        if (m_line) {
            // A simulated line is only ever put on the simulated jig.
            if (!app.State().hardware.usingSimulatedJig) {
                outcome.error = "The jig is a real one: a simulated line cannot be put on it.";
                return outcome;
            }
            simulated = m_line->UnitFor(request.serial);
            // The preset is moved out, but simulated keeps truth, outlier and rubbing for the
            // output JSON.
            app.Simulator().SetPreset(std::move(simulated->preset));
        }

        // Started after the refusal checks, so cycleSeconds covers the settings, both sweeps and
        // the judging, not plan loading.
        const auto clockStart = std::chrono::steady_clock::now();
        // Built here so every return below restores the instrument's settings.
        PlanSettings settings(app.State(), plan);
        if (const auto failure = MeasureFreeAir(m_session)) {
            outcome.error = "No verdict: " + *failure;
            return outcome;
        }
        UnitCapture unit = CaptureUnit(app, plan);
        production::UnitMeasurement measurement;
        for (const auto& [name, p] : unit.parameters) {
            measurement.parameters[name] = p.value;
        }
        if (plan.referenceCurve) {
            for (const double f : plan.referenceCurve->frequencies) {
                // The measured curve is read at each of the reference curve's frequencies, giving
                // one value per reference point.
                measurement.curveOhms.push_back(production::OhmsAt(unit.curve, f));
            }
        }
        if (plan.rubAndBuzz) {
            // The unit's own resonance at the normal level is the reference of its quieter sweep.
            CDocZ normal;
            normal.CopyFrom(app.Document().Workbench(), true);
            // The plan's levelDb is added to the current level: 0 dBu with a levelDb of -20 sweeps
            // at -20 dBu.
            settings.SetLevel(settings.Level() + plan.rubAndBuzz->levelDb);
            if (const auto failure = MeasureFreeAir(m_session)) {
                outcome.error = "No verdict: the rub-and-buzz sweep failed: " + *failure;
                return outcome;
            }
            const DriverParameters& quiet = app.Document().Workbench().Parameters();
            // The normal-level Fs and Zmax captured above are compared with the second sweep's,
            // within the plan's tolerances.
            const RubAndBuzzResult rub = CompareWithReference(
                unit.fs, unit.zmax, quiet.Fs, quiet.Zmax, plan.rubAndBuzz->fsTolerancePercent,
                plan.rubAndBuzz->zmaxTolerancePercent);
            measurement.rubFsErrorPercent = rub.fsErrorPercent;
            measurement.rubZmaxErrorPercent = rub.zmaxErrorPercent;
            app.Document().Workbench().CopyFrom(normal, true);
        }
        const production::UnitVerdict verdict = production::JudgeUnit(plan, measurement);

        // Each run gets a fresh uid, so retests of one serial are separate records.
        record.uid = NewUid();
        record.serial = request.serial;
        record.testedUtc = production::FormatUtc(started);
        record.station = request.station;
        record.operatorName = request.operatorName;
        record.lot = request.lot;
        record.planName = plan.name;
        record.planVersion = plan.version;
        record.passed = verdict.passed;
        record.marginal = verdict.marginal;
        record.reasons = verdict.reasons;
        record.parameters = std::move(unit.parameters);
        record.report = std::move(unit.report);
        record.quality = std::move(unit.quality);
        record.calibration = std::move(unit.calibration);
        record.programVersion = KIVO_VERSION;
        record.curve = std::move(unit.curve);
        record.cycleSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - clockStart).count();
        // Stored only after every measurement and judgement succeeded, so a run with no verdict
        // leaves no record.
        const results::AppendOutcome stored = store.Append(record, version);

        app.Document().Workbench().Description() += Notes(record);
        if (!request.report.empty()) {
            // A report that fails to write sets error but keeps the verdict, status and stored
            // record below.
            if (const auto error = m_session.WriteReport(request.report, std::nullopt)) {
                outcome.error = *error;
            }
        }
        outcome.status = verdict.passed ? ProductionStatus::Passed : ProductionStatus::Failed;
        outcome.json =
            OutputJson(record, verdict, stored, store.Location(), simulated ? &*simulated : nullptr)
                .dump(2) +
            "\n";
        outcome.stored = stored;
        outcome.marginalParameters = verdict.marginalParameters;
        outcome.record = std::move(record);
    } catch (const production::TestPlanError& error) {
        outcome.error = error.what();
    } catch (const results::ResultsError& error) {
        outcome.error = error.what();
    } catch (const sim::PresetError& error) {
        outcome.error = error.what();
    }
    return outcome;
}

} // namespace kivo::script
