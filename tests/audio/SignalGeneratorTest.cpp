/*
 * Tests SignalGenerator alone against one AppState, filling blocks as an output callback would.
 * The fixture marks generator and input as running and sets a 44100 Hz output rate; each test sets
 * waveform, levels, frequency and offset, then calls Start, or BuildSweepTable and Arm, before
 * taking blocks through FillOutput. Period, the sweep, white and pink tables and the table
 * position are read back to check timing, spectra and how noise rows are stepped through.
 */
#include "audio/SignalGenerator.h"
#include "dsp/RealFft.h"
#include "state/AppState.h"
#include "state/Levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace kivo {
namespace {

class SignalGeneratorTest : public ::testing::Test {
protected:
    SignalGeneratorTest()
        : generator(state.flags, state.generator, state.stream, 12345) {
        state.flags.generatorOn = true;
        state.flags.inputRunning = true;
        state.stream.outputRate = 44100;
    }

    std::vector<float> Block(std::size_t frames) {
        // Prefilled with 99 so any sample FillOutput leaves unwritten fails the value checks.
        std::vector<float> out(frames, 99.0f);
        generator.FillOutput(out.data(), frames);
        return out;
    }

    // Declared before generator so the parts passed to its constructor already exist.
    AppState state;
    SignalGenerator generator;
};

TEST_F(SignalGeneratorTest, SineStartsAtOneStepOfPhaseAndRunsOnAcrossBlocks) {
    state.generator.waveform = waveform::Sine;
    state.generator.generatorFrequency = 1000.0;
    state.generator.generatorAmplitude = DbuToFullScale(0.0, state.calibration.outputCalibration);
    generator.Start();
    // ω = 2π × 1000 / 44100 ≈ 0.1425 rad per sample; sample k is expected at phase (k + 1)ω, so
    // the first sample is not zero and the phase carries across the 8192, 8192 and 4096 frame
    // blocks.
    const double omega = 2 * std::numbers::pi * 1000.0 / 44100.0;
    std::vector<float> samples;
    for (const std::size_t frames : {8192u, 8192u, 4096u}) {
        const std::vector<float> block = Block(frames);
        samples.insert(samples.end(), block.begin(), block.end());
    }
    for (std::size_t k = 0; k < samples.size(); ++k) {
        ASSERT_NEAR(
            samples[k],
            state.generator.generatorAmplitude * std::sin(static_cast<double>(k + 1) * omega), 1e-6)
            << k;
    }
}

TEST_F(SignalGeneratorTest, SquareAt3000HzOf48kHzHasSixteenSamplePeriod) {
    state.stream.outputRate = 48000;
    state.generator.waveform = waveform::Square;
    state.generator.generatorFrequency = 3000.0;
    state.generator.generatorAmplitude = 0.1;
    state.generator.dcOffset = 0.0;
    generator.Start();
    // 48000 / 3000 = 16 exactly, so the first 8 samples are positive and the next 8 negative, at
    // 0.706 of the amplitude.
    EXPECT_EQ(generator.Period(), 16.0);
    const std::vector<float> out = Block(64);
    for (std::size_t k = 0; k < out.size(); ++k) {
        const float level = static_cast<float>(0.706 * 0.1);
        ASSERT_EQ(out[k], k % 16 < 8 ? level : -level) << k;
    }
}

TEST_F(SignalGeneratorTest, PeriodsOfOtherShapesFollowTheirRounding) {
    state.generator.generatorFrequency = 1000.0; // 44.1 samples
    const std::pair<int, double> expected[] = {{waveform::Square, 44.0},
                                               {waveform::Impulse, 44.0},
                                               {waveform::Triangle, 44.0},
                                               {waveform::Sawtooth, 44.1}};
    // 44100 / 1000 = 44.1 samples: square, impulse and triangle round it to 44, the sawtooth keeps
    // 44.1.
    for (const auto& [shape, period] : expected) {
        state.generator.waveform = shape;
        generator.Start();
        EXPECT_DOUBLE_EQ(generator.Period(), period) << shape;
    }
}

TEST_F(SignalGeneratorTest, AProcedureSweepPlaysOnceThenOnlyTheDcOffset) {
    state.flags.mode = AnalyzerMode::ImpedanceAnalyzer;
    state.generator.waveform = waveform::Sweep;
    state.flags.sweepInProgress = true;
    state.generator.sweepLength = state.stream.impedanceSweepLength;
    state.generator.sweepAmplitude = 0.01;
    state.generator.dcOffset = 0.002;
    generator.BuildSweepTable();
    generator.Arm();
    std::size_t sweepSamples = 0;
    bool onlyDc = true;
    // Blocks 0 to 15 cover the first 131072 samples and must be mostly sweep; from block 18, whose
    // start 147456 is the first at or past 144180, every sample must equal the offset. Blocks 16
    // and 17 are not checked.
    for (int block = 0; block < 40; ++block) {
        const std::vector<float> out = Block(8192);
        for (const float v : out) {
            const bool dc = v == static_cast<float>(0.002);
            if (block * 8192 < 131072) {
                sweepSamples += dc ? 0 : 1;
            } else if (block * 8192 >= 144180) {
                onlyDc = onlyDc && dc;
            }
        }
    }
    EXPECT_GT(sweepSamples, 100000u);
    EXPECT_TRUE(onlyDc);
    EXPECT_TRUE(generator.SweepPlayed());
}

TEST_F(SignalGeneratorTest, ARepeatingSweepStartsAgainAfterATenthOfItsLength) {
    state.flags.mode = AnalyzerMode::Oscilloscope;
    state.generator.waveform = waveform::Sweep;
    state.generator.sweepLength = 8192;
    state.generator.sweepAmplitude = 0.01;
    generator.BuildSweepTable();
    generator.Arm();
    const std::vector<float> first = Block(8192);
    EXPECT_NE(first[4000], 0.0f);
    Block(819); // the gap: 1.1 x 8192 = 9011.2 samples in all
    Block(1);
    // The 819- and 1-frame blocks bring the total to 9012, the first whole sample past 9011.2, so
    // this block must repeat the first exactly.
    const std::vector<float> again = Block(8192);
    EXPECT_EQ(first, again);
    EXPECT_FALSE(generator.SweepPlayed());
}

TEST_F(SignalGeneratorTest, TheSweepSpectrumFallsThreeDecibelsPerOctave) {
    state.flags.mode = AnalyzerMode::ImpedanceAnalyzer;
    state.generator.sweepLength = 131072;
    generator.BuildSweepTable();
    std::vector<double> spectrum(generator.SweepTable(), generator.SweepTable() + 131072);
    RealFft(spectrum.data(), spectrum.size());
    // df ≈ 0.3365 Hz per bin, so bin 30 sits near 10.1 Hz; magnitude in proportion to 1/sqrt(f)
    // means power in proportion to 1/f, 3 dB less per octave.
    const double df = 44100.0 / 131072;
    const double b = 6.04 / std::sqrt(131072.0) * std::sqrt(44100.0 / 96000.0);
    for (const std::size_t bin : {30u, 300u, 3000u, 30000u}) {
        // RealFft undoes InverseRealFft, so the designed spectrum comes back as it was.
        const double re = spectrum[bin];
        // The real part sits at the bin and the imaginary part at its mirror, 131072 - bin.
        const double im = spectrum[131072 - bin];
        const double f = static_cast<double>(bin) * df;
        EXPECT_NEAR(std::hypot(re, im), b * std::sqrt(0.1 / f), 1e-9 * b) << bin;
    }
}

TEST_F(SignalGeneratorTest, TheSweepReachesEachFrequencyAtItsGroupDelay) {
    state.flags.mode = AnalyzerMode::ImpedanceAnalyzer;
    state.generator.sweepLength = 131072;
    generator.BuildSweepTable();
    const double* table = generator.SweepTable();
    const double duration = 131072 / 44100.0;
    // Zero crossings in a short window give the instantaneous frequency there.
    for (const double f : {100.0, 1000.0, 5000.0}) {
        // For 1000 Hz the duration is about 2.972 s and ln 1000 / ln 22049 ≈ 0.691, so tau ≈ 0.594
        // + 1.499 ≈ 2.093 s, about sample 92300.
        const double tau = 0.2 * duration + 0.73 * duration * std::log(f) / std::log(22049.0);
        const auto centre = static_cast<std::size_t>(tau * 44100);
        const std::size_t half = 2000;
        int crossings = 0;
        for (std::size_t i = centre - half; i < centre + half; ++i) {
            crossings += (table[i] < 0) != (table[i + 1] < 0) ? 1 : 0;
        }
        // The 4000-sample window lasts about 90.7 ms; a sine crosses zero twice per cycle, so 1000
        // Hz gives about 181 crossings.
        const double measured = crossings / 2.0 / (2.0 * half / 44100.0);
        EXPECT_NEAR(measured, f, 0.08 * f) << f;
    }
}

TEST_F(SignalGeneratorTest, PinkNoiseIsTheWhiteTableThroughAPinkFilter) {
    generator.PrepareNoise();
    const std::vector<double>& white = generator.WhiteTable();
    const std::vector<double>& pink = generator.PinkTable();
    ASSERT_EQ(white.size(), 5u * 262144u);
    ASSERT_EQ(pink.size(), white.size());
    for (const double w : white) {
        ASSERT_GE(w, -1.0001);
        ASSERT_LE(w, 1.0);
    }
    // Average the power of one row over octave bands: pink falls 3 dB per octave, white not.
    const auto bandPower = [](const std::vector<double>& table, std::size_t from) {
        // Only the first row of 262144 samples is transformed; bins from to 2·from make one
        // octave, and dividing by from gives power per bin.
        std::vector<double> row(table.begin(), table.begin() + 262144);
        RealFft(row.data(), row.size());
        double power = 0;
        for (std::size_t k = from; k < 2 * from; ++k) {
            power += row[k] * row[k] + row[262144 - k] * row[262144 - k];
        }
        return 10 * std::log10(power / static_cast<double>(from));
    };
    // 16384 / 256 = 64 = 2^6, six octaves apart, hence the division by 6.
    const double pinkSlope = (bandPower(pink, 16384) - bandPower(pink, 256)) / 6.0;
    const double whiteSlope = (bandPower(white, 16384) - bandPower(white, 256)) / 6.0;
    EXPECT_NEAR(pinkSlope, -3.0, 0.5);
    EXPECT_NEAR(whiteSlope, 0.0, 0.3);
}

TEST_F(SignalGeneratorTest, NoiseBlocksThatDoNotDivideARowMoveOnToTheNextRow) {
    state.generator.waveform = waveform::WhiteNoise;
    state.generator.generatorAmplitude = 0.5;
    generator.Start();
    std::size_t produced = 0;
    // Blocks of 3000 do not divide 262144; the loop stops after 439 blocks, 1317000 samples, which
    // is 1317000 - 5 × 262144 = 6280 into a row.
    while (produced < 5 * 262144 + 5000) {
        const std::vector<float> out = Block(3000);
        produced += out.size();
    }
    EXPECT_EQ(generator.TablePosition(), produced % 262144);
}

TEST_F(SignalGeneratorTest, WithoutTheInputRunningTheOutputIsSilent) {
    state.flags.inputRunning = false;
    state.generator.waveform = waveform::Sine;
    state.generator.generatorAmplitude = 0.5;
    generator.Start();
    // With the input flag off the output is expected silent even though Start ran.
    for (const float v : Block(512)) {
        ASSERT_EQ(v, 0.0f);
    }
}

TEST_F(SignalGeneratorTest, WhateverTheSettingsSayEverySampleIsFiniteAndWithinFullScale) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double amplitude;
        double dcOffset;
        double frequency;
    };
    const Case cases[] = {{nan, 0.0, 1000.0}, {1e300, 0.0, 1000.0}, {-inf, 0.0, 1000.0},
                          {0.5, 1e9, 1000.0}, {0.5, nan, 1000.0},   {0.5, 0.0, nan},
                          {0.5, 0.0, 0.0},    {0.5, 0.0, -50.0},    {0.5, 0.0, 1e9}};
    const int shapes[] = {waveform::Sine,       waveform::Square,  waveform::Triangle,
                          waveform::Sawtooth,   waveform::Impulse, waveform::PinkNoise,
                          waveform::WhiteNoise, waveform::Sweep,   waveform::SweepOnce};
    state.flags.mode = AnalyzerMode::Oscilloscope;
    for (const Case& c : cases) {
        for (const int shape : shapes) {
            state.generator.waveform = shape;
            state.generator.generatorAmplitude = c.amplitude;
            state.generator.sweepAmplitude = c.amplitude;
            state.generator.dcOffset = c.dcOffset;
            state.generator.generatorFrequency = c.frequency;
            state.generator.sweepLength = 8192;
            // The sweep table is rebuilt inside the loop, after each case's values are set.
            generator.BuildSweepTable();
            generator.Start();
            for (int block = 0; block < 3; ++block) {
                // 9 cases × 9 shapes × 3 blocks of 4096; every sample must be finite and within
                // ±1.
                for (const float v : Block(4096)) {
                    ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1.0f)
                        << v << " from waveform " << shape << ", amplitude " << c.amplitude
                        << ", offset " << c.dcOffset << ", frequency " << c.frequency;
                }
            }
        }
    }
}

} // namespace
} // namespace kivo
