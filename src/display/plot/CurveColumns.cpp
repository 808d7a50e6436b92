/*
 * Groups the frequency bins of a spectrum into runs that fall on the same pixel column of a
 * frequency axis, then reduces each run to one value: RMS, mean, or RMS of the real and imaginary
 * parts. ColumnPartition::Build must run before the reducers: it stores the axis and bin spacing
 * and fills the spans, each a column x with a half-open bin range [firstBin, endBin), in
 * increasing bin order. The binary searches rely on Pixel not decreasing as the bin rises. The
 * reducers read only the spans and index the value arrays by bin, so each array needs at least the
 * last span's endBin entries.
 */
#include "CurveColumns.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kivo {

namespace {

// Four running sums let the adds of long spans overlap instead of waiting on each other.
template <typename Term>
double SpanSum(std::uint32_t first, std::uint32_t end, Term term) {
    // The adds are grouped differently from a plain loop, so the result can differ from a
    // sequential sum in its last bits.
    double s0 = 0.0;
    double s1 = 0.0;
    double s2 = 0.0;
    double s3 = 0.0;
    std::uint32_t k = first;
    // Testing k + 4 <= end instead of k <= end - 4 keeps a span shorter than four bins from
    // wrapping the unsigned end.
    for (; k + 4 <= end; k += 4) {
        s0 += term(k);
        s1 += term(k + 1);
        s2 += term(k + 2);
        s3 += term(k + 3);
    }
    for (; k < end; ++k) {
        s0 += term(k);
    }
    return (s0 + s1) + (s2 + s3);
}

} // namespace

// fraction scales the bin count and the result is clamped to the last bin: 1000 bins give 500 at
// 0.5 and 999 at 1.0; no bins give 0.
std::size_t LastDrawnBin(std::size_t binCount, double fraction) {
    if (binCount == 0) {
        return 0;
    }
    const auto last = static_cast<std::size_t>(static_cast<double>(binCount) * fraction);
    return std::min(last, binCount - 1);
}

void ColumnPartition::Build(const FrequencyAxis& axis, double binWidth, double binZeroFrequency,
                            std::size_t lastBin, int left, int right) {
    m_axis = axis;
    m_binWidth = binWidth;
    m_binZeroFrequency = binZeroFrequency;
    m_lastBin = lastBin;
    m_spans.clear();
    // A non-positive or NaN bin width, or a last bin with no room for last + 1 in 32 bits, leaves
    // no spans.
    if (!(binWidth > 0.0) || lastBin >= std::numeric_limits<std::uint32_t>::max()) {
        return;
    }
    const auto last = static_cast<std::uint32_t>(lastBin);
    const int zeroX = Pixel(0);
    // When bin 0 already lies at or right of left, the walk starts at bin 0 and no search is
    // needed.
    if (zeroX >= left) {
        Walk(0, last, right);
        return;
    }
    // Otherwise the first bin whose column reaches left is found by binary search over bins 1 to
    // last; last + 1 means none does.
    const std::uint32_t visible = last >= 1 ? FirstBinAtOrRightOf(left, 1, last) : last + 1;
    if (visible > last) {
        return; // the whole curve lies left of the plot
    }
    // One span is kept just left of the plot: bin 0 alone when bin 1 is already visible, or else
    // every bin on the column just before the first visible bin.
    if (visible == 1) {
        m_spans.push_back({zeroX, 0, 1});
    } else {
        const int beforeX = Pixel(visible - 1);
        std::uint32_t first = FirstBinAtOrRightOf(beforeX, 1, visible - 1);
        // The search starts at bin 1, so bin 0 joins that span here when it shares the column.
        if (first == 1 && zeroX == beforeX) {
            first = 0;
        }
        m_spans.push_back({beforeX, first, visible});
    }
    Walk(visible, last, right);
}

