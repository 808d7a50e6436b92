#pragma once

#include "PlotGrid.h"

#include <optional>
#include <vector>

namespace kivo {

// The phase scale drawn over the impedance axis: -180 to +180 degrees over part of the ohm
// divisions (phase mode 1) or most of the plot height (phase mode 2). With h the plot's bottom
// coordinate, phase p (radians) lies at y = bottom + 1 + offset + p scale, as tabled per mode and
// number of ohm divisions.
class PhaseAxis {
public:
    // The circle constant of the scale, kept as the plot has always used it.
    static constexpr double kCircle = 6.28318;

    // The scale for phase mode 1 or 2 and 6, 10, 14 or 15 ohm divisions; none otherwise (the
    // phase is then neither drawn nor labelled).
    static std::optional<PhaseAxis> For(int phaseMode, int divisions, double bottom);

    double Y(double radians) const { return m_bottom + 1.0 + m_offset + radians * m_scale; }

    // Ohm divisions the scale spans, counted from the top, and its label step in degrees.
    int FirstDivision() const { return m_firstDivision; }
    int LastDivision() const { return m_lastDivision; }
    int StepDegrees() const { return m_stepDegrees; }

private:
    double m_bottom = 0.0;
    double m_offset = 0.0;
    double m_scale = 0.0;
    int m_firstDivision = 0;
    int m_lastDivision = 0;
    int m_stepDegrees = 180;
};

// Text written apart from the "0" label of the phase scale on the logarithmic ohm scale.
inline constexpr const char* kPhaseZeroUnitText = "deg";

// Phase labels from +180 down to -180 degrees in the scale's step, each with a degree sign,
// except 0: "0 deg" on the linear ohm scale, "0" on the logarithmic one (where
// kPhaseZeroUnitText is written separately).
std::vector<AxisLabel> PhaseLabels(const PhaseAxis& axis, bool linearOhmScale);

} // namespace kivo
