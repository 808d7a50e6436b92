/*
 * Checks ColumnPartition, which groups consecutive frequency bins that land in the same pixel
 * column of a FrequencyAxis. It keeps the groups drawn between a left and a right pixel, plus one
 * group beyond each edge. A brute-force reference checks it over 300 random axes, bin widths and
 * bin counts. Fixed cases check the groups' order, contiguity and edges. The per-column reductions
 * ColumnRms, ColumnMeans and ColumnComplexPartsRms then average magnitude and phase over each
 * group's bins.
 */
#include "display/plot/CurveColumns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace kivo {
namespace {

// The columns by their definition: every bin mapped on its own, runs of one column joined, then
// the drawn ones kept: the run before the first at or right of left, through the first run
// right of right.
std::vector<ColumnSpan> ReferenceSpans(const FrequencyAxis& axis, double binWidth,
                                       double binZeroFrequency, std::size_t lastBin, int left,
                                       int right) {
    std::vector<ColumnSpan> runs;
    for (std::uint32_t k = 0; k <= lastBin; ++k) {
        // Bin 0 is placed at its own frequency, since 0 Hz has no place on a logarithmic axis.
        const int x = axis.Pixel(k == 0 ? binZeroFrequency : k * binWidth);
        if (!runs.empty() && runs.back().x == x) {
            // endBin is one past the run's last bin.
            runs.back().endBin = k + 1;
        } else {
            runs.push_back({x, k, k + 1});
        }
    }
    std::size_t visible = 0;
    // visible ends as the index of the first run at or right of left.
    while (visible < runs.size() && runs[visible].x < left) {
        ++visible;
    }
    std::vector<ColumnSpan> drawn;
    // Every run lies left of the plot, so nothing is drawn.
    if (visible == runs.size()) {
        return drawn;
    }
    // Drawing starts one run before the first visible one, so the line enters from beyond the left
    // edge. It stops after the first run past the right edge.
    for (std::size_t i = visible > 0 ? visible - 1 : 0; i < runs.size(); ++i) {
        drawn.push_back(runs[i]);
        if (i >= visible && runs[i].x > right) {
            break;
        }
    }
    return drawn;
}

TEST(ColumnPartitionTest, AgreesWithMappingEveryBin) {
    // A fixed seed keeps the 300 combinations the same on every run.
    std::mt19937 random(11);
    const double lows[] = {0.1, 1, 5, 20, 1000, 19000};
    const double highs[] = {100, 20000, 96000};
    const int rights[] = {120, 879, 1880};
    const double widths[] = {0.05, 0.336, 0.3662, 3, 100};
    const std::size_t counts[] = {1, 2, 10, 1000, 65536};
    const double zeros[] = {kMagnitudeBinZeroFrequency, kPhaseBinZeroFrequency};
    const auto pick = [&random](const auto& values) {
        return values[random() % std::size(values)];
    };
    int compared = 0;
    while (compared < 300) {
        const double low = pick(lows);
        const double high = pick(highs);
        // Pairs with no frequency range are skipped and not counted.
        if (low >= high) {
            continue;
        }
        const int right = pick(rights);
        const double width = pick(widths);
        const double zero = pick(zeros);
        const std::size_t last = LastDrawnBin(pick(counts), kMagnitudeBinFraction);
        const FrequencyAxis axis = FrequencyAxis::Fit(35, right, low, high);
        ColumnPartition partition;
        partition.Build(axis, width, zero, last, 35, right);
        const std::vector<ColumnSpan> expected = ReferenceSpans(axis, width, zero, last, 35, right);
        ASSERT_EQ(partition.Spans().size(), expected.size())
            << low << "-" << high << " Hz, " << right << " px, " << width << " Hz, " << last;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(partition.Spans()[i].x, expected[i].x) << i;
            ASSERT_EQ(partition.Spans()[i].firstBin, expected[i].firstBin) << i;
            ASSERT_EQ(partition.Spans()[i].endBin, expected[i].endBin) << i;
        }
        ++compared;
    }
}

