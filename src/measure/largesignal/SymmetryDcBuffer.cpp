/*
 * Builds the generator buffer of one Symmetry sweep: a DC level from the output voltage, reached
 * and left through raised-cosine ramps, with the pristine sweep added on top in between.
 */
#include "SymmetryDcBuffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kivo::symmetry {

double DcSampleValue(double vout, double dcScalePerVolt) {
    return -vout * dcScalePerVolt;
}

void BuildDcOffsetBuffer(std::span<const double> pristine, double vout,
                         const DcBufferLayout& layout, std::span<double> out) {
    const double d = DcSampleValue(vout, layout.dcScalePerVolt);
    const std::size_t r = layout.rampLength;
    const std::size_t s = layout.segmentLength;
    // Guards the cosine against dividing by zero. With R of 0 or 1 the ramp lambda is never
    // called.
    const double rampSteps = r > 1 ? static_cast<double>(r - 1) : 1.0;
    auto ramp = [&](std::size_t i, double sign) {
        // For R = 3, the rising ramp gives 0, D/2, D and the falling ramp gives D, D/2, 0, so both
        // ramps meet D exactly at the segment ends.
        return d * (1.0 + sign * std::cos(std::numbers::pi * static_cast<double>(i) / rampSteps)) /
               2.0;
    };

    // Zeroing first leaves everything after 2R + S at 0. Each loop below also stops at out's end,
    // cutting off any region that does not fit.
    std::fill(out.begin(), out.end(), 0.0);
    const std::size_t size = out.size();
    for (std::size_t i = 0; i < r && i < size; ++i) {
        out[i] = r > 1 ? ramp(i, -1.0) : d;
    }
    for (std::size_t i = 0; i < s && r + i < size; ++i) {
        out[r + i] = (i < pristine.size() ? pristine[i] : 0.0) + d;
    }
    for (std::size_t i = 0; i < r && r + s + i < size; ++i) {
        out[r + s + i] = r > 1 ? ramp(i, 1.0) : 0.0;
    }
}

} // namespace kivo::symmetry
