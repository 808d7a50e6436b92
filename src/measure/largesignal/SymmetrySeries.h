#pragma once

#include <vector>

namespace kivo {
class CAppDoc;
struct CDoc_LA_Sym;
} // namespace kivo

// The finished series of a Symmetry test as the analysis, the plots and the export read it:
// one entry per memory m = 1 .. N in order of DC offset, memory 1 the most negative, the centre
// memory c = (N + 1) / 2 at 0 V.
namespace kivo::symmetry {

// The numbers of one sweep's snapshot, in the snapshot's units (V, A, mm, ohms, Hz, mH,
// litres, percent, dB, grams, m/N, N/m, kg/s, N/A).
struct SymmetrySweep {
    double Vout = 0.0;
    double Vvc = 0.0;
    double Ivc = 0.0;
    double excursion = 0.0; // X-DC
    double Re = 0.0;
    double Fs = 0.0;
    double Qts = 0.0;
    double Qes = 0.0;
    double Qms = 0.0;
    double Le1k = 0.0;
    double Le10k = 0.0;
    double Zmax = 0.0;
    double Vas = 0.0;
    double n0 = 0.0;
    double SPL = 0.0;
    double Mms = 0.0;
    double Cms = 0.0;
    double Kms = 0.0;
    double Rms = 0.0;
    double BL = 0.0;
};

struct SymmetrySeries {
    std::vector<SymmetrySweep> memories; // [m - 1]

    int Count() const { return static_cast<int>(memories.size()); }
    int CentreMemory() const { return (Count() + 1) / 2; }
    const SymmetrySweep& Memory(int m) const { return memories[static_cast<std::size_t>(m - 1)]; }
    SymmetrySweep& Memory(int m) { return memories[static_cast<std::size_t>(m - 1)]; }
};

SymmetrySweep SweepFromSnapshot(const CDoc_LA_Sym& snapshot);

// The X-DC values the memories carry, [m - 1].
std::vector<double> StoredExcursions(const SymmetrySeries& series);

// Snapshots 1 .. totalSweeps of the document; the count is limited to 0 .. 49, the slots there
// are. UI thread (reads the document).
SymmetrySeries ReadSymmetrySeries(const CAppDoc& document, int totalSweeps);

} // namespace kivo::symmetry
