#pragma once

#include <algorithm>
#include <cmath>

namespace kivo {

// A linear axis: value v lies at from + (v - low) (to - from) / (high - low), in scene units.
// from and to may run either way (an ordinate runs from the bottom edge up).
class LinearAxis {
public:
    // Requires low < high, both finite.
    static LinearAxis Fit(double from, double to, double low, double high) {
        LinearAxis axis;
        axis.m_from = from;
        axis.m_to = to;
        axis.m_low = low;
        axis.m_scale = (to - from) / (high - low);
        return axis;
    }

    // Position of a value. Positions are limited to ten axis lengths beyond either end, which
    // keeps painters' coordinates finite; a non-number lies at from.
    double Position(double value) const {
        if (!std::isfinite(value)) {
            return std::isnan(value) ? m_from : (value > 0 ? Limit(m_to) : Limit(m_from));
        }
        return Limit(m_from + (value - m_low) * m_scale);
    }

    // Scene units per unit of value, always positive.
    double UnitsPerValue() const { return std::fabs(m_scale); }

private:
    double Limit(double position) const {
        const double reach = 10.0 * std::fabs(m_to - m_from);
        return std::clamp(position, std::min(m_from, m_to) - reach, std::max(m_from, m_to) + reach);
    }

    double m_from = 0.0;
    double m_to = 1.0;
    double m_low = 0.0;
    double m_scale = 1.0;
};

} // namespace kivo
