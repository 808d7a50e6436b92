#pragma once

#include "CDocZ.h"
#include "CDoc_LA_Sym.h"
#include "SymmetryPlotSetting.h"
#include "display/scope/ScopeMeterRecord.h"
#include "state/ImpedanceTransform.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kivo {

// The document: every stored measurement of a run, allocated once and kept for the whole run.
//   records 0         the Workbench
//   records 1 .. 20   Memory 1 .. 20
//   record 21, 23     the two sweeps the V(as) procedure keeps (reference, second sweep)
//   record 22         the Symmetry test's 0 V reference curve
// plus 50 Symmetry sweep snapshots, 20 Symmetry plot records and 13 Symmetry result curves,
// and the level meters' records of the Workbench and Memory 1 .. 20 (not kept in projects;
// clearing the records leaves them as they are).
// UI thread only.
class CAppDoc {
public:
    static constexpr int kWorkbench = 0;
    static constexpr int kMemoryCount = 20;
    static constexpr int kVasReference = 21;
    static constexpr int kSymmetryReference = 22;
    static constexpr int kVasSecondSweep = 23;
    static constexpr int kRecordCount = 24;
    static constexpr int kSnapshotCount = 50;
    static constexpr int kPlotSettingCount = 20;
    static constexpr int kSymmetryCurveCount = 13;
    static constexpr std::size_t kSymmetryCurveLength = 1100;

    CAppDoc();

    CDocZ& Record(int slot) { return *m_records[static_cast<std::size_t>(slot)]; }
    const CDocZ& Record(int slot) const { return *m_records[static_cast<std::size_t>(slot)]; }
    CDocZ& Workbench() { return Record(kWorkbench); }
    const CDocZ& Workbench() const { return Record(kWorkbench); }
    CDoc_LA_Sym& Snapshot(int slot) { return m_snapshots[static_cast<std::size_t>(slot)]; }
    const CDoc_LA_Sym& Snapshot(int slot) const {
        return m_snapshots[static_cast<std::size_t>(slot)];
    }
    SymmetryPlotSetting& PlotSetting(int plot) {
        return m_plotSettings[static_cast<std::size_t>(plot)];
    }
    std::vector<double>& SymmetryCurve(int curve) {
        return m_symmetryCurves[static_cast<std::size_t>(curve)];
    }
    const std::vector<double>& SymmetryCurve(int curve) const {
        return m_symmetryCurves[static_cast<std::size_t>(curve)];
    }

    // The delete-contents step of a new document and of every open: all records cleared, the
    // snapshots and result curves emptied, the plot records back to their defaults.
    // fillArrays false leaves the bins of the records to the project load that follows.
    void DeleteContents(bool fillArrays = true);
    // A new document: DeleteContents, then the Workbench marked used and shown.
    void NewDocument();
    // Restores the twenty plot records' titles, labels and automatic scaling.
    void RestorePlotDefaults();
    void ClearSnapshots();

    // The level meters' record of the Workbench (0) or Memory 1 .. 20; the meters write only
    // the Workbench's.
    ScopeMeterRecord& MeterRecord(int slot) { return meterRecords[static_cast<std::size_t>(slot)]; }

    // Whether any of the Workbench and memories holds data.
    bool AnyMeasurementUsed() const;

    bool modified = false;
    // The transform length and bin width of the last measurement, and its input rate.
    int transformLength = kFftLength;
    double binWidth = 44100.0 / kFftLength;
    int inputRate = 44100;
    // Why the last measurement failed, while the Workbench still holds what came before it;
    // empty once a measurement or import has filled the Workbench again.
    std::string workbenchFailure;
    std::array<ScopeMeterRecord, kScopeMeterRecordCount> meterRecords{};

private:
    std::array<std::unique_ptr<CDocZ>, kRecordCount> m_records;
    std::array<CDoc_LA_Sym, kSnapshotCount> m_snapshots;
    std::array<SymmetryPlotSetting, kPlotSettingCount> m_plotSettings;
    std::array<std::vector<double>, kSymmetryCurveCount> m_symmetryCurves;
};

} // namespace kivo
