/*
 * Turns impedance records into curve points, one per pixel column, for one plot layout, and
 * decides which records are drawn and in what order. Each curve kind asks Partition for a
 * bin-to-column partition, which is cached per distinct bin width, bin-zero frequency and last
 * bin. The record's arrays are then reduced over each span into the scratch vectors m_values or
 * m_moreValues, and Emit maps those values through the layout's axes into the output points. Every
 * call overwrites the scratch vectors, after Emit has already copied their contents out.
 */
#include "ImpedanceCurves.h"

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

bool Drawable(const ImpedanceCurveInput& record) {
    return record.used && record.visible && record.HasData();
}

} // namespace

ImpedanceDrawOrder DrawOrderOf(const ImpedancePlotInput& input) {
    ImpedanceDrawOrder order;
    // Slot 0 is the Workbench. Memories are collected from slot 1 upward, in ascending order, so
    // they are drawn beneath the Workbench.
    for (int memory = 1; memory < kImpedanceRecordCount; ++memory) {
        // The plot repaints with every input block; only the first two memories are kept then.
        if (input.inputRunning && memory > 2) {
            break;
        }
        if (Drawable(input.records[static_cast<std::size_t>(memory)])) {
            order.memories[static_cast<std::size_t>(order.memoryCount++)] = memory;
        }
    }
    const ImpedanceCurveInput& workbench = input.records[0];
    // The real and imaginary parts need only data, not the visible flag, so they can be drawn
    // while the Workbench curve itself is hidden.
    order.workbenchParts = input.realImaginaryShown && workbench.used && workbench.HasData();
    order.workbench = Drawable(workbench);
    return order;
}

// The frame edges are rounded to whole pixel columns once, because every partition is built over
// the same left and right.
ImpedanceCurves::ImpedanceCurves(const ImpedancePlotLayout& layout)
    : m_layout(layout)
    , m_left(static_cast<int>(std::lround(layout.plot.left)))
    , m_right(static_cast<int>(std::lround(layout.plot.right))) {}

const ColumnPartition& ImpedanceCurves::Partition(const ImpedanceCurveInput& record,
                                                  double fraction, double binZeroFrequency) {
    // Magnitudes and phases stop at different fractions of the bins and place bin 0 at different
    // frequencies, so one record may need several partitions. Each new combination adds one cache
    // entry, which lives as long as this object.
    const std::size_t lastBin = LastDrawnBin(record.binCount, fraction);
    for (const auto& partition : m_partitions) {
        if (partition->Matches(record.binWidth, binZeroFrequency, lastBin)) {
            return *partition;
        }
    }
    // A unique_ptr keeps each partition at a fixed address, so references handed out earlier stay
    // valid when the vector grows.
    auto partition = std::make_unique<ColumnPartition>();
    partition->Build(m_layout.frequency, record.binWidth, binZeroFrequency, lastBin, m_left,
                     m_right);
    m_partitions.push_back(std::move(partition));
    return *m_partitions.back();
}

// Ohms and phases go through their axes' Y. Real and imaginary parts use the unclamped ohm
// position, nudged near the bottom. For example, with unit 1 and bottom 500: y 497 lies within 4,
// so it becomes 496.5; y 503 becomes 502.5 and is then held at 500. A position that is not finite
// also falls to the bottom edge.
double ImpedanceCurves::Y(Scale scale, double value) const {
    const double bottom = m_layout.plot.bottom;
    double y = bottom;
    switch (scale) {
    case Scale::Ohms:
        y = m_layout.ohm.Y(value);
        break;
    case Scale::Phase:
        y = m_layout.phase->Y(value);
        break;
    case Scale::ComplexPart:
        y = m_layout.ohm.UnclampedY(value);
        if (std::fabs(bottom - y) < 4.0 * m_layout.unit) {
            y -= 0.5 * m_layout.unit;
        }
        y = std::min(y, bottom);
        break;
    }
    return std::isfinite(y) ? y : bottom;
}

void ImpedanceCurves::Emit(const ColumnPartition& partition, const std::vector<double>& values,
                           Scale scale, std::vector<CurvePoint>& out) const {
    out.clear();
    const std::vector<ColumnSpan>& spans = partition.Spans();
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const ColumnSpan& span = spans[i];
        // The value at index i belongs to span i, because the column reducers fill one value per
        // span in span order. lastFrequency is the frequency of the span's last bin, endBin - 1.
        out.push_back({static_cast<double>(span.x), Y(scale, values[i]), values[i],
                       partition.BinFrequency(span.firstBin),
                       partition.BinFrequency(span.endBin - 1), span.firstBin, span.endBin});
    }
}

void ImpedanceCurves::Magnitude(const ImpedanceCurveInput& record, std::vector<CurvePoint>& out) {
    const ColumnPartition& partition =
        Partition(record, kMagnitudeBinFraction, kMagnitudeBinZeroFrequency);
    ColumnRms(partition, record.magnitude, m_values);
    Emit(partition, m_values, Scale::Ohms, out);
}

void ImpedanceCurves::Phase(const ImpedanceCurveInput& record, std::vector<CurvePoint>& out) {
    out.clear();
    // Without a phase axis, out is left empty, so no phase curve is drawn for the record.
    if (!m_layout.phase) {
        return;
    }
    const ColumnPartition& partition = Partition(record, kPhaseBinFraction, kPhaseBinZeroFrequency);
    ColumnMeans(partition, record.phase, m_moreValues);
    Emit(partition, m_moreValues, Scale::Phase, out);
}

void ImpedanceCurves::RealImaginary(const ImpedanceCurveInput& record,
                                    std::vector<CurvePoint>& real,
                                    std::vector<CurvePoint>& imaginary) {
    const ColumnPartition& partition =
        Partition(record, kPhaseBinFraction, kMagnitudeBinZeroFrequency);
    ColumnComplexPartsRms(partition, record.magnitude, record.phase, m_values, m_moreValues);
    Emit(partition, m_values, Scale::ComplexPart, real);
    Emit(partition, m_moreValues, Scale::ComplexPart, imaginary);
}

// Averages the raw phases of bins [firstBin, endBin) of a column. For example, bins 10 to 12 with
// phases 0.1, 0.2 and 0.3 give 0.2. The column must hold at least one bin.
double ImpedanceCurves::MeanPhase(const ImpedanceCurveInput& record, const CurvePoint& column) {
    double sum = 0.0;
    for (std::uint32_t k = column.firstBin; k < column.endBin; ++k) {
        sum += record.phase[k];
    }
    return sum / (column.endBin - column.firstBin);
}

} // namespace kivo
