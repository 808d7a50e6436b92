#pragma once

#include "display/common/FrequencyAxis.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kivo {

// Bins [firstBin, endBin) of a curve, which fall on pixel column x.
struct ColumnSpan {
    int x = 0;
    std::uint32_t firstBin = 0;
    std::uint32_t endBin = 0;
};

// The impedance plot draws magnitudes up to 89 % of the bins, phases and the real and imaginary
// parts up to 87 %; bin 0 stands at 0.1 Hz, or at 0.001 Hz for the phase.
inline constexpr double kMagnitudeBinFraction = 0.89;
inline constexpr double kPhaseBinFraction = 0.87;
inline constexpr double kMagnitudeBinZeroFrequency = 0.1;
inline constexpr double kPhaseBinZeroFrequency = 0.001;

// The last bin drawn of binCount bins: trunc(binCount x fraction), at most binCount - 1.
std::size_t LastDrawnBin(std::size_t binCount, double fraction);

// How the bins 0 .. lastBin of a curve fall into the pixel columns of a frequency axis: bin k
// stands at k x binWidth Hz (bin 0 at binZeroFrequency) and lies in column axis.Pixel(f);
// consecutive bins of one column form a span. Columns are the device's pixel columns, fixed by
// the axis rather than by the first bin shown, so a bin always joins the same neighbours.
// Only the spans drawn are kept: every column from left to right, with the last column before
// left and the first one after right, so that a clipped line leaves the plot at its true slope.
// Building inverts the axis per column instead of mapping every bin: O(columns x log bins).
class ColumnPartition {
public:
    void Build(const FrequencyAxis& axis, double binWidth, double binZeroFrequency,
               std::size_t lastBin, int left, int right);

    bool Matches(double binWidth, double binZeroFrequency, std::size_t lastBin) const {
        return binWidth == m_binWidth && binZeroFrequency == m_binZeroFrequency &&
               lastBin == m_lastBin;
    }
    const std::vector<ColumnSpan>& Spans() const { return m_spans; }
    double BinFrequency(std::uint32_t bin) const {
        return bin == 0 ? m_binZeroFrequency : bin * m_binWidth;
    }

private:
    int Pixel(std::uint32_t bin) const { return m_axis.Pixel(BinFrequency(bin)); }
    // First bin in [low, high] whose column is at or right of x; high + 1 when none. Bins from 1
    // up map monotonically.
    std::uint32_t FirstBinAtOrRightOf(int x, std::uint32_t low, std::uint32_t high) const;
    // End of the span of column x that starts at bin first (first >= 1).
    std::uint32_t EndOfColumn(std::uint32_t first, int x, std::uint32_t last) const;
    void Walk(std::uint32_t from, std::uint32_t last, int right);

    FrequencyAxis m_axis;
    double m_binWidth = 0.0;
    double m_binZeroFrequency = 0.0;
    std::size_t m_lastBin = 0;
    std::vector<ColumnSpan> m_spans;
};

// Per span of the partition: the root mean square of values over its bins.
void ColumnRms(const ColumnPartition& partition, const double* values, std::vector<double>& out);
// Per span: the mean of values over its bins.
void ColumnMeans(const ColumnPartition& partition, const double* values, std::vector<double>& out);
// Per span: the root mean squares of |magnitude cos(phase)| and |magnitude sin(phase)|.
void ColumnComplexPartsRms(const ColumnPartition& partition, const double* magnitude,
                           const double* phase, std::vector<double>& real,
                           std::vector<double>& imaginary);

} // namespace kivo
