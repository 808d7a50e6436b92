/*
 * Checks RoundSignificant against a table of values for two to five digits, and RoundForDisplay's
 * handling of negative, non-finite and small values. The table's expected values fit a quantum of
 * ten to the power (exponent minus digits plus one), with the decimal exponent held between -3 and
 * 3.
 */
#include "state/RoundSignificant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kivo {
namespace {

// One row of the table: the input, the digit count asked for and the exact result.
struct RoundCase {
    double x;
    int digits;
    double expected;
};

// Gives gtest a readable name for a failing row in place of its raw bytes.
void PrintTo(const RoundCase& c, std::ostream* out) {
    *out << c.x << " to " << c.digits << " digits";
}

class RoundSignificantTest : public ::testing::TestWithParam<RoundCase> {};

// Traced: 98765 at 2 digits has exponent 4, held to 3, so the quantum is 100 and the result 98800;
// 0.00056789 has exponent -4, held to -3, quantum 0.0001, result 0.0006.
TEST_P(RoundSignificantTest, RoundsToTheQuantumOfTheLimitedDecade) {
    const RoundCase& c = GetParam();
    EXPECT_DOUBLE_EQ(RoundSignificant(c.x, c.digits), c.expected) << c.x << " to " << c.digits;
}

INSTANTIATE_TEST_SUITE_P(
    Decades, RoundSignificantTest,
    ::testing::Values(
        // Two digits.
        RoundCase{0.5678, 2, 0.57}, RoundCase{5.678, 2, 5.7}, RoundCase{56.78, 2, 57},
        RoundCase{567.8, 2, 570}, RoundCase{5678.9, 2, 5700},
        RoundCase{98765, 2, 98800}, // exponent limited to 3: quantum 100
        RoundCase{0.0056789, 2, 0.0057},
        RoundCase{0.00056789, 2, 0.0006}, // exponent limited to -3: quantum 0.0001
        // Three digits.
        RoundCase{0.12345, 3, 0.123}, RoundCase{1.2367, 3, 1.24}, RoundCase{45.46, 3, 45.5},
        RoundCase{123456, 3, 123460}, RoundCase{0.00012377, 3, 0.00012},
        // Four digits.
        RoundCase{1234.5678, 4, 1235}, RoundCase{12345.678, 4, 12346},
        RoundCase{0.0012377, 4, 0.001238}, RoundCase{0.00012377, 4, 0.000124},
        RoundCase{1000, 4, 1000}, RoundCase{100, 4, 100}, RoundCase{9.99951, 4, 10.0},
        // Five digits.
        RoundCase{1234567.8, 5, 1234600}, RoundCase{12345678, 5, 12345700},
        RoundCase{54.123456, 5, 54.123}, RoundCase{0.0012345678, 5, 0.0012346},
        RoundCase{0.0000123456, 5, 0.0000123}, RoundCase{0.0, 5, 0.0}));

// A negative value, a NaN and an infinity all come back as zero.
TEST(RoundForDisplayTest, NegativeAndNonNumbersShowZero) {
    EXPECT_EQ(RoundForDisplay(-3.2, 4), 0.0);
    EXPECT_EQ(RoundForDisplay(std::nan(""), 4), 0.0);
    EXPECT_EQ(RoundForDisplay(std::numeric_limits<double>::infinity(), 4), 0.0);
}

TEST(RoundForDisplayTest, SmallValuesKeepFourThenThreeDigits) {
    EXPECT_DOUBLE_EQ(RoundForDisplay(54.1234, 3), 54.1);
    EXPECT_DOUBLE_EQ(RoundForDisplay(54.1234, 5), 54.123);
    // Below 0.1 at least four digits, below 0.01 three.
    EXPECT_DOUBLE_EQ(RoundForDisplay(0.0123456, 5), 0.01235);
    // Asked for 5 digits, 0.0012377 keeps only three: 0.00124.
    EXPECT_DOUBLE_EQ(RoundForDisplay(0.0012377, 5), 0.00124);
    // Asked for 3 digits, 0.0456789 still gets four: 0.0457.
    EXPECT_DOUBLE_EQ(RoundForDisplay(0.0456789, 3), 0.0457);
}

} // namespace
} // namespace kivo
