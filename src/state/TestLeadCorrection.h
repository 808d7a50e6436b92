#pragma once

#include "ImpedanceTransform.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kivo {

// The test-lead correction spectra: magnitude, phase, resistance and reactance of the shorted
// leads per bin, as the test-leads calibration measured them and "TestLeads.cal" keeps them.
struct TestLeadCorrection {
    static constexpr std::size_t kBins = kFftLength;

    std::vector<double> magnitude = std::vector<double>(kBins, 0.0);
    std::vector<double> phase = std::vector<double>(kBins, 0.0);
    std::vector<double> resistance = std::vector<double>(kBins, 0.0);
    std::vector<double> reactance = std::vector<double>(kBins, 0.0);

    void Zero() {
        for (std::vector<double>* spectrum : {&magnitude, &phase, &resistance, &reactance}) {
            std::fill(spectrum->begin(), spectrum->end(), 0.0);
        }
    }
};

} // namespace kivo
