/*
 * Feeds StreamContinuity sequences of blocks with chosen capture times, callback delays and status
 * flags, and checks the first ContinuityFault it reports: its kind and the seconds it measured.
 * Each case gets a fresh monitor from FirstFaultOf, which arms it at 44100 Hz and hands every
 * block over in order. A second test gives blocks with default timing, where only the status flags
 * can raise a fault.
 */
#include "audio/StreamContinuity.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kivo {
namespace {

constexpr int kRate = 44100;
constexpr std::size_t kFrames = 8192;
// One block lasts 8192 / 44100 ≈ 0.1858 s, so in a steady stream each block starts kBlock after
// the one before.
constexpr double kBlock = static_cast<double>(kFrames) / kRate;

// A block as the host delivers it: where its first frame was captured, how long after its last
// frame the callback ran, and the status flags.
struct Block {
    double start;
    // Every block not given its own delay reports 0.01 s; the late case expects 0.39 s, its 0.4 s
    // delay less this.
    double delay = 0.01;
    unsigned status = 0;
};

std::optional<ContinuityFault> FirstFaultOf(const std::vector<Block>& blocks) {
    StreamContinuity continuity;
    continuity.Arm(kRate);
    for (const Block& b : blocks) {
        // The callback time is the capture time plus one block plus the delay, e.g. 0.0 + 0.1858 +
        // 0.01 = 0.1958 s for the first block.
        continuity.OnBlock(kFrames, b.status,
                           BlockTiming{b.start, b.start + kBlock + b.delay, true});
    }
    return continuity.FirstFault();
}

TEST(StreamContinuityTest, EveryBreakOfTheStreamsClockIsNamed) {
    using Kind = ContinuityFault::Kind;
    struct Case {
        const char* what;
        std::vector<Block> blocks;
        std::optional<Kind> kind;
        double seconds;
    };
    const Case cases[] = {
        {"steady blocks", {{0.0}, {kBlock}, {2 * kBlock}, {3 * kBlock}}, std::nullopt, 0.0},
        {"the host's time stamps wander by 8 ms",
         {{0.0}, {kBlock + 0.008}, {2 * kBlock - 0.008}, {3 * kBlock + 0.008}},
         std::nullopt,
         0.0},
        {"a time stamp 15 ms off while the server changes its connections",
         {{0.0}, {kBlock + 0.015}, {2 * kBlock}, {3 * kBlock}},
         std::nullopt,
         0.0},
        {"a callback a little late, the frames kept",
         {{0.0}, {kBlock, 0.05}, {2 * kBlock}},
         std::nullopt,
         0.0},
        {"a pause of 0.1 s lost its frames", {{0.0}, {kBlock}, {2 * kBlock + 0.1}}, Kind::Gap, 0.1},
        {"a block missing", {{0.0}, {2 * kBlock}}, Kind::Gap, kBlock},
        {"a block delivered twice", {{0.0}, {kBlock}, {kBlock}}, Kind::Repeat, kBlock},
        {"a callback later than a block", {{0.0}, {kBlock}, {2 * kBlock, 0.4}}, Kind::Late, 0.39},
        {"an xrun the server reports",
         {{0.0}, {kBlock, 0.01, stream_status::InputOverflow}},
         Kind::ReportedXrun,
         0.0},
        {"the first fault explains the rest",
         {{0.0}, {kBlock + 0.2}, {kBlock + 0.2}},
         Kind::Gap,
         0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ContinuityFault> fault = FirstFaultOf(c.blocks);
        // ASSERT rather than EXPECT, so a missing or unexpected fault ends the case before *c.kind
        // is read.
        ASSERT_EQ(fault.has_value(), c.kind.has_value());
        if (fault) {
            EXPECT_EQ(fault->kind, *c.kind);
            EXPECT_NEAR(fault->seconds, c.seconds, 1e-6);
        }
    }
}

TEST(StreamContinuityTest, AHostWithoutAClockIsJudgedByItsFlagsAlone) {
    StreamContinuity continuity;
    continuity.Arm(kRate);
    for (int i = 0; i < 5; ++i) {
        continuity.OnBlock(kFrames, 0, BlockTiming{});
    }
    EXPECT_FALSE(continuity.FirstFault());
    // Five unflagged blocks with default timing raised nothing, so the ReportedXrun below comes
    // from this flag alone.
    continuity.OnBlock(kFrames, stream_status::OutputUnderflow, BlockTiming{});
    ASSERT_TRUE(continuity.FirstFault());
    EXPECT_EQ(continuity.FirstFault()->kind, ContinuityFault::Kind::ReportedXrun);
}

} // namespace
} // namespace kivo
