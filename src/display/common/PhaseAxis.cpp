/*
 * Picks the phase scale for a phase mode and ohm division count from a fixed table and writes its
 * labels. For copies the matching row into an axis, turning its fractions of the bottom coordinate
 * into scene units; PhaseLabels steps through the degrees and places each with Y.
 */
#include "PhaseAxis.h"

#include "PlotText.h"

#include <numbers>

namespace kivo {

namespace {

struct PhaseScaleEntry {
    int mode;
    int divisions;
    int firstDivision;
    int lastDivision;
    int stepDegrees;
    double offset; // times h
    double scale;  // times h, per kCircle
};

constexpr PhaseScaleEntry kPhaseScales[] = {
    {1, 6, 0, 2, 180, -5.0 / 6.0, -1.0 / 3.0},   {1, 10, 0, 4, 90, -8.0 / 10.0, -0.4},
    {1, 14, 0, 6, 60, -11.0 / 14.0, -3.0 / 7.0}, {1, 15, 0, 6, 60, -12.0 / 15.0, -0.4},
    {2, 6, 0, 6, 60, -1.0 / 2.0, -1.0},          {2, 10, 1, 9, 45, -1.0 / 2.0, -0.8},
    {2, 14, 1, 13, 30, -1.0 / 2.0, -6.0 / 7.0},  {2, 15, 1, 13, 30, -8.0 / 15.0, -0.8},
};

} // namespace

std::optional<PhaseAxis> PhaseAxis::For(int phaseMode, int divisions, double bottom) {
    for (const PhaseScaleEntry& entry : kPhaseScales) {
        if (entry.mode == phaseMode && entry.divisions == divisions) {
            PhaseAxis axis;
            axis.m_bottom = bottom;
            axis.m_offset = entry.offset * bottom;
            // Example: mode 2, 6 divisions and bottom 600 give offset -300 and about -95.5 per
            // radian, so +180 degrees lies near 1, 0 at 301 and -180 near 601.
            axis.m_scale = entry.scale * bottom / kCircle;
            axis.m_firstDivision = entry.firstDivision;
            axis.m_lastDivision = entry.lastDivision;
            axis.m_stepDegrees = entry.stepDegrees;
            return axis;
        }
    }
    return std::nullopt;
}

std::vector<AxisLabel> PhaseLabels(const PhaseAxis& axis, bool linearOhmScale) {
    std::vector<AxisLabel> labels;
    // Every tabled step divides 180, so the loop ends exactly on -180.
    for (int degrees = 180; degrees >= -180; degrees -= axis.StepDegrees()) {
        const double y = axis.Y(degrees * std::numbers::pi / 180.0);
        if (degrees == 0) {
            labels.push_back({y, linearOhmScale ? "0 deg" : "0"});
        } else {
            labels.push_back({y, PlotPrintf("%d\u00B0", degrees)});
        }
    }
    return labels;
}

} // namespace kivo
