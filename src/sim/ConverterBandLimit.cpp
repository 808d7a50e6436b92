#include "ConverterBandLimit.h"

#include <cmath>
#include <numbers>

namespace kivo::sim {
namespace {

// Half-amplitude point of the pass band, as a fraction of the Nyquist frequency. The
// Blackman-Harris window's transition is about 4 / kTaps of the sample rate wide, which puts
// the pass band's edge at 0.985 and the stop band's at 0.996 of the Nyquist frequency.
constexpr double kCutoff = 0.9905;

double BlackmanHarris(std::size_t i, std::size_t length) {
    const double x =
        2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(length - 1);
    return 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
}

} // namespace

std::vector<double> ConverterBandLimit::Taps() {
    std::vector<double> taps(kTaps);
    double sum = 0.0;
    for (std::size_t i = 0; i < kTaps; ++i) {
        const double t = static_cast<double>(i) - static_cast<double>(kDelay);
        const double sinc =
            t == 0.0 ? kCutoff : std::sin(std::numbers::pi * kCutoff * t) / (std::numbers::pi * t);
        taps[i] = sinc * BlackmanHarris(i, kTaps);
        sum += taps[i];
    }
    // Unity gain at DC, so that a DC offset and the drive's level stay as they were.
    for (double& tap : taps) {
        tap /= sum;
    }
    return taps;
}

} // namespace kivo::sim
