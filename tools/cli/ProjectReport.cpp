/*
 * Summarises the open project: each used record slot with its point count, main parameters and
 * driver names, then the stored mode and the symmetry sweep settings with the number of used
 * snapshots. Report builds one ordered JSON tree. ProjectJson dumps it as indented JSON, and
 * ProjectText reads the same tree back into fixed-width lines, so both outputs list the same
 * slots.
 */
#include "ProjectReport.h"

#include "app/CApp.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace kivo::cli {
namespace {

std::string SlotName(int slot) {
    if (slot == CAppDoc::kWorkbench) {
        return "Workbench";
    }
    // Slots up to kMemoryCount other than the workbench are named by number, so slot 3 becomes
    // "Memory 3"; any higher slot is the symmetry reference or otherwise "V(as) sweep".
    if (slot <= CAppDoc::kMemoryCount) {
        return "Memory " + std::to_string(slot);
    }
    return slot == CAppDoc::kSymmetryReference ? "Symmetry reference" : "V(as) sweep";
}

nlohmann::ordered_json Report(CApp& app) {
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (int slot = 0; slot < CAppDoc::kRecordCount; ++slot) {
        const CDocZ& record = app.Document().Record(slot);
        // Unused slots are left out, so "used" is true in every entry.
        if (!record.used) {
            continue;
        }
        const DriverParameters& p = record.Parameters();
        records.push_back({{"slot", slot},
                           {"name", SlotName(slot)},
                           {"used", record.used},
                           {"visible", record.visible},
                           {"pointCount", record.pointCount},
                           {"Fs", p.Fs},
                           {"Re", p.Re},
                           {"Zmax", p.Zmax},
                           {"Qms", p.Qms},
                           {"Qes", p.Qes},
                           {"Qts", p.Qts},
                           {"manufacturer", record.content.driver.manufacturer},
                           {"model", record.content.driver.model}});
    }
    int snapshots = 0;
    for (int i = 0; i < CAppDoc::kSnapshotCount; ++i) {
        // Only the count of used snapshots is reported; the snapshots themselves are not listed.
        snapshots += app.Document().Snapshot(i).used ? 1 : 0;
    }
    const LargeSignalSettings& ls = app.State().largeSignal;
    return {{"records", records},
            {"mode", app.Project().StoredMode()},
            {"symmetry",
             {{"sweepsEachWay", ls.sweepsEachWay},
              {"totalSweeps", ls.totalSweeps},
              {"snapshotsUsed", snapshots}}}};
}

} // namespace

std::string ProjectJson(CApp& app) {
    // Texts from a file of unknown origin may hold bytes that are not UTF-8.
    return Report(app).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string ProjectText(CApp& app) {
    const nlohmann::ordered_json report = Report(app);
    std::string text;
    char line[256];
    for (const auto& r : report["records"]) {
        // snprintf cuts a longer line to 255 characters; the driver names are appended after it.
        std::snprintf(line, sizeof line,
                      "%2d %-18s used %d visible %d points %6d  Fs %.6g  Re %.6g  Zmax %.6g  "
                      "Qms %.6g  Qes %.6g  Qts %.6g",
                      r["slot"].get<int>(), r["name"].get<std::string>().c_str(),
                      r["used"].get<bool>() ? 1 : 0, r["visible"].get<bool>() ? 1 : 0,
                      r["pointCount"].get<int>(), r["Fs"].get<double>(), r["Re"].get<double>(),
                      r["Zmax"].get<double>(), r["Qms"].get<double>(), r["Qes"].get<double>(),
                      r["Qts"].get<double>());
        text += line;
        const std::string driver =
            r["manufacturer"].get<std::string>() + " " + r["model"].get<std::string>();
        // Two empty names join to a single space, and only then is the driver part left off.
        if (driver != " ") {
            text += "  driver " + driver;
        }
        text += '\n';
    }
    const auto& symmetry = report["symmetry"];
    text += "mode " + std::to_string(report["mode"].get<int>()) + "\n";
    text += "symmetry: sweeps each way " + std::to_string(symmetry["sweepsEachWay"].get<int>()) +
            ", total sweeps " + std::to_string(symmetry["totalSweeps"].get<int>()) +
            ", snapshots used " + std::to_string(symmetry["snapshotsUsed"].get<int>()) + "\n";
    return text;
}

} // namespace kivo::cli
