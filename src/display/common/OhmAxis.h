#pragma once

#include "PlotGrid.h"

#include <array>
#include <string>
#include <vector>

namespace kivo {

// Ohm grid values of the logarithmic impedance scale: every step of each decade from 0.01 to
// 10000 ohms. Decade starts (0.01, 0.1, ... 10000) are major.
extern const std::array<double, 55> kOhmGridValues;
// Label values of the logarithmic impedance scale: the 1-2-5 series from 0.01 to 20000 ohms.
extern const std::array<double, 20> kOhmLabelValues;

// The impedance axis: logarithmic between a minimum and a maximum, or linear from 0 to a
// maximum, with the maximum at top and the bottom of the scale at bottom (scene units).
class OhmAxis {
public:
    // ys = (top - bottom) / log10(max / min), y0 = top - ys log10(max). Requires
    // 0 < minOhms < maxOhms.
    static OhmAxis Logarithmic(double top, double bottom, double minOhms, double maxOhms);
    // y = bottom + z (top - bottom) / max. Requires maxOhms > 0.
    static OhmAxis Linear(double top, double bottom, double maxOhms);

    // Position of an impedance; values below the scale (zero, negative, non-numbers, below the
    // logarithmic minimum) are drawn at the bottom edge. Values above the top are limited to ten
    // plot heights above it, which keeps painters' coordinates finite without moving the part
    // of a line that is visible by more than a fraction of a pixel.
    double Y(double ohms) const;
    // The same without the bottom limit: values below the scale lie below the bottom edge.
    double UnclampedY(double ohms) const;

    bool IsLogarithmic() const { return m_logarithmic; }
    double Top() const { return m_top; }
    double Bottom() const { return m_bottom; }
    double MinOhms() const { return m_minOhms; }
    double MaxOhms() const { return m_maxOhms; }

private:
    bool m_logarithmic = false;
    double m_top = 0.0;
    double m_bottom = 0.0;
    double m_minOhms = 0.0;
    double m_maxOhms = 1.0;
    double m_y0 = 0.0;
    double m_ys = 0.0;
};

// Major divisions of the impedance axis by the linear scale maximum: 10, 14, 10, 6 and 15 for
// mantissas 1 and 2, 7, 5, 3 and 1.5 of each decade; 10 for any other maximum.
int ImpedanceDivisions(double maxZLin);

// Horizontal grid lines: on the logarithmic scale at every ohm grid value within its limits;
// on the linear scale five lines per division, those on the divisions major.
std::vector<GridLine> OhmGridLines(const OhmAxis& axis, int divisions);

// Ohm labels: on the logarithmic scale at every label value within its limits
// (LogOhmLabelText); on the linear scale at each division i = 0 .. divisions from the top,
// "%5.0f" of max - i max / divisions, or "%5.1f" when the maximum is below 10.
std::vector<AxisLabel> OhmLabels(const OhmAxis& axis, int divisions);

// "%5.0f" of the value, or "%5.1f" below 1, "%5.2f" below 0.1, "%5.3f" below 0.01, "%5.4f" below
// 0.001, and "%5.0fk" of the value / 1000 from 1000 up.
std::string LogOhmLabelText(double ohms);

} // namespace kivo
