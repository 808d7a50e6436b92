#pragma once

#include "ProductionRequest.h"
#include "results/ResultsStore.h"
#include "sim/Population.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kivo::script {

class ScriptSession;

enum class ProductionStatus { Passed, Failed, NoVerdict };

struct ProductionOutcome {
    ProductionStatus status = ProductionStatus::NoVerdict;
    // The verdict and everything recorded as one JSON object, when a verdict was reached.
    std::string json;
    // Why no verdict was reached, or what went wrong after it (a report not written).
    std::string error;
    // The record as stored, when a verdict was reached, and what became of it.
    std::optional<production::UnitRecord> record;
    std::vector<std::string> marginalParameters;
    results::AppendOutcome stored;
};

// Whether the station may test units by a plan now, as the next Run would find it.
struct ProductionReadiness {
    production::TestPlan plan;
    // Why units are refused until the reference unit passes, when they are.
    std::optional<std::string> stationCheckRefusal;
    // Records waiting in the spool for the server.
    int waiting = 0;
};

// Tests units by a plan on the session's instrument and records each in the results database:
// the plan is read and checked, the station check and the retest count asked of the database,
// the unit measured (free-air sweep; the rub-and-buzz sweep when the plan has it), judged,
// recorded, and reported as JSON. A sweep that the instrument rejects, a plan or serial that is
// refused, a station that needs its check first or a serial past its retests gives no verdict and
// no record. The instrument's own settings are as they were after each unit. UI thread.
class ProductionLine {
public:
    explicit ProductionLine(ScriptSession& session);
    ~ProductionLine();
    ProductionLine(const ProductionLine&) = delete;
    ProductionLine& operator=(const ProductionLine&) = delete;

    // Each unit's serial picks its unit of the simulated line, which is put on the jig.
    void SetSimulatedLine(std::optional<sim::Population> line) { m_line = std::move(line); }
    // Where records wait while a server is away; the default spool file otherwise.
    void SetSpoolFile(std::filesystem::path file) { m_spoolFile = std::move(file); }

    ProductionOutcome Run(const ProductionRequest& request);
    // Reads the plan and asks the database about the station; throws TestPlanError or
    // ResultsError. Measures nothing.
    ProductionReadiness Readiness(const ProductionRequest& request);

private:
    results::ResultsStore& StoreAt(const std::string& location);

    ScriptSession& m_session;
    std::optional<sim::Population> m_line;
    std::filesystem::path m_spoolFile;
    std::string m_storeLocation;
    std::unique_ptr<results::ResultsStore> m_store;
};

} // namespace kivo::script
