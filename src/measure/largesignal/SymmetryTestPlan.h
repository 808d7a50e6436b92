#pragma once

#include "state/ImpedanceTransform.h"

#include <cstddef>
#include <vector>

namespace kivo {
struct LargeSignalSettings;
}

// The settings of a Symmetry test and the series of sweeps they give: how many, in which order,
// at which DC offset each, and into which memory each goes. Pure functions; any thread.
namespace kivo::symmetry {

inline constexpr int kSampleRate = 44100;               // Hz, stream rate during the test
inline constexpr std::size_t kSweepLength = kFftLength; // samples of the logarithmic sweep
inline constexpr std::size_t kRampLength = 1024;        // samples of each raised-cosine DC ramp
inline constexpr std::size_t kDcSegmentLength = 133120; // the sweep, then 2048 samples of DC
inline constexpr std::size_t kBufferLength = 262144;    // samples of the generator buffer
inline constexpr std::size_t kPlayedLength = 146432;    // 1.1 x the DC segment
inline constexpr double kLevelAmplitudeFactor = 5.803;
// Memories 1 .. 20 keep curves; snapshot slots 1 .. 49 keep parameters.
inline constexpr int kLastSnapshotMemory = 49;

struct IntRange {
    int minimum;
    int maximum;
};
struct LevelRange {
    double minimum; // dBu
    double maximum; // dBu
};

// The Symmetry bar's values as a test reads them.
struct SymmetrySetup {
    int sweepsEachWay = 9;      // n
    double maxDcOffset = 15.0;  // Vmax, volts
    double sweepLevel = -10.0;  // L, dBu
    double maxCoolTime = 0.0;   // Tc, seconds
    double maxAllowedDc = 22.0; // Vlim, volts
    bool sewAndLvl = true;      // the "SEW and LVL" option
};

// Sweeps each way: 3 .. 15 with "SEW and LVL", 1 .. 20 without.
IntRange SweepsEachWayRange(bool sewAndLvl);
// Sweep level: -10 .. -10 dBu with "SEW and LVL", -20 .. -10 dBu without.
LevelRange SweepLevelRange(bool sewAndLvl);

// The bar's typing rules. A count is taken by magnitude, clamped and rounded to a whole number;
// the DC offset is clamped to +-22 V, the level to its range, the cool time to 0 .. 600 s.
// A non-number gives the lower bound.
int SweepsEachWayEntry(double typed, bool sewAndLvl);
double MaxDcOffsetEntry(double typed);
double SweepLevelEntry(double typed, bool sewAndLvl);
double CoolTimeEntry(double typed);

// What the test's start reads: the count clamped into its range, the cool time raised to 0,
// and the maximum DC offset taken by magnitude and limited to the allowed DC, so that memory 1
// always holds the most negative offset.
SymmetrySetup SetupFromSettings(const LargeSignalSettings& settings);

// The sweep series of a setup. Sweeps k and memories m are 1-based, as the test counts them:
// N = 2n + 1 sweeps, the centre memory c = n + 1 holds 0 V. Sweeps run 0, -1, +1, -2, +2 ...
// steps of Vmax / n, memory m holding (m - c) x Vmax / n volts, memory 1 the most negative.
struct SymmetryPlan {
    int sweepsEachWay = 0;
    int totalSweeps = 0;
    int centreMemory = 0;
    std::vector<int> sweepMemory;     // [k - 1]: the memory M[k] of sweep k
    std::vector<double> memoryOffset; // [m - 1]: the DC offset E[m] of memory m, volts
    std::vector<int> waitBeforeSweep; // [k - 1]: whole seconds of cool-down before sweep k

    int MemoryOfSweep(int k) const { return sweepMemory[static_cast<std::size_t>(k - 1)]; }
    double OffsetOfMemory(int m) const { return memoryOffset[static_cast<std::size_t>(m - 1)]; }
    double OffsetOfSweep(int k) const { return OffsetOfMemory(MemoryOfSweep(k)); }
    int WaitBeforeSweep(int k) const { return waitBeforeSweep[static_cast<std::size_t>(k - 1)]; }
};

// The setup's counts are taken as they are (SetupFromSettings clamps them); n below 1 gives an
// empty plan.
SymmetryPlan BuildSymmetryPlan(const SymmetrySetup& setup);

// The sweep drive that builds the level into the sweep table:
// 10^(L / 20) x dbuReference / outputCalibration x 5.803 (dbuReference in volts at 0 dBu,
// outputCalibration in volts per unit of full scale).
double SymmetrySweepDrive(double sweepLevelDbu, double dbuReference, double outputCalibration);

} // namespace kivo::symmetry
