/*
 * Tests the smoothing routines, the impedance phase post-processing, the resonance finder and the
 * natural cubic spline against literal references or hand-built curves with known answers. The
 * fractional-octave smoother is compared with an O(count x window) loop; Box, RemoveSpikes and
 * PostProcess are checked on planted values; ResonanceFinder is checked on sums of Lorentzian
 * peaks and the spline on samples of sin.
 */
#include "dsp/Smoothers.h"
#include "dsp/ImpedanceComputation.h"
#include "dsp/NaturalCubicSpline.h"
#include "dsp/ResonanceFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace kivo {
namespace {

// The fractional-octave smoother by its definition, O(count x window), as the reference.
std::vector<double> LiteralFractionalOctave(std::vector<double> v, double width,
                                            std::size_t firstBin) {
    const std::size_t count = v.size();
    // Each bin j averages from j / r to j x r + 1, with r = 2^(width / 2). For example, width 1.2
    // gives r ≈ 1.516, so bin 100 spans bins 65 .. 152.
    const double r = std::pow(2.0, width / 2);
    const std::vector<double> original = v;
    // Window ends are clamped to min(65536, count - 1), so high never passes the last bin.
    const std::size_t last = std::min<std::size_t>(65536, count - 1);
    // Bins below max(firstBin, 2) keep their values, so bins 0 and 1 are never changed.
    for (std::size_t j = std::max<std::size_t>(firstBin, 2); j < count; ++j) {
        const std::size_t low =
            std::min(static_cast<std::size_t>(std::floor(static_cast<double>(j) / r)), last);
        const std::size_t high =
            std::min(static_cast<std::size_t>(std::floor(static_cast<double>(j) * r)) + 1, last);
        double sum = 0;
        for (std::size_t k = low; k <= high; ++k) {
            // Squares of v + 200 are averaged, the root is taken and 200 is removed, so the RMS
            // works on positive values even where v is negative.
            sum += (original[k] + 200) * (original[k] + 200);
        }
        v[j] = std::sqrt(sum / static_cast<double>(high - low + 1)) - 200;
    }
    return v;
}

std::vector<double> ImpedanceLikeCurve(std::size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::normal_distribution<double> noise(0.0, 0.05);
    std::vector<double> v(count);
    for (std::size_t k = 0; k < count; ++k) {
        const double f = static_cast<double>(k) * 0.336;
        // Builds a Lorentzian peak 50 high at f = 45 on a base of 6, with a slight slope and noise
        // of standard deviation 0.05. f steps by 0.336 per bin, so the peak sits near bin 134.
        v[k] = 6 + 50 / (1 + std::pow((f - 45) / 8, 2)) + 0.002 * f + noise(generator);
    }
    return v;
}

TEST(FractionalOctaveTest, RunningSumsAgreeWithTheDefinition) {
    Smoothers smoothers;
    for (const double width : {0.1, 0.22, 1.2}) {
        for (const std::size_t firstBin : {0u, 16384u}) {
            const std::vector<double> input = ImpedanceLikeCurve(65536, 3);
            std::vector<double> fast = input;
            smoothers.FractionalOctave(fast.data(), fast.size(), width, firstBin);
            const std::vector<double> reference = LiteralFractionalOctave(input, width, firstBin);
            double worst = 0;
            for (std::size_t k = 0; k < fast.size(); ++k) {
                // Errors are relative to reference + 200, the quantity actually averaged, so
                // values near zero do not inflate the ratio.
                worst = std::max(worst,
                                 std::fabs(fast[k] - reference[k]) / std::fabs(reference[k] + 200));
            }
            EXPECT_LT(worst, 1e-9) << width << " from " << firstBin;
        }
    }
}

TEST(FractionalOctaveTest, LeavesBinsZeroAndOneAndSmoothsPhaseThroughTheOffset) {
    Smoothers smoothers;
    std::vector<double> phase(65536);
    for (std::size_t k = 0; k < phase.size(); ++k) {
        phase[k] = (k % 2 == 0 ? 1.0 : -1.0) * 0.5; // alternating, negative half the time
    }
    smoothers.FractionalOctave(phase.data(), phase.size(), 0.22, 0);
    EXPECT_EQ(phase[0], 0.5);
    EXPECT_EQ(phase[1], -0.5);
    // The RMS of (v + 200) over a window minus 200: close to the mean, not to zero crossings.
    EXPECT_NEAR(phase[30000], 0.0, 1e-3);
    // Scratch at the same bin holds a value near 200, the offset level before it is taken away.
    EXPECT_NEAR(smoothers.Scratch()[30000], 200.0, 1e-3);
    // Widths of 0 or less change nothing.
    std::vector<double> untouched = {1, 2, 3, 4, 5};
    smoothers.FractionalOctave(untouched.data(), untouched.size(), 0.0, 0);
    EXPECT_EQ(untouched, (std::vector<double>{1, 2, 3, 4, 5}));
}

TEST(BoxSmootherTest, NeverReadsBinsZeroToTwoNorPastTheEnd) {
    Smoothers smoothers;
    std::vector<double> v(100, 1.0);
    v[0] = 1000;
    v[1] = 1000;
    v[2] = 1000;
    v[99] = 7;
    // The 1000s at bins 1 and 2 reach no other bin, which is why bins 1 and 5 stay at 1. The last
    // bin gets ten ones from bins 89 .. 98 plus the 7, giving 17 / 11.
    smoothers.Box(v.data(), v.size(), 10);
    EXPECT_EQ(v[0], 1000.0);     // bin 0 keeps its value
    EXPECT_DOUBLE_EQ(v[1], 1.0); // from bins 3 .. 11 only
    EXPECT_DOUBLE_EQ(v[5], 1.0);
    // The last bin averages bins 89 .. 99 and nothing beyond.
    EXPECT_DOUBLE_EQ(v[99], (10.0 + 7.0) / 11.0);
}

TEST(SpikeRemovalTest, IsolatedSpikesGiveWayToTheirNeighboursMean) {
    std::vector<double> v(1000, 10.0);
    v[600] = 30.0;
    v[700] = 2.0;
    v[800] = 12.0; // within the ratio
    v[900] = 1e6;  // a glitch that must not spread along the curve
    // From bin 250 on, with ratio 1.33: 30 (three times its neighbours) and 2 (a fifth of them)
    // become 10, 12 (1.2 times) stays, and 1e6 is replaced without changing the bins beside it.
    Smoothers::RemoveSpikes(v.data(), v.size(), 250, 1, 1.33, 0.0);
    for (std::size_t i = 250; i < 996; ++i) {
        ASSERT_EQ(v[i], i == 800 ? 12.0 : 10.0) << i;
    }
    // Bins 996 and 997 are expected to become 0 while 998 keeps 10; bin 999 is not checked.
    EXPECT_EQ(v[996], 0.0);
    EXPECT_EQ(v[997], 0.0);
    EXPECT_EQ(v[998], 10.0);
}

TEST(PhaseOffsetTest, WholeTurnsAreRemovedBeyondThreeHalvesPi) {
    ImpedanceComputation computation;
    ImpedanceSettings settings;
    settings.smoothing = false;
    settings.fftLength = 2; // one bin, so that the mean is exactly its phase
    std::vector<double> magnitude(512, 8.0);
    std::vector<double> phase(512);
    std::vector<double> unused(512);
    const ImpedanceArrays curve{magnitude.data(), phase.data(), unused.data(), unused.data()};
    // The arrays are refilled before each call because PostProcess rewrites the phase in place.
    std::fill(phase.begin(), phase.end(), 4.712388981);
    computation.PostProcess(settings, curve, 1.0);
    // 4.712388981 is kept while 1e-6 more loses one whole turn, which places the bound between the
    // two.
    EXPECT_EQ(phase[0], 4.712388981);
    std::fill(phase.begin(), phase.end(), 4.712388981 + 1e-6);
    computation.PostProcess(settings, curve, 1.0);
    EXPECT_NEAR(phase[0], 4.712388981 + 1e-6 - 2 * std::numbers::pi, 1e-12);
    std::fill(phase.begin(), phase.end(), -11.0);
    computation.PostProcess(settings, curve, 1.0);
    // -11 + 2 pi ≈ -4.717 is still below -4.7124, so a second turn is added: -11 + 4 pi ≈ 1.566.
    EXPECT_NEAR(phase[0], -11.0 + 2 * 2 * std::numbers::pi, 1e-12);
}

// A curve of resonance peaks: each a Lorentzian of the given height above 6 ohm.
std::vector<double> Peaks(std::vector<std::pair<double, double>> peaks, double df) {
    std::vector<double> z(65536);
    for (std::size_t k = 0; k < z.size(); ++k) {
        const double f = static_cast<double>(k) * df;
        z[k] = 6.0;
        for (const auto& [centre, height] : peaks) {
            // Each peak's half-width is 10% of its centre, so peaks at higher frequencies are
            // proportionally wider.
            z[k] += height / (1 + std::pow((f - centre) / (0.1 * centre), 2));
        }
    }
    return z;
}

struct ResonanceCase {
    const char* name;
    std::vector<std::pair<double, double>> peaks;
    double expectedFs;
};

TEST(ResonanceFinderTest, TheStrongestResonanceRelativeToFrequencyWins) {
    const double df = 44100.0 / 131072;
    // df = 44100 / 131072 ≈ 0.3365 per bin. A height of 100 is only 3.3 times 30 and loses to the
    // peak at 20, while 150 is 5 times 30 and wins.
    const ResonanceCase cases[] = {
        {"single", {{45.4, 50}}, 45.4},
        {"low peak beats a high one under four times higher", {{20, 30}, {2000, 100}}, 20},
        {"high peak more than four times higher wins", {{20, 30}, {2000, 150}}, 2000},
        {"a resistor has no resonance", {}, 0},
    };
    for (const ResonanceCase& c : cases) {
        ResonanceFinder finder;
        const std::vector<double> z = Peaks(c.peaks, df);
        const Resonance r = finder.Find(z.data(), z.size(), df);
        // The tolerance is 1% of the expected frequency, so the resistor case must return fs
        // within 1e-9 of 0.
        EXPECT_NEAR(r.fs, c.expectedFs, 0.01 * c.expectedFs + 1e-9) << c.name;
    }
}

TEST(ResonanceFinderTest, OfAdjacentCandidatesTheLargerIsKept) {
    std::vector<double> z(65536, 1.0);
    const double df = 0.5;
    // A flat top two bins wide at 100 Hz, the second bin slightly higher.
    for (std::size_t k = 170; k < 230; ++k) {
        z[k] = 10.0 - 0.01 * std::fabs(static_cast<double>(k) - 200.5);
    }
    // Two spikes sit on the plateau, and only the larger, 21 at bin 201, is kept as the coarse
    // peak; 201 x 0.5 gives 100.5.
    z[200] = 20.0;
    z[201] = 21.0;
    ResonanceFinder finder;
    const Resonance r = finder.Find(z.data(), z.size(), df);
    EXPECT_EQ(r.coarseBin, 201u);
    EXPECT_EQ(r.coarseValue, 21.0);
    EXPECT_NEAR(r.fs, 100.5, 0.3);
}

TEST(NaturalCubicSplineTest, ReproducesCubicsAwayFromTheEndsAndKeepsKnots) {
    std::vector<double> x;
    std::vector<double> y;
    for (int i = 0; i <= 40; ++i) {
        x.push_back(i * 0.25);
        y.push_back(std::sin(i * 0.25));
    }
    NaturalCubicSpline<double> spline;
    // Forty-one knots spaced 0.25 apart cover 0 .. 10.
    spline.Fit(x.data(), y.data(), x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_NEAR(spline.Evaluate(x[i]), y[i], 1e-12);
    }
    // Only the interior 2 .. 8 is compared with sin; the step of 0.173 lands between knots.
    for (double t = 2.0; t < 8.0; t += 0.173) {
        EXPECT_NEAR(spline.Evaluate(t), std::sin(t), 2e-4) << t;
    }
    // Coinciding knots count as 1e-10 apart instead of dividing by zero.
    const float xs[] = {0.0f, 1.0f, 1.0f, 2.0f};
    const float ys[] = {0.0f, 1.0f, 1.0f, 0.0f};
    NaturalCubicSpline<float> degenerate;
    // The two knots at x = 1 would otherwise give an interval of zero width.
    degenerate.Fit(xs, ys, 4);
    EXPECT_TRUE(std::isfinite(degenerate.Evaluate(1.5f)));
}

} // namespace
} // namespace kivo