std::uint32_t ColumnPartition::FirstBinAtOrRightOf(int x, std::uint32_t low,
                                                   std::uint32_t high) const {
    std::uint32_t lo = low;
    std::uint32_t hi = high + 1;
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (Pixel(mid) >= x) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

std::uint32_t ColumnPartition::EndOfColumn(std::uint32_t first, int x, std::uint32_t last) const {
    // Bins below the frequency at x + 0.5 round into column x; the guess is checked against
    // the rounding itself and a binary search settles the cases it misses.
    double guess = std::ceil(m_axis.Frequency(x + 0.5) / m_binWidth);
    // The guess is held within [first + 1, last + 1] so that each column takes at least one bin
    // and none past last; the negated test also catches NaN.
    if (!(guess < last + 1.0)) {
        guess = last + 1.0;
    }
    guess = std::max(guess, first + 1.0);
    const auto end = static_cast<std::uint32_t>(guess);
    // The guess is accepted only when bin end - 1 is still on column x and end is past last or
    // already right of x; otherwise the binary search finds the first bin past x.
    if ((end > last || Pixel(end) > x) && Pixel(end - 1) == x) {
        return end;
    }
    return FirstBinAtOrRightOf(x + 1, first + 1, last);
}

// Walks columns left to right, each span ending where the next column starts; it stops after
// pushing the first span right of right, so one span beyond the plot is kept.
void ColumnPartition::Walk(std::uint32_t from, std::uint32_t last, int right) {
    std::uint32_t k = from;
    while (k <= last) {
        const int x = Pixel(k);
        std::uint32_t end = k + 1;
        // Bin 0 gets its own span unless bin 1 falls on the same column; then the column's end is
        // searched from bin 1.
        if (k > 0) {
            end = EndOfColumn(k, x, last);
        } else if (last >= 1 && Pixel(1) == x) {
            end = EndOfColumn(1, x, last);
        }
        m_spans.push_back({x, k, end});
        if (x > right) {
            return;
        }
        k = end;
    }
}

// Every span Build makes holds at least one bin, so the divisions below never divide by zero.
void ColumnRms(const ColumnPartition& partition, const double* values, std::vector<double>& out) {
    out.clear();
    for (const ColumnSpan& span : partition.Spans()) {
        const double sum = SpanSum(span.firstBin, span.endBin,
                                   [values](std::uint32_t k) { return values[k] * values[k]; });
        out.push_back(std::sqrt(sum / (span.endBin - span.firstBin)));
    }
}

void ColumnMeans(const ColumnPartition& partition, const double* values, std::vector<double>& out) {
    out.clear();
    for (const ColumnSpan& span : partition.Spans()) {
        const double sum =
            SpanSum(span.firstBin, span.endBin, [values](std::uint32_t k) { return values[k]; });
        out.push_back(sum / (span.endBin - span.firstBin));
    }
}

// Per bin R = |Z| cos(phase) and X^2 = |Z|^2 - R^2, held at zero or above against rounding; each
// column takes the RMS of each part, so only their sizes survive, not their signs.
void ColumnComplexPartsRms(const ColumnPartition& partition, const double* magnitude,
                           const double* phase, std::vector<double>& real,
                           std::vector<double>& imaginary) {
    real.clear();
    imaginary.clear();
    for (const ColumnSpan& span : partition.Spans()) {
        double realSquares = 0.0;
        double imaginarySquares = 0.0;
        for (std::uint32_t k = span.firstBin; k < span.endBin; ++k) {
            // |Z|^2 = R^2 + X^2 spares the sine: one cosine per bin.
            const double r = magnitude[k] * std::cos(phase[k]);
            const double squares = magnitude[k] * magnitude[k];
            realSquares += r * r;
            imaginarySquares += std::max(squares - r * r, 0.0);
        }
        const double count = span.endBin - span.firstBin;
        real.push_back(std::sqrt(realSquares / count));
        imaginary.push_back(std::sqrt(imaginarySquares / count));
    }
}

} // namespace kivo
