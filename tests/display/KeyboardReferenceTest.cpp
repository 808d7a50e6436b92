#include "display/plot/KeyboardReference.h"

#include <gtest/gtest.h>

#include <vector>

namespace kivo {
namespace {

TEST(KeyboardReferenceTest, FirstCyclePositionByLowLimit) {
    struct Case {
        double lowLimit;
        int position;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 1}, Case{5, 1}, Case{10, 4}, Case{20, 4}, Case{50, 6},
                          Case{100, 6}, Case{200, 6}, Case{500, 1}, Case{1000, 1}, Case{2000, 1},
                          Case{5000, 4}, Case{10000, 4}, Case{20000, 4}}) {
        EXPECT_EQ(KeyboardReference::FirstCyclePosition(c.lowLimit), c.position) << c.lowLimit;
    }
}

// On the boundary table A0 (27.5 Hz) is the key from b_11 to b_12, so a real keyboard has a
// black key on boundary i unless it lies between B and C or E and F: i mod 7 of 6 or 2.
TEST(KeyboardReferenceTest, BlackKeysSitWhereAPianoHasThemForTheTabledLimits) {
    using K = KeyboardReference;
    for (const double low :
         {10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0}) {
        const double high = 96000.0;
        const FrequencyAxis axis = FrequencyAxis::Fit(35, 879, low, high);
        std::vector<double> expected;
        for (int i = 1; i + 1 < K::kBoundaryCount; ++i) {
            const bool between = K::Boundary(i - 1) >= low && K::Boundary(i + 1) <= high;
            if (between && i % 7 != 2 && i % 7 != 6) {
                expected.push_back(axis.Pixel(K::Boundary(i)));
            }
        }
        std::vector<double> centres;
        for (const KeyboardKey& key : KeyboardKeys(axis, low, high, 600)) {
            if (key.kind == KeyKind::Black) {
                centres.push_back((key.rect.left + key.rect.right) / 2);
                EXPECT_EQ(key.rect.top, 552);
                EXPECT_EQ(key.rect.bottom, 583);
            }
        }
        ASSERT_EQ(centres.size(), expected.size()) << low;
        for (std::size_t i = 0; i < centres.size(); ++i) {
            EXPECT_NEAR(centres[i], expected[i], 1e-9) << low << " key " << i;
        }
    }
}

TEST(KeyboardReferenceTest, WhiteKeysWithinTheLimitsAndGreyOutsideThePiano) {
    using K = KeyboardReference;
    const FrequencyAxis axis = FrequencyAxis::Fit(35, 879, 5, 20000);
    const std::vector<KeyboardKey> keys = KeyboardKeys(axis, 5, 20000, 600);
    std::vector<KeyboardKey> white;
    for (const KeyboardKey& key : keys) {
        if (key.kind != KeyKind::Black) {
            white.push_back(key);
        }
    }
    // b_0 = 8.8152 Hz up to b_78 = 19.94 kHz, the last boundary below 20 kHz.
    ASSERT_EQ(white.size(), 78u);
    EXPECT_EQ(white.front().rect.left, axis.Pixel(K::kFirstBoundary));
    EXPECT_EQ(white.front().rect.top, 552);
    EXPECT_EQ(white.front().rect.bottom, 599);
    // A0 is key 11 and C8 key 62: the first and last keys of the piano.
    for (std::size_t i = 0; i < white.size(); ++i) {
        const bool piano = i >= 11 && i <= 62;
        EXPECT_EQ(white[i].kind, piano ? KeyKind::White : KeyKind::OutOfRange) << i;
    }
}

} // namespace
} // namespace kivo
