#pragma once

#include "data/DriverParameters.h"

#include <string>

namespace kivo {
class CDocZ;
struct CDoc_LA_Sym;
} // namespace kivo

// Between the Workbench and the parameter snapshots of a Symmetry test. UI thread (they read
// and write the document's records).
namespace kivo::symmetry {

// What a sweep adds to the Workbench's parameters in its snapshot.
struct SweepConditions {
    double vout = 0.0;        // commanded DC offset, V
    double vvc = 0.0;         // DC volts across the voice coil
    double ivc = 0.0;         // DC amperes through it
    double sweepLevel = 0.0;  // dBu
    double maxDcOffset = 0.0; // V
    int sweepsEachWay = 0;
    int totalSweeps = 0;
    int sweepNumber = 0;
};

// The snapshot of the Workbench after a sweep: its parameters, driver name, specified SPL and
// acquisition time with the sweep's conditions; the X-DC stays 0 until the series is analysed.
void TakeSnapshot(const CDocZ& workbench, const SweepConditions& sweep, CDoc_LA_Sym& snapshot);

// The snapshot's parameters back into a parameter set (the 0 V sweep into the Workbench when
// the test ends); what snapshots do not carry (SPL at 2.83 V, the semi-inductance, the piston
// size) stays as it is.
void LoadSnapshotParameters(const CDoc_LA_Sym& snapshot, DriverParameters& parameters);

} // namespace kivo::symmetry
