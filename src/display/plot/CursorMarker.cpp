/*
 * Decides which record's cursor marker a click on the impedance plot sets, moves or removes. It
 * lays out the plot, lists the drawn memories in draw order followed by the Workbench (slot 0),
 * and asks ImpedanceCurves for each record's magnitude columns in turn. The first column near the
 * click settles the result; if no column is near, every listed record that carries a marker loses
 * it.
 */
#include "CursorMarker.h"

#include "ImpedanceCurves.h"
#include "ImpedancePlotLayout.h"

namespace kivo {

namespace {

// How far right of the click, and how far above it, a curve still takes the marker.
constexpr double kReachRight = 50.0;
constexpr double kReachLeft = 1.0;
constexpr double kReachAbove = 10.0;

// Near means the click lies from kReachRight left of the column to kReachLeft right of it, and
// below a line kReachAbove above the curve (y grows downwards). With a column at (200, 100), a
// click at (160, 95) is near; one at (160, 89) is not.
bool Near(const MarkerClick& click, const CurvePoint& column) {
    return click.x >= column.x - kReachRight && click.x <= column.x + kReachLeft &&
           click.y > column.y - kReachAbove;
}

} // namespace

MarkerPlacement PlaceCursorMarker(const ImpedancePlotInput& input, const MarkerClick& click) {
    const ImpedancePlotLayout layout = LayoutImpedancePlot(input);
    MarkerPlacement placement;
    std::vector<MarkerChange>& changes = placement.changes;
    // Without plot area no curve is searched and no marker changes.
    if (!layout.HasArea()) {
        return placement;
    }
    const ImpedanceDrawOrder order = DrawOrderOf(input);
    std::vector<int> slots(order.memories.begin(), order.memories.begin() + order.memoryCount);
    if (order.workbench) {
        slots.push_back(0);
    }
    ImpedanceCurves curves(layout);
    std::vector<CurvePoint> columns;
    for (const int slot : slots) {
        const ImpedanceCurveInput& record = input.records[static_cast<std::size_t>(slot)];
        curves.Magnitude(record, columns);
        for (const CurvePoint& column : columns) {
            // Columns outside the plot's horizontal span are skipped even when near, so a click
            // cannot land on an undrawn column.
            if (column.x < layout.plot.left || column.x > layout.plot.right ||
                !Near(click, column)) {
                continue;
            }
            // Frequencies are compared exactly, so clicking the same column twice finds the
            // marker's own frequency.
            const bool sameFrequency =
                record.markerPresent && record.markerFrequency == column.lastFrequency;
            if (!sameFrequency) {
                changes.push_back({slot,
                                   true,
                                   column.lastFrequency,
                                   column.value,
                                   ImpedanceCurves::MeanPhase(record, column),
                                   {column.x, column.y}});
            } else if (!click.ctrlHeld) {
                // A click on the record's own marker removes it; with Ctrl held nothing changes,
                // but curveNear still reports the hit.
                changes.push_back({slot, false, 0.0, 0.0, 0.0, {}});
            }
            placement.curveNear = true;
            return placement;
        }
    }
    // No curve was near the click, so every searched record that carries a marker loses it.
    for (const int slot : slots) {
        if (input.records[static_cast<std::size_t>(slot)].markerPresent) {
            changes.push_back({slot, false, 0.0, 0.0, 0.0, {}});
        }
    }
    return placement;
}

} // namespace kivo
