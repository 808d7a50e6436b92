#pragma once

#include "display/plot/ImpedancePlotInput.h"

#include <vector>

namespace kivo {

// A record of constant impedance, as a sweep of 131072 points at 44.1 kHz leaves it.
struct TestRecord {
    static constexpr double kBinWidth = 44100.0 / 131072;

    std::vector<double> magnitude;
    std::vector<double> phase;

    TestRecord(double ohms, double radians, std::size_t bins = 65536)
        : magnitude(bins, ohms)
        , phase(bins, radians) {}

    ImpedanceCurveInput Input(bool visible = true) const {
        ImpedanceCurveInput input;
        input.used = true;
        input.visible = visible;
        input.magnitude = magnitude.data();
        input.phase = phase.data();
        input.binCount = magnitude.size();
        input.binWidth = kBinWidth;
        return input;
    }
};

// A 915 x 600 screen plot: left 46, right 869, top 2, bottom 581; 1 to 1000 ohms logarithmic.
inline ImpedancePlotInput ScreenPlotInput() {
    ImpedancePlotInput input;
    input.clientWidth = 915;
    input.clientHeight = 600;
    return input;
}

} // namespace kivo
