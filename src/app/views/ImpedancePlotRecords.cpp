/*
 * Connects the document's impedance records to the plot in two directions. One function puts each
 * record's flags, bin arrays and cursor marker into the plot input. The other writes the markers
 * the plot produced back into the records and moves the view's cursor slot. The plot input holds
 * pointers into the document's arrays rather than copies of the bins.
 */
#include "ImpedancePlotRecords.h"

#include "data/CAppDoc.h"
#include "state/AppState.h"
#include "state/ViewState.h"

namespace kivo {

ImpedancePlotInput ImpedancePlotInputFor(const AppState& state, const CAppDoc& document,
                                         PlotSurface surface, double clientWidth,
                                         double clientHeight) {
    ImpedancePlotInput input =
        ImpedancePlotInputFromState(state, surface, clientWidth, clientHeight);
    // The slot index is also the index into input.records, so record n always draws as curve n.
    for (int slot = 0; slot < kImpedanceRecordCount; ++slot) {
        const CDocZ& record = document.Record(slot);
        ImpedanceCurveInput& curve = input.records[static_cast<std::size_t>(slot)];
        curve.used = record.used;
        curve.visible = record.visible;
        // A record never measured holds no bins and draws nothing.
        curve.magnitude = record.magnitude.Allocated() ? record.magnitude.data() : nullptr;
        curve.phase = record.phase.data();
        curve.binCount = record.BinCount();
        curve.binWidth = record.binWidth;
        curve.markerPresent = record.content.markerPresent;
        curve.markerFrequency = record.content.markerFrequency;
        curve.markerMagnitude = record.content.markerMagnitude;
        curve.markerPhase = record.content.markerPhase;
    }
    return input;
}

void ApplyMarkerChanges(const std::vector<MarkerChange>& changes, CAppDoc& document,
                        ViewState& view) {
    // Changes are applied in order, so the last marker placed takes the cursor. For example, if
    // slot 3 and then slot 5 gain a marker, the cursor ends on 5; removing slot 7's marker while
    // the cursor is on 5 leaves it there.
    for (const MarkerChange& change : changes) {
        RecordContent& content = document.Record(change.slot).content;
        content.markerPresent = change.present;
        content.markerFrequency = change.frequency;
        content.markerMagnitude = change.magnitude;
        content.markerPhase = change.phase;
        if (change.present) {
            view.cursorSlot = change.slot;
        } else if (view.cursorSlot == change.slot) {
            view.cursorSlot = ViewState::kNoCursorSlot;
        }
    }
}

} // namespace kivo
