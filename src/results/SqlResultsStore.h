#pragma once

#include "ResultsStore.h"
#include "SqlConnection.h"

#include <memory>

namespace kivo::results {

// The results schema (ResultsSchema) in one SQLite or PostgreSQL database; the schema is
// created or migrated on opening.
class SqlResultsStore final : public ResultsStore {
public:
    SqlResultsStore(std::unique_ptr<SqlConnection> connection, std::string location);

    std::string Location() const override { return m_location; }
    void RegisterPlan(const PlanVersion& plan) override;
    int EarlierTests(const std::string& serial, const std::string& plan) override;
    std::optional<production::LastStationCheck> LastCheck(const std::string& station,
                                                          const std::string& plan) override;
    AppendOutcome Append(const production::UnitRecord& record, const PlanVersion& plan) override;
    std::vector<production::UnitRecord> Records(const RecordQuery& query) override;
    std::vector<PlanVersion> PlanVersions(const std::string& name) override;
    std::vector<std::string> PlanNames() override;
    int WaitingRecords() override { return 0; }

    // Whether a record of this uid is stored.
    bool Holds(const std::string& uid);

private:
    // Inside a transaction.
    void StorePlan(const PlanVersion& plan);
    void InsertParameters(std::int64_t testId, const production::UnitRecord& record);

    std::unique_ptr<SqlConnection> m_connection;
    std::string m_location;
};

} // namespace kivo::results
