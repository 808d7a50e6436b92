#include "ScopeTrigger.h"

#include "ScopeScales.h"

#include <algorithm>

namespace kivo {

namespace {

double StridedMean(const double* x, std::size_t stride, std::size_t count) {
    double sum = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
        sum += x[k * stride];
    }
    return sum / static_cast<double>(count);
}

} // namespace

ScopeTriggerWindow ScopeTriggerWindowOf(double voltsPerDivision, int level) {
    const double t = (level + 4) / 200.0;
    const double low = voltsPerDivision * t;
    return {low, low + voltsPerDivision / 50.0};
}

std::size_t FindScopeTrigger(const double* ring, std::size_t ringLength,
                             const ScopeTriggerSearch& search) {
    const double timeBase = search.msPerDivision;
    const auto reach = static_cast<std::size_t>(ScopeTriggerReach(timeBase));
    if (ring == nullptr || search.span <= 0 || ringLength <= reach) {
        return 0;
    }
    const auto f = static_cast<std::size_t>(ScopeTriggerSpacing(timeBase));
    // Slower time bases smooth over more samples so that noise does not trigger.
    std::size_t currentCount = 1;
    std::size_t nextFrom = 1;
    std::size_t nextCount = 1;
    if (timeBase >= 0.2) {
        currentCount = timeBase <= 2.0 ? 4 : 5;
        nextFrom = 3;
        nextCount = currentCount;
    }
    const ScopeTriggerWindow window = ScopeTriggerWindowOf(search.voltsPerDivision, search.level);
    const std::size_t end = std::min(static_cast<std::size_t>(search.span), ringLength - reach);
    const std::size_t first = search.leftChannel ? 2 : 3;
    double c = StridedMean(ring + first, f, currentCount);
    for (std::size_t i = first; i < end; i += 2) {
        // The current value of the channel's next position: a steep edge steps from below the
        // narrow window to above it between two positions, so that no value lands in it. It
        // passes the level all the same, and a scope that missed it would lose fast or large
        // signals.
        const double following = StridedMean(ring + i + 2, f, currentCount);
        const bool inWindow = c >= window.low && c <= window.high;
        const bool stepsOver = c < window.low && following > window.high;
        if ((inWindow || stepsOver) && StridedMean(ring + i + nextFrom * f, f, nextCount) > c) {
            return i;
        }
        c = following;
    }
    return 0;
}

long ScopeTraceStart(long panOffset, std::size_t trigger) {
    return std::max(2L, panOffset + 2 * static_cast<long>(trigger / 2) + 2);
}

} // namespace kivo
