/*
 * Works out the grid lines and labels of the logarithmic frequency axis and the division count of
 * a level axis. The frequency functions filter fixed tables by the limits and place what remains
 * with FrequencyAxis::Pixel; LevelDivisions picks a dB step from the plot's height per dB.
 */
#include "PlotGrid.h"

#include <algorithm>
#include <cmath>

namespace kivo {

std::vector<GridLine> FrequencyGridLines(double fLow, double fHigh, const FrequencyAxis& axis) {
    const auto low = std::llround(fLow);
    const auto high = std::llround(fHigh);
    std::vector<GridLine> lines;
    for (int i = 0; i < kGridSearchLength; ++i) {
        const int f = kGridFrequencies[static_cast<std::size_t>(i)];
        // 0 Hz has no place on a logarithmic axis.
        if (f <= 0 || f < low || f > high) {
            continue;
        }
        const bool major = f == 10 || f == 100 || f == 1000 || f == 10000;
        lines.push_back({static_cast<double>(axis.Pixel(f)), major});
    }
    return lines;
}

std::vector<AxisLabel> FrequencyLabels(double fLow, double fHigh, const FrequencyAxis& axis,
                                       double surfaceWidth) {
    std::vector<AxisLabel> labels;
    if (surfaceWidth <= kFrequencyLabelMinWidth) {
        return labels;
    }
    for (const LabelFrequency& label : kLabelFrequencies) {
        // Unlike the grid, labels are compared with the exact limits, not rounded ones.
        if (label.frequency > 0 && label.frequency >= fLow && label.frequency <= fHigh) {
            labels.push_back({static_cast<double>(axis.Pixel(label.frequency)), label.text});
        }
    }
    return labels;
}

int LevelDivisions(double levelRange, double plotHeight) {
    if (!(levelRange > 0.0)) {
        return 0;
    }
    const double ratio = plotHeight / levelRange;
    double divisor = 20.0;
    // Example: 60 dB over 300 units gives ratio 5, a 5 dB step and 12 divisions; over 120 units,
    // ratio 2, a 20 dB step and 3.
    if (ratio > 4.7) {
        divisor = 5.0;
    } else if (ratio > 2.6) {
        divisor = 10.0;
    }
    return static_cast<int>(
        std::min(std::trunc(levelRange / divisor), static_cast<double>(kMaxLevelDivisions)));
}

} // namespace kivo
