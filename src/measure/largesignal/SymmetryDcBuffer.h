#pragma once

#include "SymmetryTestPlan.h"

#include <cstddef>
#include <span>

// The generator buffer of one Symmetry sweep: the pristine sweep riding on a DC offset that
// rises and falls with raised-cosine ramps. Pure; any thread (the UI thread builds it while the
// output is stopped).
namespace kivo::symmetry {

struct DcBufferLayout {
    double dcScalePerVolt = 0.01311;              // full-scale units per volt, sign inverted
    std::size_t rampLength = kRampLength;         // R
    std::size_t segmentLength = kDcSegmentLength; // S
};

// The full-scale DC value of an offset: -vout x dcScalePerVolt.
double DcSampleValue(double vout, double dcScalePerVolt);

// Fills out (every sample of it) with D = DcSampleValue(vout):
//   [0, R)          D x (1 - cos(pi i / (R - 1))) / 2, rising from 0 to D
//   [R, R + S)      pristine[i - R] + D
//   [R + S, 2R + S) D x (1 + cos(pi i / (R - 1))) / 2, falling from D to 0
//   later           0
// pristine holds the sweep followed by its filler; samples it lacks count as 0. Regions that
// do not fit into out are cut off. R of 1 gives a step.
void BuildDcOffsetBuffer(std::span<const double> pristine, double vout,
                         const DcBufferLayout& layout, std::span<double> out);

} // namespace kivo::symmetry
