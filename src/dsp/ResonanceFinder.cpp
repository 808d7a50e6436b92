/*
 * Scans an impedance magnitude curve for local maxima that stand above their spaced neighbours and
 * collects them in the fixed candidate array. It then picks the candidate with the largest
 * magnitude over max(f, 500 Hz) and refines that candidate's frequency and height with the member
 * spline. The array and the spline are reused, so each Find overwrites the previous call's state
 * and allocates nothing.
 */
#include "ResonanceFinder.h"

#include "state/RoundSignificant.h"

#include <algorithm>
#include <cmath>

namespace kivo {

Resonance ResonanceFinder::Find(const double* z, std::size_t binCount, double df) {
    m_candidateCount = 0;
    // Slot 0 is zeroed so that, when no bin qualifies, the winner below is bin 0 with value 0.
    m_candidates[0] = Candidate{};
    const auto at = [&](long index) { return z[static_cast<std::size_t>(index)]; };

    double previousFrequency = 0.0;
    // The bound tests the previous bin's frequency, so the scan ends after the first bin at or
    // above 10 kHz.
    for (long i = 7; previousFrequency < 10000.0 && static_cast<std::size_t>(i) < binCount; ++i) {
        const double f = static_cast<double>(i) * df;
        previousFrequency = f;
        // The spacing e is 1.875 % of f, in bins: at df = 1 Hz and f = 1000 Hz, 0.375 * 1000 / 20
        // = 18.75 gives e = 18.
        long e = static_cast<long>(0.375 * f / 20.0 / df);
        if (f < 50.0 || e < 2) {
            e = 2;
        }
        // Bins whose farthest neighbour at 5 e would fall outside the curve are skipped, not
        // compared.
        if (i - 5 * e < 0 || static_cast<std::size_t>(i + 5 * e) >= binCount) {
            continue;
        }
        const double value = at(i);
        // The cheap conditions first: most bins fail them and need no counting.
        if (!(value > 1.01 * at(i - 5 * e) && value > 1.01 * at(i + 5 * e) && value > 0.15 &&
              f < 15000.0)) {
            continue;
        }
        int left = 0;
        int right = 0;
        for (long k = 1; k <= 5; ++k) {
            left += at(i - k * e) < value ? 1 : 0;
            right += at(i + k * e) < value ? 1 : 0;
        }
        // A fraction above 0.7 means at least four of the five on each side.
        if (!(left / 5.0 > 0.7 && right / 5.0 > 0.7)) {
            continue;
        }
        const auto bin = static_cast<std::size_t>(i);
        // A run of adjacent candidates keeps one entry, replaced by any larger bin. Once
        // kMaxCandidates entries are stored, further separate candidates are dropped.
        if (m_candidateCount > 0 && m_candidates[m_candidateCount - 1].bin == bin - 1) {
            if (value > m_candidates[m_candidateCount - 1].value) {
                m_candidates[m_candidateCount - 1] = Candidate{bin, f, value};
            }
        } else if (m_candidateCount < kMaxCandidates) {
            m_candidates[m_candidateCount++] = Candidate{bin, f, value};
        }
    }

    // The strongest resonance relative to frequency; low resonances count fully below 500 Hz.
    std::size_t best = 0;
    double bestScore = -1.0;
    for (std::size_t c = 0; c < m_candidateCount; ++c) {
        // For example, 20 ohm at 40 Hz scores 20 / 500 = 0.04 and beats 30 ohm at 1000 Hz, which
        // scores 0.03.
        const double score = m_candidates[c].value / std::max(m_candidates[c].frequency, 500.0);
        if (score > bestScore) {
            bestScore = score;
            best = c;
        }
    }
    const Candidate coarse = m_candidates[best];

    // Refine between the bins with a spline through the 21 bins around the candidate.
    const auto b = static_cast<long>(coarse.bin);
    std::array<float, 21> x{};
    std::array<float, 21> y{};
    for (long k = 0; k < 21; ++k) {
        // Indices past either end are clamped, so the edge value repeats while x keeps its true
        // spacing.
        const long index = std::clamp(b + k - 10, 0L, static_cast<long>(binCount) - 1);
        x[static_cast<std::size_t>(k)] = static_cast<float>(static_cast<double>(b + k - 10) * df);
        y[static_cast<std::size_t>(k)] = static_cast<float>(at(index));
    }
    m_spline.Fit(x.data(), y.data(), x.size());
    float peak = 0.0f;
    float peakFrequency = 0.0f;
    for (int h = 0; h <= 60; ++h) {
        // 61 points run from b - 3 to b + 3 bins in tenth-bin steps; the first point sets the
        // starting peak.
        const auto f = static_cast<float>(static_cast<double>(b - 3) * df + h * df / 10);
        const float value = m_spline.Evaluate(f);
        if (h == 0 || value > peak) {
            peak = value;
            peakFrequency = f;
        }
    }
    double frequency = peakFrequency;
    if (frequency < 1.0 || frequency > 19000.0) {
        frequency = 0.0;
    }
    Resonance result;
    result.fs = RoundSignificant(frequency, 5);
    // The spline can dip below zero between samples, so a negative peak is reported as 0.
    result.zmax = RoundSignificant(std::max(static_cast<double>(peak), 0.0), 5);
    result.coarseFrequency = coarse.frequency;
    result.coarseValue = coarse.value;
    result.coarseBin = coarse.bin;
    return result;
}

} // namespace kivo
