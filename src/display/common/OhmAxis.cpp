/*
 * Places impedances on a logarithmic or linear ohm axis and lists its grid lines and labels.
 * Logarithmic and Linear fill the axis, Y and UnclampedY place values, and OhmGridLines and
 * OhmLabels either walk the fixed value tables on a logarithmic axis or take equal steps on a
 * linear one, both placing through Y. LogOhmLabelText picks a label's decimals by its size.
 */
#include "OhmAxis.h"

#include "PlotText.h"

#include <algorithm>
#include <cmath>

namespace kivo {

const std::array<double, 55> kOhmGridValues = {
    0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.1,  0.2,  0.3,  0.4,  0.5,
    0.6,  0.7,  0.8,  0.9,  1,    2,    3,    4,    5,    6,    7,    8,    9,    10,
    20,   30,   40,   50,   60,   70,   80,   90,   100,  200,  300,  400,  500,  600,
    700,  800,  900,  1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};

const std::array<double, 20> kOhmLabelValues = {0.01, 0.02, 0.05, 0.1,  0.2,   0.5,  1,
                                                2,    5,    10,   20,   50,    100,  200,
                                                500,  1000, 2000, 5000, 10000, 20000};

namespace {

// Table values are compared with limits that were typed or read from files.
constexpr double kTolerance = 1e-9;

// The tolerance is relative, so a maximum read as 9.9999999999 still takes the 10 ohm line.
bool WithinLimits(double value, double low, double high) {
    return value >= low * (1.0 - kTolerance) && value <= high * (1.0 + kTolerance);
}

// True when log10 lies within 1e-9 of a whole number, as for 0.1 or 1000 but not 2000.
bool IsDecadeStart(double value) {
    const double exponent = std::log10(value);
    return std::fabs(exponent - std::round(exponent)) < kTolerance;
}

} // namespace

OhmAxis OhmAxis::Logarithmic(double top, double bottom, double minOhms, double maxOhms) {
    OhmAxis axis;
    axis.m_logarithmic = true;
    axis.m_top = top;
    axis.m_bottom = bottom;
    axis.m_minOhms = minOhms;
    axis.m_maxOhms = maxOhms;
    // Example: top 0, bottom 400 and 1 to 1000 ohms give ys = -400/3 and y0 = 400, so 10 ohms lies
    // at 266.7.
    axis.m_ys = (top - bottom) / std::log10(maxOhms / minOhms);
    axis.m_y0 = top - axis.m_ys * std::log10(maxOhms);
    return axis;
}

OhmAxis OhmAxis::Linear(double top, double bottom, double maxOhms) {
    OhmAxis axis;
    axis.m_top = top;
    axis.m_bottom = bottom;
    axis.m_minOhms = 0.0;
    axis.m_maxOhms = maxOhms;
    axis.m_y0 = bottom;
    axis.m_ys = (top - bottom) / maxOhms;
    return axis;
}

double OhmAxis::UnclampedY(double ohms) const {
    // Larger y is lower here, as Y caps at m_bottom; the ceiling sits ten plot heights above top,
    // e.g. -4000 for top 0 and bottom 400.
    const double ceiling = m_top - 10.0 * (m_bottom - m_top);
    double y = 0.0;
    if (m_logarithmic) {
        // Non-positive values and non-numbers lie below any minimum.
        y = ohms > 0.0 ? m_y0 + m_ys * std::log10(ohms) : m_bottom + 1.0;
    } else {
        // NaN lies one unit below the bottom; +infinity runs up to the ceiling and -infinity below
        // the bottom.
        y = std::isnan(ohms) ? m_bottom + 1.0 : m_y0 + m_ys * ohms;
    }
    return std::max(y, ceiling);
}

double OhmAxis::Y(double ohms) const {
    return std::min(UnclampedY(ohms), m_bottom);
}

int ImpedanceDivisions(double maxZLin) {
    if (!(maxZLin > 0.0)) {
        return 10;
    }
    // The mantissa lies in [1, 10): 150 gives 1.5 and so 15 divisions, 300 gives 3 and 6; the 1e-6
    // match absorbs rounding in the division.
    const double mantissa = maxZLin / std::pow(10.0, std::floor(std::log10(maxZLin)));
    struct Entry {
        double mantissa;
        int divisions;
    };
    constexpr Entry table[] = {{1.0, 10}, {1.5, 15}, {2.0, 10}, {3.0, 6},
                               {5.0, 10}, {7.0, 14}, {10.0, 10}};
    for (const Entry& entry : table) {
        if (std::fabs(mantissa - entry.mantissa) < 1e-6) {
            return entry.divisions;
        }
    }
    return 10;
}

std::vector<GridLine> OhmGridLines(const OhmAxis& axis, int divisions) {
    std::vector<GridLine> lines;
    if (axis.IsLogarithmic()) {
        for (const double value : kOhmGridValues) {
            if (WithinLimits(value, axis.MinOhms(), axis.MaxOhms())) {
                lines.push_back({axis.Y(value), IsDecadeStart(value)});
            }
        }
        return lines;
    }
    // Non-positive divisions count as one. With 6 divisions, 30 steps give 31 lines from bottom to
    // top, and every fifth of them, 7 in all, is major.
    const int steps = 5 * std::max(divisions, 1);
    for (int i = 0; i <= steps; ++i) {
        const double y = axis.Bottom() + (axis.Top() - axis.Bottom()) * i / steps;
        lines.push_back({y, i % 5 == 0});
    }
    return lines;
}

std::vector<AxisLabel> OhmLabels(const OhmAxis& axis, int divisions) {
    std::vector<AxisLabel> labels;
    if (axis.IsLogarithmic()) {
        for (const double value : kOhmLabelValues) {
            if (WithinLimits(value, axis.MinOhms(), axis.MaxOhms())) {
                labels.push_back({axis.Y(value), LogOhmLabelText(value)});
            }
        }
        return labels;
    }
    const int count = std::max(divisions, 1);
    const double max = axis.MaxOhms();
    for (int i = 0; i <= count; ++i) {
        // Labels count down from the top: a maximum of 300 with 6 divisions gives 300, 250, ... 0.
        const double value = max - i * max / count;
        labels.push_back(
            {axis.Y(value), max < 10.0 ? PlotPrintf("%5.1f", value) : PlotPrintf("%5.0f", value)});
    }
    return labels;
}

std::string LogOhmLabelText(double ohms) {
    if (ohms >= 1000.0) {
        return PlotPrintf("%5.0fk", ohms / 1000.0);
    }
    if (ohms < 0.001) {
        return PlotPrintf("%5.4f", ohms);
    }
    if (ohms < 0.01) {
        return PlotPrintf("%5.3f", ohms);
    }
    if (ohms < 0.1) {
        return PlotPrintf("%5.2f", ohms);
    }
    if (ohms < 1.0) {
        return PlotPrintf("%5.1f", ohms);
    }
    return PlotPrintf("%5.0f", ohms);
}

} // namespace kivo
