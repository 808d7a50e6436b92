/*
 * Implements the "results" subcommands over a results store. Results takes the subcommand off the
 * front of the arguments and picks the store location: --results if given, else the location in
 * the app's measurement state. It then opens the store and hands it to one handler. Each handler
 * takes its own options out of the argument list and treats anything left over as a usage error.
 * Stats, export, report and golden share the same four filter options through Selection. Output
 * goes to standard output and messages to standard error; the status is 0, 1, or 2 from Usage.
 */
#include "ResultsCommands.h"

#include "Arguments.h"
#include "CliSession.h"
#include "OutputNames.h"
#include "platform/FileIo.h"
#include "production/BatchStatistics.h"
#include "production/GoldenSample.h"
#include "production/RecordsCsv.h"
#include "production/StatisticsJson.h"
#include "production/TestPlanReader.h"
#include "production/UtcTime.h"
#include "results/OpenResultsStore.h"
#include "results/SpooledResultsStore.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace kivo::cli {
namespace {

// Printed by Usage after the specific problem, so every usage error ends with the full list of
// forms.
constexpr const char* kUsage =
    "results stats --plan NAME [--since DATE] [--station NAME] [--lot LOT] [--json]\n"
    "results export --csv OUT.csv [--plan NAME] [--since DATE] [--station NAME] [--lot LOT]\n"
    "results report OUT.pdf --plan NAME [--since DATE] [--station NAME] [--lot LOT]\n"
    "results golden --plan NAME --lot LOT --out NEW.json [--k K] [--by NAME]\n"
    "results plans --plan NAME\n"
    "results waiting\n"
    "(each takes --results URL)";

// Usage errors are exit status 2, and callers return this value directly.
int Usage(const std::string& problem) {
    std::cerr << "kivo-la-cli: " << problem << "\nUsage:\n" << kUsage << '\n';
    return 2;
}

// The query the filter options give; the scope names it in the outputs.
struct Selection {
    results::RecordQuery query;
    production::StatisticsScope scope;
};

// Options that are not given leave their query field as constructed, so an empty plan means --plan
// was absent. Stats, report and golden reject that case; export accepts it.
Selection TakeSelection(std::vector<std::string>& args) {
    Selection s;
    TakeValue(args, "--plan", s.query.plan);
    TakeValue(args, "--since", s.query.since);
    TakeValue(args, "--station", s.query.station);
    TakeValue(args, "--lot", s.query.lot);
    // Built only after all four values are taken, so the scope printed in outputs names exactly
    // the filters the query used, in the order plan, since, station, lot.
    s.scope = {s.query.plan, s.query.since, s.query.station, s.query.lot};
    return s;
}

// The share is a fraction, so 0.925 prints as "92.5 %". A non-finite share prints as "-", and the
// format then ignores the extra argument.
std::string Percent(double share) {
    char text[24];
    std::snprintf(text, sizeof text, std::isfinite(share) ? "%.1f %%" : "-", 100 * share);
    return text;
}

// Five significant digits: 1234.567 prints as "1234.6" and 0.000012345 as "1.2345e-05". A
// non-finite value prints as "-", which is how a missing limit shows in the table.
std::string Figure(double value) {
    char text[24];
    std::snprintf(text, sizeof text, std::isfinite(value) ? "%.5g" : "-", value);
    return text;
}

// Writes a header line naming only the filters that were given; plan "A" with lot "L7" gives "plan
// A, lot L7". Next come the yield counts and both yields, then one fixed-width row per parameter
// under a heading with the same column widths.
std::string StatisticsText(const production::BatchStatistics& b,
                           const production::StatisticsScope& scope) {
    const production::YieldStatistics& y = b.yield;
    std::string text = "plan " + scope.plan +
                       (scope.since.empty() ? "" : ", since " + scope.since) +
                       (scope.station.empty() ? "" : ", station " + scope.station) +
                       (scope.lot.empty() ? "" : ", lot " + scope.lot) + "\n";
    text += "serials " + std::to_string(y.serials) + ", tests " + std::to_string(y.tests) +
            ", retests " + std::to_string(y.retests) + " (" + Percent(y.retestShare) +
            "), marginal " + std::to_string(y.marginal) + "\n";
    text += "first-pass yield " + Percent(y.firstPassYield) + ", final yield " +
            Percent(y.finalYield) + "\n";
    char line[200];
    std::snprintf(line, sizeof line, "%-8s %6s %10s %10s %10s %10s %10s %10s %7s %7s  %s\n", "name",
                  "n", "mean", "sd", "min", "max", "LSL", "USL", "Cp", "Cpk", "judgement");
    text += line;
    for (const production::ParameterStatistics& s : b.parameters) {
        // A parameter without a limit passes NAN for LSL and USL, so Figure prints "-" in both
        // columns.
        std::snprintf(line, sizeof line, "%-8s %6d %10s %10s %10s %10s %10s %10s %7s %7s  %s\n",
                      s.name.c_str(), s.count, Figure(s.mean).c_str(),
                      Figure(s.standardDeviation).c_str(), Figure(s.min).c_str(),
                      Figure(s.max).c_str(), Figure(s.limit ? s.limit->min : NAN).c_str(),
                      Figure(s.limit ? s.limit->max : NAN).c_str(), Figure(s.cp).c_str(),
                      Figure(s.cpk).c_str(), production::CapabilityJudgement(s));
        text += line;
    }
    return text;
}

// --json is taken before the filters so it is not mistaken for a leftover argument. With nothing
// left over, the only possible problem is the missing plan, and the message says so.
int Stats(results::ResultsStore& store, std::vector<std::string> args) {
    const bool json = TakeFlag(args, "--json");
    const Selection selection = TakeSelection(args);
    if (selection.query.plan.empty() || !args.empty()) {
        return Usage(args.empty() ? "results stats needs --plan NAME"
                                  : "unexpected argument " + args.front());
    }
    const production::BatchStatistics statistics =
        production::ComputeBatchStatistics(store.Records(selection.query));
    std::cout << (json ? production::BatchStatisticsJson(statistics, selection.scope)
                       : StatisticsText(statistics, selection.scope));
    return 0;
}

// Unlike stats, export needs no plan. The file name is checked before the store is queried, so a
// refused name reads nothing. The record count goes to standard error so standard output stays
// free.
int Export(CliSession& session, results::ResultsStore& store, std::vector<std::string> args) {
    std::string csv;
    TakeValue(args, "--csv", csv);
    const Selection selection = TakeSelection(args);
    if (csv.empty() || !args.empty()) {
        return Usage(args.empty() ? "results export needs --csv OUT.csv"
                                  : "unexpected argument " + args.front());
    }
    if (!UsableExportName(session, csv, ExportKind::ResultsCsv)) {
        return 2;
    }
    const std::vector<production::UnitRecord> records = store.Records(selection.query);
    WriteExportFile(csv, production::RecordsCsv(records), ExportKind::ResultsCsv, session.Ui());
    std::cerr << "kivo-la-cli: " << records.size() << " records written to " << csv << '\n';
    return 0;
}

// After the filters are taken, exactly one argument must remain, and it is the PDF path. A report
// error string from the graphics side gives status 1.
int Report(CliSession& session, results::ResultsStore& store, std::vector<std::string> args) {
    const Selection selection = TakeSelection(args);
    if (selection.query.plan.empty() || args.size() != 1) {
        return Usage("results report takes one PDF file to write and --plan NAME");
    }
    if (!UsableReportName(session, args.front())) {
        return 2;
    }
    const std::vector<production::UnitRecord> records = store.Records(selection.query);
    if (const auto error = session.Graphics().WriteBatchReport(records, selection.scope,
                                                               args.front(), session.Ui())) {
        std::cerr << "kivo-la-cli: " << *error << '\n';
        return 1;
    }
    return 0;
}

// K defaults to "3". It must parse in full as a number: "2.5" passes, while "2x" or an empty value
// fails the end or error check. It is parsed before the usage check so that every problem gives
// the one usage message.
int Golden(results::ResultsStore& store, std::vector<std::string> args) {
    std::string out;
    std::string kText = "3";
    std::string by;
    TakeValue(args, "--out", out);
    TakeValue(args, "--k", kText);
    TakeValue(args, "--by", by);
    const Selection selection = TakeSelection(args);
    double k = 0;
    const auto [end, error] = std::from_chars(kText.data(), kText.data() + kText.size(), k);
    if (selection.query.plan.empty() || selection.query.lot.empty() || out.empty() ||
        !args.empty() || error != std::errc() || end != kText.data() + kText.size()) {
        return Usage("results golden needs --plan NAME, --lot LOT (the reference units' lot), "
                     "--out NEW.json and a number for --k");
    }
    // A plan the store does not hold is a data failure (status 1), not a usage error.
    const std::vector<results::PlanVersion> versions = store.PlanVersions(selection.query.plan);
    if (versions.empty()) {
        std::cerr << "kivo-la-cli: the results hold no plan " << selection.query.plan << '\n';
        return 1;
    }
    // The last entry of PlanVersions is used as the plan to extend. Any production::TestPlanError
    // reaches the handler in Results and gives status 1.
    const production::TestPlan latest =
        production::ParseTestPlan(versions.back().content, "the stored plan");
    const std::vector<std::map<std::string, double>> units =
        production::ReferenceUnitValues(store.Records(selection.query));
    // Golden limits are computed only for the parameters the latest plan already limits.
    std::vector<std::string> names;
    for (const auto& [name, limit] : latest.limits) {
        names.push_back(name);
    }
    // The new plan records who changed it ("golden sample" unless --by is given) and the current
    // UTC time truncated to milliseconds.
    const production::TestPlan golden = production::WithGoldenLimits(
        latest, production::GoldenLimits(units, names, k), by.empty() ? "golden sample" : by,
        production::FormatUtc(std::chrono::time_point_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now())));
    WriteFileAtomically(out, production::TestPlanJson(golden));
    std::cerr << "kivo-la-cli: plan " << golden.name << " version " << golden.version << " from "
              << units.size() << " reference units (mean +- " << k << " sd) written to " << out
              << '\n';
    return 0;
}

