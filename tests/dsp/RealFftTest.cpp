/*
 * Checks RealFft and InverseRealFft on power-of-two sizes through round trips, agreement with a
 * direct DFT, and single-bin inputs. The forward transform works in place in half-complex order:
 * real parts in elements 0 .. n/2, the imaginary part of bin k in element n - k, all scaled by
 * 1/n. The inverse reads that layout back without further scaling.
 */
#include "dsp/RealFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace kivo {
namespace {

std::vector<double> RandomSignal(std::size_t n, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> x(n);
    for (double& v : x) {
        v = uniform(generator);
    }
    return x;
}

class RealFftSizeTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RealFftSizeTest, InverseOfForwardReturnsTheInput) {
    const std::size_t n = GetParam();
    // Seeding with n gives each size its own fixed, repeatable signal.
    const std::vector<double> input = RandomSignal(n, static_cast<unsigned>(n));
    std::vector<double> x = input;
    RealFft(x.data(), n);
    InverseRealFft(x.data(), n);
    // The bound below grows with log2(n): 2e-13 at n = 4 and 1.8e-12 at n = 262144.
    double worst = 0;
    for (std::size_t i = 0; i < n; ++i) {
        worst = std::max(worst, std::fabs(x[i] - input[i]));
    }
    // Rounding grows with log2(n); 1e-13 is a few hundred ulps of unit-sized samples.
    EXPECT_LT(worst, 1e-13 * std::log2(static_cast<double>(n)));
}

INSTANTIATE_TEST_SUITE_P(PowersOfTwo, RealFftSizeTest,
                         ::testing::Values(4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192,
                                           16384, 32768, 65536, 131072, 262144));

// The spectrum by the definition, in the half-complex layout, divided by n.
std::vector<double> DirectDft(const std::vector<double>& x) {
    const std::size_t n = x.size();
    std::vector<double> out(n, 0.0);
    for (std::size_t k = 0; k <= n / 2; ++k) {
        long double re = 0;
        long double im = 0;
        for (std::size_t m = 0; m < n; ++m) {
            // Reducing m x k modulo n keeps each angle within one turn, so cos and sin never see
            // large arguments, and the sums are kept in long double.
            const long double angle = -2.0L * std::numbers::pi_v<long double> *
                                      static_cast<long double>((m * k) % n) /
                                      static_cast<long double>(n);
            re += x[m] * std::cos(angle);
            im += x[m] * std::sin(angle);
        }
        // Elements 0 and n/2 hold real parts only, because their imaginary parts are zero for real
        // input and have no slot in the layout.
        out[k] = static_cast<double>(re / static_cast<long double>(n));
        if (k != 0 && k != n / 2) {
            out[n - k] = static_cast<double>(im / static_cast<long double>(n));
        }
    }
    return out;
}

class RealFftDftTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RealFftDftTest, MatchesTheDirectTransform) {
    const std::size_t n = GetParam();
    const std::vector<double> input = RandomSignal(n, 7);
    std::vector<double> x = input;
    RealFft(x.data(), n);
    const std::vector<double> expected = DirectDft(input);
    for (std::size_t i = 0; i < n; ++i) {
        // The two ways of summing round differently; the bound is the one kept from the time the
        // transform used a 2 pi truncated to 6.283185308.
        EXPECT_NEAR(x[i], expected[i], 2e-10) << "element " << i << " of " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(SmallSizes, RealFftDftTest,
                         ::testing::Values(4, 8, 16, 32, 64, 256, 1024, 2048));

TEST(RealFftTest, AConstantGoesToElementZeroOnly) {
    std::vector<double> x(4096, 2.5);
    RealFft(x.data(), x.size());
    // The sum 4096 x 2.5 divided by n leaves 2.5 in element 0, and every other element must be
    // zero.
    EXPECT_NEAR(x[0], 2.5, 1e-15);
    for (std::size_t i = 1; i < x.size(); ++i) {
        ASSERT_NEAR(x[i], 0.0, 1e-15) << i;
    }
}

TEST(RealFftTest, ACosineAtBinKGivesHalfItsAmplitudeInElementK) {
    const std::size_t n = 8192;
    for (const std::size_t k : {1u, 100u, 2047u, 4095u}) {
        std::vector<double> x(n);
        for (std::size_t m = 0; m < n; ++m) {
            x[m] = 3.0 * std::cos(2 * std::numbers::pi * static_cast<double>(k * m % n) /
                                  static_cast<double>(n));
        }
        RealFft(x.data(), n);
        // A cosine of amplitude 3 splits between bins k and n - k, so with the 1/n scaling element
        // k gets 3 / 2 = 1.5. Its imaginary part, kept in element n - k, is zero because a cosine
        // has no sine component.
        EXPECT_NEAR(x[k], 1.5, 1e-9) << k;
        EXPECT_NEAR(x[n - k], 0.0, 1e-9) << k;
    }
}

TEST(InverseRealFftTest, DcAndNyquistElementsGiveConstantAndAlternatingSignals) {
    const std::size_t n = 1024;
    std::vector<double> dc(n, 0.0);
    // By the synthesis formula, element 0 adds itself to every sample and element n/2 adds itself
    // with sign (-1)^m, without the factor 2 the other bins get.
    dc[0] = 1.75;
    InverseRealFft(dc.data(), n);
    std::vector<double> nyquist(n, 0.0);
    nyquist[n / 2] = 0.5;
    InverseRealFft(nyquist.data(), n);
    for (std::size_t m = 0; m < n; ++m) {
        ASSERT_DOUBLE_EQ(dc[m], 1.75) << m;
        ASSERT_DOUBLE_EQ(nyquist[m], m % 2 == 0 ? 0.5 : -0.5) << m;
    }
}

TEST(InverseRealFftTest, FollowsItsSynthesisFormula) {
    // x[m] = Re0 + ReN/2 (-1)^m + 2 sum (Re_k cos - Im_k sin)
    const std::size_t n = 64;
    const std::vector<double> spectrum = RandomSignal(n, 3);
    std::vector<double> x = spectrum;
    InverseRealFft(x.data(), n);
    for (std::size_t m = 0; m < n; ++m) {
        // Elements 0 and n/2 enter once. Every other bin k enters twice, pairing its real part in
        // element k with its imaginary part in element n - k.
        double expected = spectrum[0] + spectrum[n / 2] * (m % 2 == 0 ? 1.0 : -1.0);
        for (std::size_t k = 1; k < n / 2; ++k) {
            const double angle =
                2 * std::numbers::pi * static_cast<double>(k * m % n) / static_cast<double>(n);
            expected += 2 * (spectrum[k] * std::cos(angle) - spectrum[n - k] * std::sin(angle));
        }
        EXPECT_NEAR(x[m], expected, 1e-8) << m;
    }
}

} // namespace
} // namespace kivo
