/*
 * Exercises InputCapture without an app: the fixture wires it to the flags, stream counters, scope
 * settings and calibration of one AppState and marks generator and input as running. Duplex input
 * writes straight into the capture arrays and counts blocks, while analyzer input is queued by the
 * callback in a block ring and reaches CaptureA and the scope ring only when DrainLiveBlocks is
 * called. Block builds stereo frames whose values identify the frame, so each check can tell which
 * sample landed where.
 */
#include "audio/InputCapture.h"
#include "state/AppState.h"

#include <gtest/gtest.h>

#include <vector>

namespace kivo {
namespace {

class InputCaptureTest : public ::testing::Test {
protected:
    InputCaptureTest()
        : capture(state.flags, state.stream, state.scope, state.calibration) {
        state.flags.inputRunning = true;
        state.flags.generatorOn = true;
    }

    // Interleaved left/right: left = base + frame, right = -(base + frame) / 2.
    static std::vector<float> Block(std::size_t frames, float base) {
        // Block and frame can both be read back from a stored value.
        std::vector<float> block(2 * frames);
        for (std::size_t i = 0; i < frames; ++i) {
            block[2 * i] = base + static_cast<float>(i);
            block[2 * i + 1] = -(base + static_cast<float>(i)) / 2;
        }
        return block;
    }

