#pragma once

#include "RecordSpool.h"
#include "SqlResultsStore.h"

#include <filesystem>
#include <memory>
#include <string>

namespace kivo::results {

// A PostgreSQL results database shared by stations, with a local spool for the times the server
// does not answer: a record that cannot reach it is kept in the spool, and the waiting records
// are sent, oldest first and each once, before the next record whenever the server answers
// again. Reading (statistics, plan versions, the station check) needs the server.
class SpooledResultsStore final : public ResultsStore {
public:
    SpooledResultsStore(std::string conninfo, std::string location,
                        const std::filesystem::path& spoolFile);

    std::string Location() const override { return m_location; }
    void RegisterPlan(const PlanVersion& plan) override;
    // The server's count and the spool's; the spool's alone while the server is away.
    int EarlierTests(const std::string& serial, const std::string& plan) override;
    std::optional<production::LastStationCheck> LastCheck(const std::string& station,
                                                          const std::string& plan) override;
    AppendOutcome Append(const production::UnitRecord& record, const PlanVersion& plan) override;
    std::vector<production::UnitRecord> Records(const RecordQuery& query) override;
    std::vector<PlanVersion> PlanVersions(const std::string& name) override;
    std::vector<std::string> PlanNames() override;
    int WaitingRecords() override { return m_spool.Count(); }

    // Sends the waiting records while the server answers; returns whether none waits now.
    bool SendWaiting();
    // Whether the last attempt reached the server.
    bool ServerAnswered() const { return m_answered; }

private:
    // The server's store, connected (and the schema migrated) on first use; null while away.
    SqlResultsStore* Server();
    SqlResultsStore& RequireServer();

    std::string m_conninfo;
    std::string m_location;
    RecordSpool m_spool;
    std::unique_ptr<SqlResultsStore> m_server;
    bool m_answered = false;
};

} // namespace kivo::results
