#include "audio/InputCapture.h"
#include "app/state/AppState.h"

#include <gtest/gtest.h>

#include <vector>

namespace kivo {
namespace {

class InputCaptureTest : public ::testing::Test {
protected:
    InputCaptureTest()
        : capture(state) {
        state.inputRunning = true;
        state.generatorOn = true;
    }

    // Interleaved left/right: left = base + frame, right = -(base + frame) / 2.
    static std::vector<float> Block(std::size_t frames, float base) {
        std::vector<float> block(2 * frames);
        for (std::size_t i = 0; i < frames; ++i) {
            block[2 * i] = base + static_cast<float>(i);
            block[2 * i + 1] = -(base + static_cast<float>(i)) / 2;
        }
        return block;
    }

    AppState state;
    InputCapture capture;
};

TEST_F(InputCaptureTest, AnAcquisitionDropsThreeBlocksAndHolds131072FramesAfterNineteen) {
    state.mode = AnalyzerMode::ImpedanceAnalyzer;
    for (int block = 1; block <= 19; ++block) {
        const std::vector<float> samples = Block(8192, static_cast<float>(block * 10000));
        EXPECT_EQ(capture.ProcessDuplexInput(samples.data(), 8192), block >= 4) << block;
    }
    EXPECT_EQ(state.blockCounter.load(), 19);
    EXPECT_EQ(state.sweepBlockCounter.load(), 19);
    EXPECT_EQ(state.capturePosition.load(), 131072);
    EXPECT_EQ(capture.CaptureA()[0], 40000.0);
    EXPECT_EQ(capture.CaptureB()[1], -40001.0 / 2);
    EXPECT_EQ(capture.CaptureA()[131071], 190000.0 + 8191);
    EXPECT_EQ(state.framesPerBuffer.load(), 8192);
}

TEST_F(InputCaptureTest, OutsideTheImpedanceModesSweepBlocksAreNotCounted) {
    state.mode = AnalyzerMode::Oscilloscope;
    const std::vector<float> samples = Block(1024, 1);
    capture.ProcessDuplexInput(samples.data(), 1024);
    EXPECT_EQ(state.blockCounter.load(), 1);
    EXPECT_EQ(state.sweepBlockCounter.load(), 0);
}

TEST_F(InputCaptureTest, AStreamLeftRunningStopsRecordingAtTheEndOfTheArrays) {
    state.mode = AnalyzerMode::ImpedanceAnalyzer;
    const std::vector<float> samples = Block(8192, 1);
    for (int block = 0; block < 200; ++block) {
        capture.ProcessDuplexInput(samples.data(), 8192);
    }
    EXPECT_EQ(state.capturePosition.load(), static_cast<int>(InputCapture::kCaptureLength));
}

TEST_F(InputCaptureTest, TheScopeDifferenceSelectionStoresTrimmedLeftMinusRight) {
    state.mode = AnalyzerMode::Oscilloscope;
    state.scopeChannel = 4;
    const std::vector<float> samples = Block(256, 2);
    capture.ProcessAnalyzerInput(samples.data(), 256);
    for (std::size_t i = 0; i < 256; ++i) {
        const double left = 2.0 + static_cast<double>(i);
        ASSERT_DOUBLE_EQ(capture.CaptureA()[i], left + left / 2) << i;
    }
    state.nullTrimFactor = 0.5;
    capture.ProcessAnalyzerInput(samples.data(), 256);
    EXPECT_DOUBLE_EQ(capture.CaptureA()[10], 0.5 * 12 + 6);
}

TEST_F(InputCaptureTest, TheAnalyzerShowsNothingWithoutTheGenerator) {
    state.mode = AnalyzerMode::Oscilloscope;
    state.generatorOn = false;
    capture.FillCaptureArrays(7.0);
    const std::vector<float> samples = Block(256, 2);
    capture.ProcessAnalyzerInput(samples.data(), 256);
    EXPECT_EQ(capture.CaptureA()[0], 7.0);
    EXPECT_EQ(capture.RingSamplesWritten(), 0u);
    EXPECT_FALSE(state.newInputData.load());
}

TEST_F(InputCaptureTest, TheRingWrapsAtTheTraceLengthAndIsScaled) {
    state.mode = AnalyzerMode::ImpedanceAnalyzer;
    state.inputScaleEnabled = true;
    state.inputScale = 2.0;
    const std::vector<float> samples = Block(300, 0); // 600 interleaved samples
    for (const double timeBase : {1.0, 2.0}) {
        state.scopeTimePerDivision = timeBase;
        capture.SetTraceLength(1000);
        state.blockCounter = 3;
        state.capturePosition = 0;
        capture.ProcessDuplexInput(samples.data(), 300);
        capture.ProcessDuplexInput(samples.data(), 300);
        // The second block wrapped after 400 samples: its last 200 start the ring again.
        EXPECT_DOUBLE_EQ(capture.ScopeRing()[0], 2.0 * 200);
        // Above 1 ms per division the rest of the old pass is cleared.
        EXPECT_DOUBLE_EQ(capture.ScopeRing()[999], timeBase > 1.0 ? 0.0 : 2.0 * -199.0 / 2);
        EXPECT_DOUBLE_EQ(capture.CaptureA()[299], 2.0 * 299);
    }
}

} // namespace
} // namespace kivo