// Lists the stored versions in the order the store returns them. A plan with no versions prints
// nothing and still returns 0.
int Plans(results::ResultsStore& store, std::vector<std::string> args) {
    std::string plan;
    TakeValue(args, "--plan", plan);
    if (plan.empty() || !args.empty()) {
        return Usage("results plans needs --plan NAME");
    }
    for (const results::PlanVersion& v : store.PlanVersions(plan)) {
        std::cout << v.name << " version " << v.version << ", changed by "
                  << (v.changedBy.empty() ? "(not named)" : v.changedBy) << " on " << v.changedUtc
                  << '\n';
    }
    return 0;
}

// Only a spooled store tries to send its waiting records first; any other store just reports its
// count.
int Waiting(results::ResultsStore& store) {
    if (auto* spooled = dynamic_cast<results::SpooledResultsStore*>(&store)) {
        spooled->SendWaiting();
    }
    std::cout << "waiting: " << store.WaitingRecords() << '\n';
    return 0;
}

} // namespace

// The subcommand is removed before the options are read, so handlers see only their own options.
int Results(CliSession& session, std::vector<std::string> args) {
    if (args.empty()) {
        return Usage("results needs a subcommand");
    }
    const std::string subcommand = args.front();
    args.erase(args.begin());
    std::string location = session.App().State().measurement.resultsLocation;
    // Taken here, before any handler runs, so every subcommand accepts --results.
    TakeValue(args, "--results", location);
    try {
        const std::unique_ptr<results::ResultsStore> store =
            results::OpenResultsStore(results::ParseResultsLocation(location));
        if (subcommand == "stats") {
            return Stats(*store, std::move(args));
        }
        if (subcommand == "export") {
            return Export(session, *store, std::move(args));
        }
        if (subcommand == "report") {
            return Report(session, *store, std::move(args));
        }
        if (subcommand == "golden") {
            return Golden(*store, std::move(args));
        }
        if (subcommand == "plans") {
            return Plans(*store, std::move(args));
        }
        // "waiting" followed by any argument falls through to the unknown-subcommand message.
        if (subcommand == "waiting" && args.empty()) {
            return Waiting(*store);
        }
        return Usage("unknown results subcommand " + subcommand);
    } catch (const results::ResultsError& error) {
        std::cerr << "kivo-la-cli: " << error.what() << '\n';
    } catch (const production::TestPlanError& error) {
        std::cerr << "kivo-la-cli: " << error.what() << '\n';
    } catch (const std::invalid_argument& error) {
        std::cerr << "kivo-la-cli: " << error.what() << '\n';
    } catch (const ArchiveException& error) {
        std::cerr << "kivo-la-cli: " << error.what() << '\n';
    }
    return 1;
}

} // namespace kivo::cli
