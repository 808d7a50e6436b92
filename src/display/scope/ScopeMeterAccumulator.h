#pragma once

#include "ScopeMeterRecord.h"

#include <cstddef>

namespace kivo {

// The running sums of the level meters while the input runs: the sum of squares, the sample
// count and the peak of the samples less the meters' DC offset. UI thread.
class ScopeMeterAccumulator {
public:
    // A reading is stored once this many samples are summed.
    static constexpr std::size_t kSamplesPerReading = 65536;

    // Starting the input: empties the sums, stores the SPL calibration offset in force in the
    // Workbench's record and clears its no-data mark.
    void Start(ScopeMeterRecord& workbench, double splCalibrationOffset);

    // One new block of captured samples (capture units, the scope's channel selection): each
    // less dcOffset is squared and summed, and the largest difference is kept as the peak.
    // Feed every block once, as it arrives, not once per repaint. When at least
    // kSamplesPerReading samples are summed, stores rms = sqrt(sum / count) and the peak, both
    // times inputCalibrationFactor (mV per capture unit), in the Workbench's record, marks it
    // used and visible, empties the sums and returns true. O(count).
    bool AddBlock(const double* samples, std::size_t count, double dcOffset,
                  double inputCalibrationFactor, ScopeMeterRecord& workbench);

    std::size_t Count() const { return m_count; }

private:
    void Empty();

    double m_sumOfSquares = 0.0;
    std::size_t m_count = 0;
    double m_peak = 0.0;
};

} // namespace kivo
