#include "Smoothers.h"

#include <algorithm>
#include <cmath>

namespace kivo {

Smoothers::Smoothers()
    : m_scratch(kScratchLength, 0.0)
    , m_prefixHigh(kScratchLength + 1, 0.0)
    , m_prefixLow(kScratchLength + 1, 0.0)
    , m_windowLow(kScratchLength, 0)
    , m_windowHigh(kScratchLength, 0)
    , m_windowInverseLength(kScratchLength, 0.0) {}

void Smoothers::FractionalOctave(double* v, std::size_t count, double widthOctaves,
                                 std::size_t firstBin, std::size_t bandTop) {
    if (widthOctaves <= 0 || count == 0) {
        return;
    }
    count = std::min(count, kScratchLength);
    widthOctaves = std::min(widthOctaves, 1.2);
    UpdateWindows(widthOctaves, count, bandTop);
    // Prefix sums of the squares in double-double: the pair (hi, lo) carries the rounding
    // error of every addition, so a window's sum keeps full precision however long the prefix.
    double high = 0.0;
    double low = 0.0;
    m_prefixHigh[0] = high;
    m_prefixLow[0] = low;
    for (std::size_t k = 0; k < count; ++k) {
        const double shifted = v[k] + kOffset;
        m_scratch[k] = shifted;
        const double square = shifted * shifted;
        const double sum = high + square;
        const double added = sum - high;
        low += (high - (sum - added)) + (square - added);
        high = sum;
        m_prefixHigh[k + 1] = high;
        m_prefixLow[k + 1] = low;
    }
    for (std::size_t j = std::max<std::size_t>(firstBin, 2); j < count; ++j) {
        const std::size_t first = m_windowLow[j];
        const std::size_t end = m_windowHigh[j] + 1;
        const double sum =
            (m_prefixHigh[end] - m_prefixHigh[first]) + (m_prefixLow[end] - m_prefixLow[first]);
        const double mean = sum * m_windowInverseLength[j];
        const double smoothed = std::sqrt(std::max(mean, 0.0));
        // Written into the scratch array only after this bin's window no longer needs it: the
        // windows read the prefix sums, not the scratch values.
        m_scratch[j] = smoothed;
        v[j] = smoothed - kOffset;
    }
    for (std::size_t j = 2; j < std::min(firstBin, count); ++j) {
        v[j] = m_scratch[j] - kOffset;
    }
}

void Smoothers::UpdateWindows(double widthOctaves, std::size_t count, std::size_t bandTop) {
    if (widthOctaves == m_windowWidth && count == m_windowCount && bandTop == m_windowTop) {
        return;
    }
    const double r = std::pow(2.0, widthOctaves / 2);
    const std::size_t last = std::min(kWindowEnd, count - 1);
    for (std::size_t j = 0; j < count; ++j) {
        const auto bin = static_cast<double>(j);
        auto low = static_cast<std::size_t>(std::floor(bin / r));
        std::size_t high = static_cast<std::size_t>(std::floor(bin * r)) + 1;
        if (bandTop < last && high > bandTop) {
            // Narrowed to what fits below the top on both sides; nothing at and above it.
            low =
                j < bandTop
                    ? static_cast<std::size_t>(std::floor(bin * bin / static_cast<double>(bandTop)))
                    : j;
            high = j < bandTop ? bandTop : j;
        }
        m_windowLow[j] = static_cast<std::uint32_t>(std::min(low, last));
        m_windowHigh[j] = static_cast<std::uint32_t>(std::min(high, last));
        m_windowInverseLength[j] = 1.0 / static_cast<double>(m_windowHigh[j] - m_windowLow[j] + 1);
    }
    m_windowWidth = widthOctaves;
    m_windowCount = count;
    m_windowTop = bandTop;
}

void Smoothers::Box(double* v, std::size_t count, int width) {
    if (width <= 0 || count < 2) {
        return;
    }
    count = std::min(count, kScratchLength);
    const auto m = static_cast<std::size_t>(std::min(width, 1000));
    std::copy(v, v + count, m_scratch.begin());
    for (std::size_t i = 1; i < count; ++i) {
        // Bins 0 to 2 never feed the average: below a few hertz the curve is not measured.
        const std::size_t start = std::min(std::max<std::size_t>(i > m ? i - m : 0, 3), count - 1);
        const std::size_t end = std::min(i + m, count - 1);
        if (start > end) {
            v[i] = m_scratch[start];
            continue;
        }
        double sum = 0.0;
        for (std::size_t j = start; j <= end; ++j) {
            sum += m_scratch[j];
        }
        v[i] = sum / static_cast<double>(end - start + 1);
    }
}

void Smoothers::RemoveSpikes(double* v, std::size_t count, std::size_t firstBin,
                             std::size_t distance, double ratio, double offset) {
    if (count < 4 || distance == 0) {
        return;
    }
    const double inverseRatio = 1.0 / ratio;
    for (std::size_t i = std::max(firstBin, distance); i + 3 <= count && i + distance < count;
         ++i) {
        const double below = v[i - distance];
        const double above = v[i + distance];
        const double neighbours = (below + above) / 2;
        const double value = v[i];
        const double centre = neighbours + offset;
        const double upper = ratio * centre;
        const double lower = centre * inverseRatio;
        // A bin is judged by its own value only where it stands out above or below both
        // neighbours; otherwise the neighbours' mean stands for it. The bin beside a spike
        // then keeps its value, instead of the spike's weight spreading along the curve.
        // Bitwise operators keep this free of branches, which a noisy curve would mispredict.
        const bool extreme =
            ((value > below) & (value > above)) | ((value < below) & (value < above));
        const bool ownOutside = (value + offset > upper) | (value + offset < lower);
        const bool centreOutside = (centre > upper) | (centre < lower);
        if ((extreme & ownOutside) | (!extreme & centreOutside)) {
            v[i] = neighbours;
        }
    }
    v[count - 4] = 0.0;
    v[count - 3] = 0.0;
}

} // namespace kivo
