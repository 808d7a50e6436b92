#pragma once

#include "UnitRecord.h"

#include <cstddef>
#include <vector>

namespace kivo::production {

// The number of points a record keeps of its curve: enough to redraw it.
inline constexpr std::size_t kRecordedCurvePoints = 300;

// A curve given per FFT bin (bin k at k x binWidth Hz; magnitude in ohms, phase in radians) at
// count log-spaced frequencies from lowHz to highHz, each linearly interpolated between the two
// bins around it. Frequencies past the last bin are left out. Pure.
std::vector<CurvePoint> ResampleLogSpaced(const double* magnitude, const double* phase,
                                          std::size_t bins, double binWidth, double lowHz,
                                          double highHz, std::size_t count);

// |Z| of a recorded curve at frequencyHz, interpolated on log frequency; NaN outside the curve.
double OhmsAt(const std::vector<CurvePoint>& curve, double frequencyHz);

} // namespace kivo::production
