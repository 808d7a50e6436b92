/*
 * Keeps records going to a shared PostgreSQL results store and holds them in a local RecordSpool
 * whenever the server cannot be reached. Every call that uses the server first sends the spool's
 * records through SendWaiting, oldest first, so a new record never overtakes waiting ones. Server
 * connects on first use and stores in m_answered whether the latest attempt got through. Only
 * ServerAway is treated as the server being away; any other ResultsError reaches the caller.
 */
#include "SpooledResultsStore.h"

#include "PostgresConnection.h"

namespace kivo::results {

SpooledResultsStore::SpooledResultsStore(std::string conninfo, std::string location,
                                         const std::filesystem::path& spoolFile)
    : m_conninfo(std::move(conninfo))
    , m_location(std::move(location))
    , m_spool(spoolFile) {}

SqlResultsStore* SpooledResultsStore::Server() {
    // While this is null, the connection is tried again on every call, so the store reconnects by
    // itself once the server is back. A constructor that throws ServerAway leaves it null.
    if (!m_server) {
        try {
            m_server = std::make_unique<SqlResultsStore>(
                std::make_unique<PostgresConnection>(m_conninfo), m_location);
        } catch (const ServerAway&) {
            m_answered = false;
            return nullptr;
        }
    }
    m_answered = true;
    return m_server.get();
}

SqlResultsStore& SpooledResultsStore::RequireServer() {
    SqlResultsStore* server = Server();
    if (server == nullptr) {
        throw ServerAway("The results server " + m_location +
                         " does not answer; its records cannot be read now.");
    }
    return *server;
}

bool SpooledResultsStore::SendWaiting() {
    for (;;) {
        std::optional<RecordSpool::Waiting> waiting = m_spool.Oldest();
        if (!waiting) {
            return true;
        }
        SqlResultsStore* server = Server();
        if (server == nullptr) {
            return false;
        }
        try {
            // A ServerAway here stops the loop with this record still first in the spool, so the
            // next attempt starts from it again.
            server->Append(waiting->record, waiting->plan);
        } catch (const ServerAway&) {
            m_answered = false;
            return false;
        }
        // Removed only once the server holds it; a crash in between sends it again, and the
        // server keeps one (its uid is unique).
        m_spool.Remove(waiting->sequence);
    }
}

void SpooledResultsStore::RegisterPlan(const PlanVersion& plan) {
    // Not reaching the server is not an error here, because Append stores the plan in the same
    // transaction as its record. A stored plan with other content still throws.
    if (SqlResultsStore* server = Server()) {
        try {
            server->RegisterPlan(plan);
        } catch (const ServerAway&) {
            m_answered = false; // checked again when the record is sent
        }
    }
}

int SpooledResultsStore::EarlierTests(const std::string& serial, const std::string& plan) {
    int stored = 0;
    // The server is asked only once the spool is empty. While the server is away, only the spooled
    // tests are counted.
    SqlResultsStore* server = SendWaiting() ? Server() : nullptr;
    if (server != nullptr) {
        try {
            stored = server->EarlierTests(serial, plan);
        } catch (const ServerAway&) {
            m_answered = false;
        }
    }
    return stored + m_spool.CountOf(serial, plan);
}

std::optional<production::LastStationCheck>
SpooledResultsStore::LastCheck(const std::string& station, const std::string& plan) {
    // Sending first lets the read include records that were spooled. While the server is away,
    // RequireServer throws.
    SendWaiting();
    return RequireServer().LastCheck(station, plan);
}

AppendOutcome SpooledResultsStore::Append(const production::UnitRecord& record,
                                          const PlanVersion& plan) {
    // Records go straight to the server only after SendWaiting has emptied the spool, so they stay
    // in the order tested and the returned count is zero.
    SqlResultsStore* server = SendWaiting() ? Server() : nullptr;
    if (server != nullptr) {
        try {
            server->Append(record, plan);
            return {false, m_spool.Count()};
        } catch (const ServerAway&) {
            m_answered = false;
        }
    }
    // This is reached when the server is away, or when it broke during the send.
    m_spool.Add(record, plan);
    return {true, m_spool.Count()};
}

std::vector<production::UnitRecord> SpooledResultsStore::Records(const RecordQuery& query) {
    SendWaiting();
    return RequireServer().Records(query);
}

std::vector<PlanVersion> SpooledResultsStore::PlanVersions(const std::string& name) {
    SendWaiting();
    return RequireServer().PlanVersions(name);
}

std::vector<std::string> SpooledResultsStore::PlanNames() {
    SendWaiting();
    return RequireServer().PlanNames();
}

} // namespace kivo::results
