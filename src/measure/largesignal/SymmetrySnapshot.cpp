/*
 * Copies parameters between the Workbench and a Symmetry snapshot record in both directions.
 * TakeSnapshot fills a snapshot after each sweep, and LoadSnapshotParameters later returns one
 * snapshot's parameters to a parameter set.
 */
#include "SymmetrySnapshot.h"

#include "data/CDocZ.h"
#include "data/CDoc_LA_Sym.h"

namespace kivo::symmetry {

void TakeSnapshot(const CDocZ& workbench, const SweepConditions& sweep, CDoc_LA_Sym& s) {
    const DriverParameters& p = workbench.Parameters();
    // Clear comes first, so fields not set below, X-DC among them, start from the cleared state
    // rather than from an earlier test.
    s.Clear();
    s.used = true;
    s.visible = true;
    s.Vout = sweep.vout;
    s.Vvc = sweep.vvc;
    s.Ivc = sweep.ivc;
    s.sweepLevel = sweep.sweepLevel;
    s.maxDcOffset = sweep.maxDcOffset;
    // In order: sweeps each way, total sweeps, then this sweep's number.
    s.counters = {sweep.sweepsEachWay, sweep.totalSweeps, sweep.sweepNumber};
    s.specifiedSpl = workbench.content.specifiedSpl;
    s.texts4 = {workbench.content.driver.manufacturer, workbench.content.driver.model};
    s.texts8[0] = workbench.content.acquisitionTime;
    s.Fs = p.Fs;
    s.Fsb = workbench.content.driver.Fsb;
    s.Re = p.Re;
    s.Qts = p.Qts;
    s.Qes = p.Qes;
    s.Qms = p.Qms;
    s.Vas = p.Vas;
    s.VasCubicFeet = p.VasCubicFeet;
    s.BL = p.BL;
    s.Cms = p.Cms;
    s.Kms = p.Kms;
    s.Mms = p.Mms;
    s.MmsKg = p.MmsKg;
    s.Mmd = p.Mmd;
    s.Rms = p.Rms;
    s.Zmax = p.Zmax;
    s.n0 = p.n0;
    s.SPL = p.SPL;
    s.Le1k = p.Le1k;
    s.Le10k = p.Le10k;
}

// Only the parameter fields listed here are written; p's other members keep their values.
void LoadSnapshotParameters(const CDoc_LA_Sym& s, DriverParameters& p) {
    p.Fs = s.Fs;
    p.Re = s.Re;
    p.Qts = s.Qts;
    p.Qes = s.Qes;
    p.Qms = s.Qms;
    p.Vas = s.Vas;
    p.VasCubicFeet = s.VasCubicFeet;
    p.BL = s.BL;
    p.Cms = s.Cms;
    p.Kms = s.Kms;
    p.Mms = s.Mms;
    p.MmsKg = s.MmsKg;
    p.Mmd = s.Mmd;
    p.Rms = s.Rms;
    p.Zmax = s.Zmax;
    p.n0 = s.n0;
    p.SPL = s.SPL;
    p.Le1k = s.Le1k;
    p.Le10k = s.Le10k;
}

} // namespace kivo::symmetry
