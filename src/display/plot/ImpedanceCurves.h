#pragma once

#include "CurveColumns.h"
#include "ImpedancePlotInput.h"
#include "ImpedancePlotLayout.h"

#include <array>
#include <memory>
#include <vector>

namespace kivo {

// One drawn column of a curve: its pixel column, the plotted position and value, and the bins
// (with their frequencies) it stands for.
struct CurvePoint {
    double x = 0.0;
    double y = 0.0;
    double value = 0.0;
    double firstFrequency = 0.0;
    double lastFrequency = 0.0;
    std::uint32_t firstBin = 0;
    std::uint32_t endBin = 0;
};

// The records the impedance plot draws, in drawing order: Memory 1 to 20 when used and visible,
// Memories 3 to 20 only while the input is stopped; then the Workbench's real and imaginary
// parts when they are on and it holds data; then the Workbench when used and visible.
struct ImpedanceDrawOrder {
    std::array<int, kImpedanceRecordCount> memories{};
    int memoryCount = 0;
    bool workbenchParts = false;
    bool workbench = false;
};

ImpedanceDrawOrder DrawOrderOf(const ImpedancePlotInput& input);

// The drawn columns of the impedance plot's curves for one layout: per pixel column the root
// mean square of the magnitudes, the mean of the phases and the root mean squares of the real
// and imaginary parts, mapped onto the layout's axes. Records of the same bin width share their
// column partitions. Not thread-safe; one instance per scene being built.
class ImpedanceCurves {
public:
    explicit ImpedanceCurves(const ImpedancePlotLayout& layout);

    void Magnitude(const ImpedanceCurveInput& record, std::vector<CurvePoint>& out);
    // Nothing when the layout draws no phase.
    void Phase(const ImpedanceCurveInput& record, std::vector<CurvePoint>& out);
    // Points closer than 4 pixels to the bottom edge are raised half a pixel, then those below
    // it are drawn on it.
    void RealImaginary(const ImpedanceCurveInput& record, std::vector<CurvePoint>& real,
                       std::vector<CurvePoint>& imaginary);
    // The mean phase over the bins of a magnitude column.
    static double MeanPhase(const ImpedanceCurveInput& record, const CurvePoint& column);

private:
    const ColumnPartition& Partition(const ImpedanceCurveInput& record, double fraction,
                                     double binZeroFrequency);
    enum class Scale { Ohms, Phase, ComplexPart };

    double Y(Scale scale, double value) const;
    void Emit(const ColumnPartition& partition, const std::vector<double>& values, Scale scale,
              std::vector<CurvePoint>& out) const;

    const ImpedancePlotLayout& m_layout;
    int m_left = 0;
    int m_right = 0;
    std::vector<std::unique_ptr<ColumnPartition>> m_partitions;
    std::vector<double> m_values;
    std::vector<double> m_moreValues;
};

} // namespace kivo
