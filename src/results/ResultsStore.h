#pragma once

#include "production/StationCheckRule.h"
#include "production/TestPlan.h"
#include "production/UnitRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace kivo::results {

// A plan version as stored: its JSON (TestPlanJson), who made it and when.
struct PlanVersion {
    std::string name;
    int version = 0;
    std::string content;
    std::string changedBy;
    std::string changedUtc;
};

// Which records to read: a plan's (all plans' when empty), from a time on (UTC, ISO 8601 or a
// date), of one station or lot when given; with their curves, reports, quality and calibration
// texts only when asked (they are large).
struct RecordQuery {
    std::string plan;
    std::string since;
    std::string station;
    std::string lot;
    bool withDetail = false;
};

// What became of a record handed to the store.
struct AppendOutcome {
    bool spooled = false; // kept locally until the server answers
    int waiting = 0;      // records waiting in the spool now
};

// Where production results go: records are added, never changed or deleted. Every method throws
// ResultsError with a message for the user. UI thread.
class ResultsStore {
public:
    virtual ~ResultsStore() = default;

    // The database as the user named it, for messages.
    virtual std::string Location() const = 0;
    // Stores a plan version unless it is there; refuses (ResultsError) one whose name and version
    // are stored with other content: a changed plan needs a new version.
    virtual void RegisterPlan(const PlanVersion& plan) = 0;
    // Tests of serial by the plan named (of any version) so far: the next test's retest count.
    virtual int EarlierTests(const std::string& serial, const std::string& plan) = 0;
    // The station's latest check of its reference unit by the plan, and the units tested since.
    virtual std::optional<production::LastStationCheck> LastCheck(const std::string& station,
                                                                  const std::string& plan) = 0;
    // Adds the record and, unless stored, its plan version, in one transaction.
    virtual AppendOutcome Append(const production::UnitRecord& record, const PlanVersion& plan) = 0;
    // The records asked for, in the order tested.
    virtual std::vector<production::UnitRecord> Records(const RecordQuery& query) = 0;
    // Every stored version of a plan, oldest first.
    virtual std::vector<PlanVersion> PlanVersions(const std::string& name) = 0;
    // The names of every stored plan, in name order.
    virtual std::vector<std::string> PlanNames() = 0;
    // Records kept locally because the server was away.
    virtual int WaitingRecords() = 0;
};

} // namespace kivo::results
