#pragma once

#include "NaturalCubicSpline.h"

#include <array>
#include <cstddef>

namespace kivo {

struct Resonance {
    double fs = 0.0;   // Hz, rounded to 5 significant digits; 0 outside 1 .. 19000 Hz
    double zmax = 0.0; // ohms, rounded to 5 significant digits
    // The candidate the refinement started from; value 0 and bin 0 when there was none.
    double coarseFrequency = 0.0;
    double coarseValue = 0.0;
    std::size_t coarseBin = 0;
};

// The resonance search on an impedance magnitude curve (bins of width df, at least the bins up
// to 15 kHz plus the search's reach). A bin is a candidate when at least four of the five
// values at spacing e on each side lie below it (e grows with frequency), it stands 1 % above
// the farthest of them, exceeds 0.15 ohm and lies below 15 kHz; of adjacent candidates the
// larger is kept. The winner has the largest |Z| / max(f, 500 Hz); a natural cubic spline in
// single precision through the 21 bins around it is evaluated every tenth of a bin within 3
// bins for the peak. Bins the search would read before bin 0 count as not lower. UI thread.
class ResonanceFinder {
public:
    static constexpr std::size_t kMaxCandidates = 999;

    Resonance Find(const double* magnitude, std::size_t binCount, double df);

private:
    struct Candidate {
        std::size_t bin = 0;
        double frequency = 0.0;
        double value = 0.0;
    };

    std::array<Candidate, kMaxCandidates> m_candidates{};
    std::size_t m_candidateCount = 0;
    NaturalCubicSpline<float> m_spline;
};

} // namespace kivo
