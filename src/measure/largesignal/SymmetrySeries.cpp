/*
 * Copies the Symmetry snapshots of a document into a plain series that the analysis, plots and
 * export use away from the document. ReadSymmetrySeries converts each snapshot with
 * SweepFromSnapshot. StoredExcursions pulls the X-DC column back out for the resampling and slope
 * code.
 */
#include "SymmetrySeries.h"

#include "SymmetryTestPlan.h"
#include "data/CAppDoc.h"

#include <algorithm>

namespace kivo::symmetry {

SymmetrySweep SweepFromSnapshot(const CDoc_LA_Sym& s) {
    SymmetrySweep w;
    w.Vout = s.Vout;
    w.Vvc = s.Vvc;
    w.Ivc = s.Ivc;
    w.excursion = s.excursion;
    w.Re = s.Re;
    w.Fs = s.Fs;
    w.Qts = s.Qts;
    w.Qes = s.Qes;
    w.Qms = s.Qms;
    w.Le1k = s.Le1k;
    w.Le10k = s.Le10k;
    w.Zmax = s.Zmax;
    w.Vas = s.Vas;
    w.n0 = s.n0;
    w.SPL = s.SPL;
    w.Mms = s.Mms;
    w.Cms = s.Cms;
    w.Kms = s.Kms;
    w.Rms = s.Rms;
    w.BL = s.BL;
    return w;
}

std::vector<double> StoredExcursions(const SymmetrySeries& series) {
    std::vector<double> excursion;
    excursion.reserve(series.memories.size());
    for (const SymmetrySweep& sweep : series.memories) {
        excursion.push_back(sweep.excursion);
    }
    return excursion;
}

SymmetrySeries ReadSymmetrySeries(const CAppDoc& document, int totalSweeps) {
    SymmetrySeries series;
    // Negative counts give an empty series and counts past kLastSnapshotMemory are cut, so
    // Snapshot(m) is only asked for slots 1 up to that bound.
    const int count = std::clamp(totalSweeps, 0, kLastSnapshotMemory);
    series.memories.reserve(static_cast<std::size_t>(count));
    for (int m = 1; m <= count; ++m) {
        series.memories.push_back(SweepFromSnapshot(document.Snapshot(m)));
    }
    return series;
}

} // namespace kivo::symmetry
