#include "ScopeDcEstimate.h"

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

bool WithinUnit(double value) {
    return value >= -1.0 && value <= 1.0;
}

double Averaged(double previous, double mean, int weight) {
    if (!WithinUnit(previous)) {
        previous = 0.0;
    }
    const double next = ((weight - 1) * previous + mean) / weight;
    // Also catches a mean that is not a number.
    if (!WithinUnit(next) || next < 1e-8) {
        return 0.0;
    }
    return next;
}

} // namespace

bool ScopeDcEstimate::Update(const double* ring, std::size_t ringLength, std::size_t samplesWritten,
                             double msPerDivision) {
    long v =
        std::clamp(static_cast<long>(msPerDivision / 0.05 * 2048.0), kMinPositions, kMaxPositions);
    if (static_cast<std::size_t>(v) > samplesWritten) {
        v = static_cast<long>(samplesWritten) - 2;
    }
    // A ring shorter than the span averaged is read only up to its end.
    v = std::min(v, static_cast<long>(ringLength));
    if (ring == nullptr || v < kMinPositions) {
        return false;
    }
    const auto frames = static_cast<std::size_t>(v / 2);
    double left = 0.0;
    double right = 0.0;
    // The first frame counts as 0: the repaint clears it before the mean is taken.
    for (std::size_t k = 1; k < frames; ++k) {
        left += ring[2 * k];
        right += ring[2 * k + 1];
    }
    m_updates = std::min(m_updates + 1, kMaxWeight);
    m_left = Averaged(m_left, left / static_cast<double>(frames), m_updates);
    m_right = Averaged(m_right, right / static_cast<double>(frames), m_updates);
    return true;
}

} // namespace kivo