TEST(ColumnPartitionTest, DenseCurveGivesAColumnPerPixelAndOneBeyondEachEdge) {
    const FrequencyAxis axis = FrequencyAxis::Fit(35, 879, 5, 20000);
    ColumnPartition partition;
    // 44100 / 131072 ≈ 0.3365 Hz bins and 65536 bins, the sampled layout the plot draws.
    partition.Build(axis, 44100.0 / 131072, kMagnitudeBinZeroFrequency,
                    LastDrawnBin(65536, kMagnitudeBinFraction), 35, 879);
    const std::vector<ColumnSpan>& spans = partition.Spans();
    ASSERT_FALSE(spans.empty());
    EXPECT_LT(spans.front().x, 35);
    // The second span is already inside, so exactly one span lies left of the plot.
    EXPECT_GE(spans[1].x, 35);
    // 89 % of the Nyquist frequency lies below 20 kHz, so the curve ends inside the plot.
    EXPECT_LE(spans.back().x, 879);
    EXPECT_EQ(spans.back().endBin, LastDrawnBin(65536, kMagnitudeBinFraction) + 1);
    // One span per pixel from 35 to 879 (845 spans), plus one beyond each edge: 847.
    EXPECT_LE(spans.size(), 879u - 35u + 3u);
    for (std::size_t i = 1; i < spans.size(); ++i) {
        EXPECT_GT(spans[i].x, spans[i - 1].x);
        // Spans are contiguous: each starts at the bin where the previous one ends.
        EXPECT_EQ(spans[i].firstBin, spans[i - 1].endBin);
    }

    // Narrower limits keep one column beyond the right edge too.
    const FrequencyAxis narrow = FrequencyAxis::Fit(35, 879, 100, 1000);
    // Bin 58327 is near 19625 Hz, far past the 1000 Hz right edge, so the curve crosses that edge.
    partition.Build(narrow, 44100.0 / 131072, kMagnitudeBinZeroFrequency, 58327, 35, 879);
    EXPECT_LT(partition.Spans().front().x, 35);
    EXPECT_GT(partition.Spans().back().x, 879);
    // Only the last span lies past the right edge.
    EXPECT_LE(partition.Spans()[partition.Spans().size() - 2].x, 879);
}

TEST(ColumnValuesTest, RootMeanSquareMeanAndComplexPartsOverEachColumn) {
    // Ten pixels a decade with 1 Hz bins: bins 6 and 7 share column 8, bins 9 and 10 column 10.
    const FrequencyAxis axis = FrequencyAxis::Fit(0, 10, 1, 10);
    ColumnPartition partition;
    partition.Build(axis, 1.0, kMagnitudeBinZeroFrequency, LastDrawnBin(12, 0.89), 0, 10);
    std::vector<int> xs;
    for (const ColumnSpan& span : partition.Spans()) {
        xs.push_back(span.x);
    }
    // Columns follow 10 × log10 f: bin 2 gives 3.01 and lands in 3, bin 3 gives 4.77 and lands in
    // 5, bin 6 gives 7.78 and bin 7 gives 8.45, both landing in 8. Bin 0 lands 9 pixels left of
    // the plot.
    EXPECT_EQ(xs, (std::vector<int>{-9, 0, 3, 5, 6, 7, 8, 9, 10}));

    std::vector<double> magnitude(12, 1.0);
    std::vector<double> phase(12, 0.0);
    magnitude[6] = 3;
    magnitude[7] = 4;
    phase[6] = 0.2;
    phase[7] = 0.4;
    std::vector<double> rms;
    std::vector<double> means;
    ColumnRms(partition, magnitude.data(), rms);
    ColumnMeans(partition, phase.data(), means);
    // Index 6 is column 8, holding bins 6 and 7: √((3² + 4²) / 2) = √12.5.
    EXPECT_DOUBLE_EQ(rms[6], std::sqrt(12.5));
    // The mean of 0.2 and 0.4.
    EXPECT_DOUBLE_EQ(means[6], 0.3);
    // Column 7 holds bin 5 alone, at 1.0.
    EXPECT_DOUBLE_EQ(rms[5], 1.0);

    std::vector<double> real;
    std::vector<double> imaginary;
    ColumnComplexPartsRms(partition, magnitude.data(), phase.data(), real, imaginary);
    const auto partRms = [](double a, double b) { return std::sqrt((a * a + b * b) / 2); };
    // Real parts are magnitude × cos phase, combined as the RMS over the column's bins.
    EXPECT_NEAR(real[6], partRms(3 * std::cos(0.2), 4 * std::cos(0.4)), 1e-12);
    EXPECT_NEAR(imaginary[6], partRms(3 * std::sin(0.2), 4 * std::sin(0.4)), 1e-12);
    // Phase 0 gives no imaginary part.
    EXPECT_NEAR(imaginary[5], 0.0, 1e-12);
}

} // namespace
} // namespace kivo