    // Declared before capture so it is built before references to its parts are handed to
    // InputCapture.
    AppState state;
    InputCapture capture;
};

TEST_F(InputCaptureTest, AnAcquisitionDropsThreeBlocksAndHolds131072FramesAfterNineteen) {
    state.flags.mode = AnalyzerMode::ImpedanceAnalyzer;
    // Blocks 1 to 3 are dropped and 4 to 19 kept: 16 × 8192 = 131072 frames, so CaptureA[0] is
    // block 4's first left, 40000, and the last slot is block 19's frame 8191.
    for (int block = 1; block <= 19; ++block) {
        const std::vector<float> samples = Block(8192, static_cast<float>(block * 10000));
        EXPECT_EQ(capture.ProcessDuplexInput(samples.data(), 8192), block >= 4) << block;
    }
    EXPECT_EQ(state.stream.blockCounter.load(), 19);
    EXPECT_EQ(state.stream.sweepBlockCounter.load(), 19);
    EXPECT_EQ(state.stream.capturePosition.load(), 131072);
    EXPECT_EQ(capture.CaptureA()[0], 40000.0);
    EXPECT_EQ(capture.CaptureB()[1], -40001.0 / 2);
    EXPECT_EQ(capture.CaptureA()[131071], 190000.0 + 8191);
    // deliveredFrames holds the last block's size, not a total.
    EXPECT_EQ(state.stream.deliveredFrames.load(), 8192);
}

TEST_F(InputCaptureTest, OutsideTheImpedanceModesSweepBlocksAreNotCounted) {
    state.flags.mode = AnalyzerMode::Oscilloscope;
    const std::vector<float> samples = Block(1024, 1);
    capture.ProcessDuplexInput(samples.data(), 1024);
    EXPECT_EQ(state.stream.blockCounter.load(), 1);
    EXPECT_EQ(state.stream.sweepBlockCounter.load(), 0);
}

TEST_F(InputCaptureTest, AStreamLeftRunningStopsRecordingAtTheEndOfTheArrays) {
    state.flags.mode = AnalyzerMode::ImpedanceAnalyzer;
    const std::vector<float> samples = Block(8192, 1);
    // 200 × 8192 frames far exceed the arrays; the position stops at their length.
    for (int block = 0; block < 200; ++block) {
        capture.ProcessDuplexInput(samples.data(), 8192);
    }
    EXPECT_EQ(state.stream.capturePosition.load(), static_cast<int>(InputCapture::kCaptureLength));
}

TEST_F(InputCaptureTest, TheScopeDifferenceSelectionStoresTrimmedLeftMinusRight) {
    state.flags.mode = AnalyzerMode::Oscilloscope;
    state.scope.scopeChannel = 4;
    const std::vector<float> samples = Block(256, 2);
    capture.ProcessAnalyzerInput(samples.data(), 256);
    EXPECT_EQ(capture.CaptureA()[0], 0.0) << "the callback writes nothing the UI thread reads";
    EXPECT_EQ(capture.DrainLiveBlocks(), 1u);
    for (std::size_t i = 0; i < 256; ++i) {
        const double left = 2.0 + static_cast<double>(i);
        ASSERT_DOUBLE_EQ(capture.CaptureA()[i], left + left / 2) << i;
    }
    // With right = -left/2 the default trim gives left - right = 1.5 × left; a trim of 0.5 scales
    // left only, so frame 10 gives 0.5 × 12 - (-6) = 12.
    state.calibration.nullTrimFactor = 0.5;
    capture.ProcessAnalyzerInput(samples.data(), 256);
    capture.DrainLiveBlocks();
    EXPECT_DOUBLE_EQ(capture.CaptureA()[10], 0.5 * 12 + 6);
    EXPECT_EQ(capture.LiveBlockFrames(), 256u);
}

TEST_F(InputCaptureTest, TheAnalyzerShowsNothingWithoutTheGenerator) {
    state.flags.mode = AnalyzerMode::Oscilloscope;
    state.flags.generatorOn = false;
    // Prefilling with 7 shows that nothing was written.
    capture.FillCaptureArrays(7.0);
    const std::vector<float> samples = Block(256, 2);
    capture.ProcessAnalyzerInput(samples.data(), 256);
    EXPECT_EQ(capture.CaptureA()[0], 7.0);
    EXPECT_EQ(capture.RingSamplesWritten(), 0u);
    EXPECT_FALSE(state.stream.newInputData.load());
}

TEST_F(InputCaptureTest, TheRingWrapsAtTheTraceLengthAndIsScaled) {
    state.flags.mode = AnalyzerMode::Oscilloscope;
    state.calibration.inputScaleEnabled = true;
    state.calibration.inputScale = 2.0;
    capture.Arm(CaptureSnapshot{2, 2.0});
    const std::vector<float> samples = Block(300, 0); // 600 interleaved samples
    for (const double timeBase : {1.0, 2.0}) {
        state.scope.scopeTimePerDivision = timeBase;
        // A length of 1000 takes all 600 interleaved samples of the first block and 400 of the
        // second; the last 200 wrap, so slot 0 holds frame 200's left doubled. Both passes expect
        // the same slots, so SetTraceLength must restart writing at slot 0.
        capture.SetTraceLength(1000);
        capture.ProcessAnalyzerInput(samples.data(), 300);
        capture.ProcessAnalyzerInput(samples.data(), 300);
        EXPECT_EQ(capture.DrainLiveBlocks(), 2u);
        // The second block wrapped after 400 samples: its last 200 start the ring again.
        EXPECT_DOUBLE_EQ(capture.ScopeRing()[0], 2.0 * 200);
        // Above 1 ms per division the rest of the old pass is cleared.
        EXPECT_DOUBLE_EQ(capture.ScopeRing()[999], timeBase > 1.0 ? 0.0 : 2.0 * -199.0 / 2);
        EXPECT_DOUBLE_EQ(capture.CaptureA()[299], 2.0 * 299);
    }
    // A block that ends exactly at the ring's end stays whole.
    capture.SetTraceLength(1200);
    capture.ProcessAnalyzerInput(samples.data(), 300);
    capture.ProcessAnalyzerInput(samples.data(), 300);
    EXPECT_EQ(capture.DrainLiveBlocks(), 2u);
    // 1200 is exactly two blocks, so slot 1198 is the second block's last left, frame 299,
    // doubled.
    EXPECT_DOUBLE_EQ(capture.ScopeRing()[1198], 2.0 * 299);
}

TEST_F(InputCaptureTest, AConsumerThatFallsBehindLosesBlocksButNeverBlocksTheCallback) {
    state.flags.mode = AnalyzerMode::Oscilloscope;
    const std::vector<float> samples = Block(512, 1);
    // Nothing drains while kSlots + 3 blocks arrive, so the last three find no free slot and are
    // counted as dropped.
    for (std::size_t i = 0; i < BlockRing::kSlots + 3; ++i) {
        capture.ProcessAnalyzerInput(samples.data(), 512);
    }
    EXPECT_EQ(capture.DroppedBlocks(), 3u);
    EXPECT_EQ(capture.DrainLiveBlocks(), BlockRing::kSlots);
}

TEST_F(InputCaptureTest, ARunOfDigitalSilenceOnTheDriveChannelIsADropout) {
    capture.FillCaptureArrays(0.5);
    EXPECT_FALSE(capture.HasDropout(0, 131072));
    // Slots 50000 to 50062 are 63 zeros; setting 50063 makes a run of 64, which is expected to
    // count as a dropout.
    std::fill(capture.CaptureB() + 50000, capture.CaptureB() + 50000 + 63, 0.0);
    EXPECT_FALSE(capture.HasDropout(0, 131072)) << "a shorter run is not a gap";
    capture.CaptureB()[50063] = 0.0;
    EXPECT_TRUE(capture.HasDropout(0, 131072));
    EXPECT_FALSE(capture.HasDropout(60000, 131072)) << "outside the window it does not count";
}

} // namespace
} // namespace kivo
