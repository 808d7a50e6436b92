/*
 * Checks PhaseAngle against std::atan2 to within 1e-15, over two million random pairs and a list
 * of edge inputs including signed zeros, infinities, subnormals and NaN.
 */
#include "dsp/PhaseAngle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace kivo {
namespace {

TEST(PhaseAngle, AgreesWithTheLibraryInEveryQuadrantAndScale) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-300, 300);
    double worst = 0.0;
    for (int i = 0; i < 2000000; ++i) {
        // Three pairs in four keep values in (-1, 1). Every fourth pair scales each coordinate by
        // 2 raised to a random power from -300 to 300, so ratios far from 1 and tiny or huge
        // inputs are covered.
        const double y = std::ldexp(mantissa(random), i % 4 == 0 ? exponent(random) : 0);
        const double x = std::ldexp(mantissa(random), i % 4 == 0 ? exponent(random) : 0);
        worst = std::max(worst, std::fabs(PhaseAngle(y, x) - std::atan2(y, x)));
    }
    EXPECT_LT(worst, 1e-15);
}

TEST(PhaseAngle, TableBoundariesAndSpecialValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[][2] = {{1, 1},      {1, -1},      {-1, -1},       {0, 1},  {0, -1},
                               {-0.0, -1},  {1, 0},       {-1, 0},        {0, 0},  {inf, 1},
                               {1, inf},    {-inf, -inf}, {1, 16},        {3, 32}, {31, 32},
                               {1, 1e-310}, {1e-310, 1},  {5e-324, 1e300}};
    for (const auto& c : cases) {
        EXPECT_NEAR(PhaseAngle(c[0], c[1]), std::atan2(c[0], c[1]), 1e-15) << c[0] << ", " << c[1];
        // The sign bit must match too, so results such as -pi for (-0.0, -1) are told apart from
        // +pi.
        EXPECT_EQ(std::signbit(PhaseAngle(c[0], c[1])), std::signbit(std::atan2(c[0], c[1])));
    }
    EXPECT_TRUE(std::isnan(PhaseAngle(std::nan(""), 1.0)));
}

} // namespace
} // namespace kivo
