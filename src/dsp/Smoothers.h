#pragma once

#include "state/ImpedanceTransform.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kivo {

// The smoothers of the impedance curves. All work in place on preallocated arrays, with one
// scratch array of kScratchLength doubles, and allocate nothing after construction. One caller
// at a time (the UI thread, or a share of the worker pool working for it).
class Smoothers {
public:
    static constexpr std::size_t kScratchLength = kFftLength;
    // The phase smoothing adds this before squaring so that negative values stay positive.
    static constexpr double kOffset = 200.0;

    Smoothers();

    // Fractional-octave smoothing of v over count bins (at most kScratchLength) with a width of
    // widthOctaves (at most 1.2; 0 or less does nothing), from firstBin upwards: bin j becomes
    // sqrt(mean of (v[k] + 200)^2 for k from floor(j / r) to floor(j r) + 1) - 200, r = 2^(w/2),
    // using the unsmoothed values; the window ends at bin 65536 and at the last bin. Bins 0 and
    // 1 keep their values, bins 2 to firstBin - 1 are written back through the offset. Afterwards
    // the scratch array holds the results plus 200. O(count) by prefix sums in double-double
    // precision, which agree with the direct means to about 1e-15.
    // No window reaches above bandTop, the last bin the measurement covers, when that lies below
    // the window's end: what lies beyond carries no signal. Windows that would reach it narrow
    // symmetrically instead, so that a rising curve is not bent down towards the top; bins from
    // bandTop on keep their values.
    void FractionalOctave(double* v, std::size_t count, double widthOctaves, std::size_t firstBin,
                          std::size_t bandTop = kWindowEnd);

    static constexpr std::size_t kWindowEnd = 65536;

    // Moving average of width m (1 to 1000; 0 or less does nothing): bin i from 1 to count - 1
    // becomes the mean of v[j], j from max(i - m, 3) to min(i + m, count - 1), of unsmoothed
    // values; bin 0 keeps its value.
    void Box(double* v, std::size_t count, int width);

    // Replaces bin i (from firstBin to count - 3) by the mean c of its neighbours at the given
    // distance (the lower one already processed) when its reference value exceeds ratio x c or
    // falls below c / ratio, then sets bins count - 4 and count - 3 to 0. The reference is the
    // bin's own value where it lies above or below both neighbours, else c: isolated spikes go,
    // their neighbours stay. Both sides of the comparison add offset (200 for phases, whose
    // values may be negative; 0 for magnitudes).
    static void RemoveSpikes(double* v, std::size_t count, std::size_t firstBin,
                             std::size_t distance, double ratio, double offset);

    const double* Scratch() const { return m_scratch.data(); }

private:
    // The window bounds of every bin, kept while width and count stay the same.
    void UpdateWindows(double widthOctaves, std::size_t count, std::size_t bandTop);

    std::vector<double> m_scratch;
    std::vector<double> m_prefixHigh;
    std::vector<double> m_prefixLow;
    std::vector<std::uint32_t> m_windowLow;
    std::vector<std::uint32_t> m_windowHigh;
    std::vector<double> m_windowInverseLength;
    double m_windowWidth = 0.0;
    std::size_t m_windowCount = 0;
    std::size_t m_windowTop = 0;
};

} // namespace kivo
