#include "ScopePan.h"

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

// The ring lengths the limit is measured against: a procedure's trace, or the short one of an
// input that has not delivered yet.
constexpr long kPanRingLength = 262144;
constexpr long kPanRingLengthBeforeData = 65536;

} // namespace

long ScopePanStep(double msPerDivision) {
    const auto step = static_cast<long>(std::trunc(15.0 * msPerDivision));
    return std::max(2L, step - step % 2);
}

long ScopePanLimit(double msPerDivision, std::size_t samplesCaptured) {
    const long ring = samplesCaptured <= 1 ? kPanRingLengthBeforeData : kPanRingLength;
    return ring - ScopePanStep(msPerDivision);
}

long ScopePanLeft(long panOffset, long traceStart, double msPerDivision) {
    const long back = std::min(ScopePanStep(msPerDivision), traceStart - 2);
    return panOffset - std::max(back, 0L);
}

long ScopePanRight(long panOffset, long traceStart, double msPerDivision,
                   std::size_t samplesCaptured) {
    const long target = std::min(traceStart + ScopePanStep(msPerDivision),
                                 ScopePanLimit(msPerDivision, samplesCaptured));
    return panOffset + std::max(target - traceStart, 0L);
}

} // namespace kivo
