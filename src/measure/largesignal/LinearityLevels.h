#pragma once

#include <string>

// The drive levels of a Linearity test: a fixed number of dB between sweeps, rising from the
// lowest or falling from the highest. Pure functions; any thread.
namespace kivo::linearity {

inline constexpr double kLowestLevel = -40.0; // dBu; lower levels are played at this
inline constexpr int kMaxSweeps = 20;

struct LinearitySetup {
    double highestLevel = 27.0; // Lh, dBu
    int sweepCount = 3;         // N
    double levelStep = 10.0;    // D, dB
    bool decreasing = false;    // start at the highest level and fall
};

// What Test accepts: Lh within -10 .. 20 dBu, N within 1 .. 20, D within 0.1 .. 20 dB; a
// non-number gives the lower bound.
LinearitySetup ClampLinearitySetup(const LinearitySetup& setup);

struct SweepLevel {
    double level = 0.0;         // dBu, as played
    bool raisedToFloor = false; // the series asked for less than -40 dBu
};

// Level of sweep k (1-based): decreasing Lh - (k - 1) D; increasing Lh - (N - 1) D + (k - 1) D.
SweepLevel LevelOfSweep(const LinearitySetup& setup, int k);

// The memory description of sweep k.
std::string LinearityDescription(int k, double level);

} // namespace kivo::linearity
