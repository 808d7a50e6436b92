/*
 * Sums squares and the peak across capture blocks until a reading's worth of samples has arrived,
 * then writes rms and peak into the Workbench's record and starts over. Start must be called when
 * the input starts, and AddBlock once per block after that.
 */
#include "ScopeMeterAccumulator.h"

#include <algorithm>
#include <cmath>

namespace kivo {

void ScopeMeterAccumulator::Start(ScopeMeterRecord& workbench, double splCalibrationOffset) {
    Empty();
    workbench.splCalibrationOffset = splCalibrationOffset;
    workbench.noMeterData = false;
}

bool ScopeMeterAccumulator::AddBlock(const double* samples, std::size_t count, double dcOffset,
                                     double inputCalibrationFactor, ScopeMeterRecord& workbench) {
    // A null block leaves the sums untouched, whatever count says.
    if (samples == nullptr) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const double value = samples[i] - dcOffset;
        m_sumOfSquares += value * value;
        // The peak starts at 0, so a block with only negative values leaves it at 0.
        m_peak = std::max(m_peak, value);
    }
    m_count += count;
    // A whole block is always summed: blocks of 40000 give a first reading at 80000 samples, and
    // all of them count.
    if (m_count < kSamplesPerReading) {
        return false;
    }
    workbench.rmsMv =
        std::sqrt(m_sumOfSquares / static_cast<double>(m_count)) * inputCalibrationFactor;
    workbench.peakMv = m_peak * inputCalibrationFactor;
    // Nothing else ever shows the Workbench's record, so a reading makes it shown.
    workbench.used = true;
    workbench.visible = true;
    workbench.noMeterData = false;
    // Emptying after storing makes each reading cover only the samples since the last one.
    Empty();
    return true;
}

void ScopeMeterAccumulator::Empty() {
    m_sumOfSquares = 0.0;
    m_count = 0;
    m_peak = 0.0;
}

} // namespace kivo
