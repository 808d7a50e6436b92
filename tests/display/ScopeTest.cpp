/*
 * Unit tests for the oscilloscope display, checked against expected values worked out by hand.
 * They cover the time and volt scales, menu commands, panning, trigger search, DC estimation,
 * level meters and their readouts, the built plot scene, and the status texts. Test signals are
 * built as interleaved stereo rings where even positions hold left samples and odd positions hold
 * right samples. Ring positions, not frames, are the unit of most indices: frame k lives at
 * position 2k, and its right sample at 2k + 1. The scene tests share a fixture that feeds one ring
 * into BuildScopeScene. They inspect the resulting primitives through the All<> query and through
 * the helpers below.
 */
#include "display/common/PlotPalette.h"
#include "display/scope/ScopeCommands.h"
#include "display/scope/ScopeDcEstimate.h"
#include "display/scope/ScopeMeterAccumulator.h"
#include "display/scope/ScopeMeterReadout.h"
#include "display/scope/ScopePan.h"
#include "display/scope/ScopeScales.h"
#include "display/scope/ScopeScene.h"
#include "display/scope/ScopeTrigger.h"
#include "state/ScopeSettings.h"
#include "support/SceneQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace kivo {
namespace {

using test::All;

// Sample rate used by most cases. The expected screen lengths and spans in the tables are worked
// out for 44100 Hz.
constexpr double kRate = 44100.0;
// Millivolts per capture unit, as the tests use it. A capture value of 0.5 gives 0.5 × 1090.2377 =
// 545.119 mV, and 0.01 gives about 10.902 mV.
constexpr double kCalibration = 1090.2377;

// An interleaved ring of frames frames: left(k) and right(k) for frame k.
std::vector<double> Ring(std::size_t frames, const std::function<double(double)>& left,
                         const std::function<double(double)>& right) {
    // Two slots per frame, so an 8192-frame ring has 16384 positions. The rings are always full,
    // since every slot is written below.
    std::vector<double> ring(2 * frames);
    for (std::size_t k = 0; k < frames; ++k) {
        ring[2 * k] = left(static_cast<double>(k));
        ring[2 * k + 1] = right(static_cast<double>(k));
    }
    return ring;
}

// Flat channel for the side under test's other channel. A constant 0 never rises through any
// trigger window above zero.
double Zero(double) {
    return 0.0;
}

// Text of every text primitive in the order they appear in the scene. The expected lists in the
// tests rely on this order.
std::vector<std::string> Texts(const PlotScene& scene) {
    std::vector<std::string> texts;
    for (const TextPrimitive* text : All<TextPrimitive>(scene)) {
        texts.push_back(text->text);
    }
    return texts;
}

// Polyline vertices live in the scene's shared points array; each primitive names its slice by
// first and count. Slices of every polyline drawn with the given pen are joined in primitive
// order, so a trace split into several polylines comes back as one list.
std::vector<PointF> PolylinePoints(const PlotScene& scene, const Pen& pen) {
    std::vector<PointF> points;
    for (const PolylinePrimitive* line : All<PolylinePrimitive>(scene)) {
        if (line->pen == pen) {
            points.insert(points.end(), scene.points.begin() + line->first,
                          scene.points.begin() + line->first + line->count);
        }
    }
    return points;
}

// Each time base command must map to its ms per division. Samples per screen counts interleaved
// positions over ten divisions. The tests also cover the trigger search span and the trigger
// spacing derived from it.
TEST(ScopeScalesTest, TimeBasesGiveTheirScreenTriggerSpanAndSpacing) {
    struct Case {
        int command;
        double ms;
        long screen; // at 44100 Hz
        long span;
        int spacing;
    };
    // Worked example: 0.5 ms × 10 divisions at 44100 Hz is 220.5 frames. The table expects 442
    // positions, which is 221 frames × 2. At 0.05 ms, 22.05 frames gives 44.
    const Case cases[] = {
        {32780, 0.05, 44, 33 * 44, 2},
        {32779, 0.1, 88, 33 * 88, 2},
        {32778, 0.2, 176, 33 * 176, 2},
        {32777, 0.5, 442, 33 * 442, 4},
        {32776, 1, 882, 17 * 882, 4},
        {32781, 2, 1764, 9 * 1764, 4},
        {32782, 5, 4410, 2 * 4410, 6},
        {32783, 10, 8820, 8820, 8},
        {32784, 20, 17640, 17640, 10},
        {32785, 50, 44100, 44100 + 11025, 12},
        {32786, 100, 88200, 88200 + 8820, 14},
        {32787, 200, 176400, 176400 + 8820, 18},
        {33482, 500, 441000, 441000 + 11025, 22},
    };
    // The table size equals kScopeTimeBases, so every time base is checked once.
    ASSERT_EQ(std::size(cases), kScopeTimeBases.size());
    for (const Case& c : cases) {
        const ScopeTimeBase* timeBase = ScopeTimeBaseOfCommand(c.command);
        ASSERT_NE(timeBase, nullptr) << c.command;
        EXPECT_EQ(timeBase->msPerDivision, c.ms);
        const long screen = ScopeSamplesPerScreen(c.ms, kRate);
        EXPECT_EQ(screen, c.screen) << c.ms;
        EXPECT_EQ(ScopeTriggerSpan(screen, c.ms), c.span) << c.ms;
        EXPECT_EQ(ScopeTriggerSpacing(c.ms), c.spacing) << c.ms;
    }
    EXPECT_STREQ(ScopeTimeBaseOfCommand(32780)->menuText, "Time per Division = .05 ms");
    EXPECT_STREQ(ScopeTimeBaseOfCommand(32787)->menuText, "Time per Division = 200 ms");
    EXPECT_STREQ(ScopeTimeBaseOfCommand(33482)->buttonText, "500");
    // 32788 is the first volt division command, so the time base lookup must reject it.
    EXPECT_EQ(ScopeTimeBaseOfCommand(32788), nullptr);
    // 2 ms × 10 at 48000 Hz is 960 frames, which is 1920 positions.
    EXPECT_EQ(ScopeSamplesPerScreen(2, 48000), 1920);
}

// Each volt division command maps to its volts per division. The tests also check the menu and
// button labels.
TEST(ScopeScalesTest, VoltDivisionsFollowTheirCommands) {
    const std::map<int, double> volts = {
        {32788, 0.001}, {32789, 0.002}, {32790, 0.005}, {32791, 0.01}, {32792, 0.02},
        {32793, 0.05},  {32794, 0.1},   {32795, 0.2},   {32796, 0.5},  {32797, 1},
        {32990, 2},     {32991, 5},     {32992, 10}};
    for (const auto& [command, value] : volts) {
        const ScopeVoltDivision* division = ScopeVoltDivisionOfCommand(command);
        ASSERT_NE(division, nullptr) << command;
        EXPECT_EQ(division->voltsPerDivision, value);
    }
    EXPECT_STREQ(ScopeVoltDivisionOfCommand(32788)->menuText, "Volts per Division = .001");
    EXPECT_STREQ(ScopeVoltDivisionOfCommand(32797)->menuText, "Volts per Division = 1");
    EXPECT_STREQ(ScopeVoltDivisionOfCommand(32992)->buttonText, "10");
    // A time base command is not a volt division.
    EXPECT_EQ(ScopeVoltDivisionOfCommand(32780), nullptr);
}

// The trace ring length is the trigger span rounded up to whole 16384-position blocks and capped
// at 1048576. At 500 ms and 44100 Hz the span is 452025, which takes 28 blocks. At 192000 Hz one
// screen alone is 1920000 positions, so the cap applies.
TEST(ScopeScalesTest, TheRingHoldsTheSearchInWholeBlocks) {
    struct Case {
        double ms, rate;
        std::size_t length;
    };
    for (const Case& c :
         {Case{0.05, kRate, 16384}, Case{2, kRate, 16384}, Case{20, kRate, 32768},
          Case{500, kRate, 28 * 16384}, Case{500, 96000, 61 * 16384}, Case{500, 192000, 1048576}}) {
        EXPECT_EQ(ScopeTraceLength(c.ms, c.rate, 16384, 1048576), c.length) << c.ms;
    }
}

// Applying a command changes the settings and reports which follow-up actions the caller must
// take. Afterwards the same command must read as checked.
TEST(ScopeCommandsTest, CommandsSetTheirValueAndCheckIt) {
    struct Case {
        int command;
        AnalyzerMode mode;
        std::function<bool(const ScopeSettings&)> holds;
        bool restart;
        int wait;
        int analyzerInput; // 0 for none
    };
    const AnalyzerMode scope = AnalyzerMode::Oscilloscope;
    const AnalyzerMode impedance = AnalyzerMode::ImpedanceAnalyzer;
    // Only time base commands restart input and repaint, and only the 0.05 ms one asks for a 1000
    // ms wait. In impedance mode 32800 leaves the channel alone and instead selects analyzer input
    // 2.
    const Case cases[] = {
        {32780, scope, [](const ScopeSettings& s) { return s.scopeTimePerDivision == 0.05; }, true,
         1000, 0},
        {33482, scope, [](const ScopeSettings& s) { return s.scopeTimePerDivision == 500; }, true,
         0, 0},
        {32788, scope, [](const ScopeSettings& s) { return s.scopeVoltsPerDivision == 0.001; },
         false, 0, 0},
        {32992, scope, [](const ScopeSettings& s) { return s.scopeVoltsPerDivision == 10; }, false,
         0, 0},
        {32798, scope, [](const ScopeSettings& s) { return s.scopeTriggerLeft; }, false, 0, 0},
        {32799, scope,
         [](const ScopeSettings& s) { return s.scopeChannel == 1 && s.scopeTriggerLeft; }, false, 0,
         0},
        {32800, scope,
         [](const ScopeSettings& s) { return s.scopeChannel == 2 && !s.scopeTriggerLeft; }, false,
         0, 0},
        {32816, scope, [](const ScopeSettings& s) { return s.scopeChannel == 3; }, false, 0, 0},
        {32800, impedance, [](const ScopeSettings& s) { return s.scopeChannel == 5; }, false, 0, 2},
    };
    for (const Case& c : cases) {
        ScopeSettings settings;
        // Channel 5 is not set by any scope command here, so every channel change is visible. In
        // impedance mode, an unchanged 5 shows that the command did not touch the scope channel.
        settings.scopeChannel = 5;
        // Left trigger is set beforehand only for 32800, which must clear it. The other cases must
        // set it or leave it.
        settings.scopeTriggerLeft = c.command == 32800;
        const ScopeCommandEffect effect = ApplyScopeCommand(c.command, c.mode, settings);
        EXPECT_TRUE(effect.handled);
        EXPECT_TRUE(c.holds(settings)) << c.command;
        EXPECT_EQ(effect.restartInput, c.restart) << c.command;
        EXPECT_EQ(effect.repaintMainWindow, c.restart) << c.command;
        EXPECT_EQ(effect.waitAfterRestartMs, c.wait) << c.command;
        EXPECT_EQ(effect.analyzerInput.value_or(0), c.analyzerInput) << c.command;
        // The analyzer input passed in is the one the command reported, so the impedance case is
        // checked against input 2.
        EXPECT_TRUE(ScopeCommandChecked(c.command, c.mode, settings, c.analyzerInput)) << c.command;
    }
    ScopeSettings settings;
    // With default settings, 32805 and 32798 must not both read as checked.
    EXPECT_FALSE(ScopeCommandChecked(32805, AnalyzerMode::Oscilloscope, settings, 1) &&
                 ScopeCommandChecked(32798, AnalyzerMode::Oscilloscope, settings, 1));
    // Applied to default settings, 32815 must leave the scales hidden.
    ApplyScopeCommand(32815, AnalyzerMode::Oscilloscope, settings);
    EXPECT_FALSE(settings.scopeShowScales);
    // An unknown command is reported as not handled.
    EXPECT_FALSE(ApplyScopeCommand(1291, AnalyzerMode::Oscilloscope, settings).handled);
}

// Pan steps grow with the time base, from 2 positions at 0.05 ms to 7500 at 500 ms. Left and right
// pans are clamped so the trace start stays inside the data.
TEST(ScopePanTest, StepsFollowTheTimeBaseAndStopAtTheEnds) {
    for (const auto& [ms, step] :
         std::map<double, long>{{0.05, 2}, {0.5, 6}, {2, 30}, {500, 7500}}) {
        EXPECT_EQ(ScopePanStep(ms), step) << ms;
    }
    // Left: the start never goes before 2.
    EXPECT_EQ(ScopePanLeft(0, 1000, 2), -30);
    EXPECT_EQ(ScopePanLeft(0, 12, 2), -10);
    EXPECT_EQ(ScopePanLeft(-10, 2, 2), -10);
    // Right: at most 262144 - d, or 65536 - d before any data.
    EXPECT_EQ(ScopePanRight(0, 1000, 2, 50000), 30);
    EXPECT_EQ(ScopePanRight(0, 262100, 2, 50000), 262144 - 30 - 262100);
    EXPECT_EQ(ScopePanRight(40, 65500, 2, 1), 40 + 65536 - 30 - 65500);
    EXPECT_EQ(ScopePanRight(40, 300000, 2, 50000), 40);
}

// Signals in frames k: a ramp rising 0.001 per frame through 0 at frame 1000.5, so that the
// trigger window [0.01, 0.02] (0.5 V per division, level 0) is first reached at frame 1011.
double Ramp(double k) {
    return (k - 1000.5) / 1000.0;
}

// The trigger is the first position where the chosen channel, or a running mean of it at slow time
// bases, rises into the level window. A result of 0 means no trigger.
TEST(ScopeTriggerTest, FindsTheFirstRisingPassThroughTheWindow) {
    struct Case {
        const char* name;
        double ms;
        bool left;
        int level;
        std::function<double(double)> signal;
        std::size_t trigger;
    };
    const auto falling = [](double k) { return -Ramp(k); };
    const auto vee = [](double k) { return std::fabs(k - 1000.5) / 500.0 - 0.5; };
    const auto square = [](double k) { return k < 1000 ? -0.5 : 0.5; };
    const auto late = [](double k) { return Ramp(k - 4000); };
    // Ramp is 0.0095 at frame 1010 and 0.0105 at 1011, so the left channel triggers at position
    // 2022 and the right at 2023.
    const Case cases[] = {
        {"single samples", 0.1, true, 0, Ramp, 2 * 1011},
        {"right channel", 0.1, false, 0, Ramp, 2 * 1011 + 1},
        // Means of four samples f = 4 positions apart centre two frames per spacing later.
        {"four-sample means", 2, true, 0, Ramp, 2 * 1008},
        {"five-sample means", 20, true, 0, Ramp, 2 * 1001},
        // Level -100: the window [-0.24, -0.23].
        {"lowest level", 0.1, true, -100, Ramp, 2 * 761},
        {"falling edge", 0.1, true, 0, falling, 0},
        {"falls, then rises", 0.1, true, 0, vee, 2 * 1256},
        // A step over the whole window triggers where it is taken; the four-sample means of
        // frames k .. k + 6 go from 0 at frame 997 to 0.25 at 998.
        {"steps over the window", 0.1, true, 0, square, 2 * 999},
        {"steps up to below the window", 0.1, true, 0,
         [](double k) { return k < 1000 ? -0.5 : 0.005; }, 0},
        {"four-sample means step over it", 2, true, 0, square, 2 * 997},
        {"beyond the search span", 0.1, true, 0, late, 0},
    };
    for (const Case& c : cases) {
        // The signal goes on the channel under test; the other channel stays flat.
        const std::vector<double> ring =
            c.left ? Ring(8192, c.signal, Zero) : Ring(8192, Zero, c.signal);
        // The search span is derived exactly as the scope does it, so each case depends on its
        // time base.
        const long span = ScopeTriggerSpan(ScopeSamplesPerScreen(c.ms, kRate), c.ms);
        const ScopeTriggerSearch search = {c.ms, 0.5, c.level, c.left, span};
        EXPECT_EQ(FindScopeTrigger(ring.data(), ring.size(), search), c.trigger) << c.name;
    }
    // The expected windows agree with low = volts × (0.02 + 0.005 × level) and width 0.02 × volts.
    // At 0.5 V and level -100 that gives -0.24 to -0.23; at 1 V and level 100 it gives 0.52 to
    // 0.54.
    const ScopeTriggerWindow top = ScopeTriggerWindowOf(1.0, 100);
    EXPECT_DOUBLE_EQ(top.low, 0.52);
    EXPECT_DOUBLE_EQ(top.high, 0.54);
}

// The start is the first left (even) position after the trigger, plus the pan, and never below 2.
// A right-channel trigger at 2023 moves on to 2024, and a pan of -5000 is held at 2.
TEST(ScopeTriggerTest, TheTraceStartsOnAFrameAfterTheTrigger) {
    struct Case {
        long pan;
        std::size_t trigger;
        long start;
    };
    for (const Case& c : {Case{0, 2022, 2024}, Case{0, 2023, 2024}, Case{0, 0, 2}, Case{10, 0, 12},
                          Case{-5000, 100, 2}}) {
        EXPECT_EQ(ScopeTraceStart(c.pan, c.trigger), c.start) << c.pan << " " << c.trigger;
    }
}

// The DC estimate is the mean of each channel over the first positions of the ring, averaged
// across updates. A negative mean is stored as 0.
TEST(ScopeDcTest, AveragesTheMeanOfTheFirstFramesAndKeepsOnlyPositiveOffsets) {
    // At 2 ms per division the mean runs over 81920 positions: 40960 frames, 64 whole periods.
    const auto sine = [](double k) { return 0.3 * std::sin(2 * std::numbers::pi * k / 640); };
    // The left channel is offset by +0.01 and the right by -0.01. Whole sine periods cancel in the
    // mean, so only the offsets remain.
    const std::vector<double> ring = Ring(
        65536, [&](double k) { return 0.01 + sine(k); }, [&](double k) { return -0.01 + sine(k); });
    ScopeDcEstimate dc;
    // 1000000 is the count written and 2 is the ms per division. Together they make the
    // 81920-position mean available.
    ASSERT_TRUE(dc.Update(ring.data(), ring.size(), 1000000, 2));
    // The first frame counts as 0.
    EXPECT_NEAR(dc.Left(), 0.01 * 40959 / 40960, 1e-12);
    EXPECT_EQ(dc.Right(), 0.0);

    const std::vector<double> higher = Ring(
        65536, [](double) { return 0.03; }, Zero);
    ASSERT_TRUE(dc.Update(higher.data(), higher.size(), 1000000, 2));
    // The second update is averaged with the first, not substituted for it, and the count goes to
    // 2.
    EXPECT_NEAR(dc.Left(), (0.01 * 40959 + 0.03 * 40959) / 40960 / 2, 1e-12);
    EXPECT_EQ(dc.Updates(), 2);

    // Too little written: nothing changes.
    EXPECT_FALSE(dc.Update(higher.data(), higher.size(), 4097, 2));
    EXPECT_EQ(dc.Updates(), 2);

    // Out of range, before or after: reset to 0.
    dc.Restart();
    // The preset 5.0 is out of range, so the next update ignores the value it would otherwise
    // average with.
    dc.Set(5.0, 0.0);
    const std::vector<double> large = Ring(
        65536, [](double) { return 1.5; }, [](double) { return 0.02; });
    // Only 4096 positions are passed, so the mean covers 2048 frames. That explains the 2047/2048
    // factor on the right channel.
    ASSERT_TRUE(dc.Update(large.data(), 4096, 4096 + 2, 0.05));
    EXPECT_EQ(dc.Left(), 0.0);
    EXPECT_NEAR(dc.Right(), 0.02 * 2047 / 2048, 1e-12);
}

// 65536 samples of one signal in eight blocks, as the live input delivers them: the reading is
// stored with the last one.
ScopeMeterRecord Measure(const std::function<double(double)>& signal) {
    // A fresh record that stands for the workbench slot. Start tags it with the 94 dB offset used
    // later in SPL mode.
    ScopeMeterRecord workbench;
    ScopeMeterAccumulator meters;
    meters.Start(workbench, 94.0);
    std::vector<double> block(8192);
    int stored = 0;
    for (int b = 0; b < 8; ++b) {
        // These blocks are a single signal of 8192 samples each, not interleaved frames. Sample
        // numbers run on across blocks, so the signal stays continuous.
        for (std::size_t i = 0; i < block.size(); ++i) {
            block[i] = signal(static_cast<double>(b * 8192 + static_cast<int>(i)));
        }
        // The DC offset is 0 here, so the reading is of the raw signal.
        stored += meters.AddBlock(block.data(), block.size(), 0.0, kCalibration, workbench) ? 1 : 0;
        EXPECT_EQ(stored, b == 7 ? 1 : 0);
    }
    return workbench;
}

// RMS and peak are measured in mV. From them the readout derives crest factor and dBu levels; peak
// level uses only the positive peak.
TEST(ScopeMeterTest, SineSquareAndDcGiveTheirLevelsAndCrestFactors) {
    struct Case {
        const char* name;
        std::function<double(double)> signal;
        double rmsMv, peakMv, crest, crestDb, rmsLevel, peakLevel;
    };
    const double a = 0.5;
    const double full = a * kCalibration; // 545.119 mV
    // Worked example: the sine's peak of 545.119 mV over the dBu reference of 774.6 mV gives
    // -3.052 dBu. Its rms of 385.46 mV gives -6.062 dBu, and √2 gives a crest factor of 1.414, or
    // 3.010 dB.
    const Case cases[] = {
        {"sine", [a](double k) { return a * std::sin(2 * std::numbers::pi * k / 1024); },
         full / std::sqrt(2.0), full, 1.414, 3.010, -6.062, -3.052},
        {"square", [a](double k) { return std::fmod(k, 1024) < 512 ? a : -a; }, full, full, 1, 0,
         -3.052, -3.052},
        {"dc", [a](double) { return a; }, full, full, 1, 0, -3.052, -3.052},
    };
    for (const Case& c : cases) {
        const ScopeMeterRecord record = Measure(c.signal);
        EXPECT_NEAR(record.rmsMv, c.rmsMv, 1e-9 * c.rmsMv) << c.name;
        EXPECT_NEAR(record.peakMv, c.peakMv, 1e-9 * c.peakMv) << c.name;
        EXPECT_TRUE(record.used && record.visible && !record.noMeterData);
        const ScopeMeterReadout readout = ReadScopeMeters(&record, 0.0, kCalibration, false, 4);
        // The exact comparisons against 1.414 and 3.010 mean the readout is rounded to three
        // decimals.
        EXPECT_DOUBLE_EQ(readout.crestFactor, c.crest) << c.name;
        EXPECT_DOUBLE_EQ(readout.crestFactorDb, c.crestDb) << c.name;
        EXPECT_DOUBLE_EQ(readout.rmsLevel, c.rmsLevel) << c.name;
        EXPECT_DOUBLE_EQ(readout.peakLevel, c.peakLevel) << c.name;
        // In SPL mode the record's calibration offset (94 dB when measured) is added.
        const ScopeMeterReadout spl = ReadScopeMeters(&record, 0.0, kCalibration, true, 4);
        EXPECT_NEAR(spl.rmsLevel, c.rmsLevel + 94.0, 0.01) << c.name;
    }
}

// The boxes come out in a fixed order: offset, input level, peak, rms, crest factor, and crest
// factor in dB. Each box yields its value, label and unit, and a missing unit is an empty string.
TEST(ScopeMeterTest, TextsAndTheValuesOfNoData) {
    const ScopeMeterRecord sine =
        Measure([](double k) { return 0.5 * std::sin(2 * std::numbers::pi * k / 1024); });
    const ScopeMeterSwitches all = {true, true, true, true, true};
    struct Case {
        const char* name;
        const ScopeMeterRecord* record;
        bool spl;
        std::vector<std::string> texts; // value, label and unit of every box
    };
    // A negative constant has no positive peak. Its levels fall to -160 dBu, and its crest factor
    // and rms text read 0.
    ScopeMeterRecord negative = Measure([](double) { return -0.25; });
    ScopeMeterRecord marked = sine;
    // A record marked as holding no data reads as level 0. In SPL mode only the 94 dB offset
    // remains.
    marked.noMeterData = true;
    const Case cases[] = {
        {"sine",
         &sine,
         false,
         {"10.900", "Input Offset", "mVDC", "385.50", "Input Level", "mV rms", "-3.0520",
          "dBu peak", "", "-6.0620", "dBu rms", "", "1.4140", "Crest Factor", "mV/mV", "3.0100",
          "Crest Factor", "dB"}},
        {"sine in SPL mode",
         &sine,
         true,
         {"10.900", "Input Offset", "mVDC", "385.50", "Input Level", "mV rms", "90.950",
          "dB SPL pk", "", "87.940", "dB SPL avg", "", "1.4140", "Crest Factor", "mV/mV", "3.0100",
          "Crest Factor", "dB"}},
        {"negative DC has no positive peak",
         &negative,
         false,
         {"10.900", "Input Offset", "mVDC", "0.0000", "Input Level", "mV rms", "-160.00",
          "dBu peak", "", "-160.00", "dBu rms", "", "0.0000", "Crest Factor", "mV/mV", "0.0000",
          "Crest Factor", "dB"}},
        {"marked as holding no data",
         &marked,
         true,
         {"10.900", "Input Offset", "mVDC", "0.0000", "Input Level", "mV rms", "94.000",
          "dB SPL pk", "", "94.000", "dB SPL avg", "", "0.0000", "Crest Factor", "mV/mV", "0.0000",
          "Crest Factor", "dB"}},
        {"no record",
         nullptr,
         true,
         {"10.900", "Input Offset", "mVDC", "0.0000", "Input Level", "mV rms", "0.0000",
          "dB SPL pk", "", "0.0000", "dB SPL avg", "", "0.0000", "Crest Factor", "mV/mV", "0.0000",
          "Crest Factor", "dB"}},
    };
    for (const Case& c : cases) {
        // A DC offset of 0.01 capture units is 10.902 mV.
        const ScopeMeterReadout readout = ReadScopeMeters(c.record, 0.01, kCalibration, c.spl, 4);
        std::vector<std::string> texts;
        for (const ScopeMeterBox& box : ScopeMeterBoxes(readout, all)) {
            texts.insert(texts.end(), {box.value, box.label, box.unit});
        }
        EXPECT_EQ(texts, c.texts) << c.name;
    }
    // The scale boxes carry the ms and volts per division as they are passed in.
    const std::vector<ScopeMeterBox> scales = ScopeScaleBoxes(0.05, 10);
    ASSERT_EQ(scales.size(), 2u);
    EXPECT_EQ(scales[0].value + " " + scales[0].label, "0.05 ms/DIV");
    EXPECT_EQ(scales[1].value + " " + scales[1].label, "10 Volts/DIV");
}

// The shown slot is -1 when nothing is visible. Otherwise it is the highest visible memory, unless
// slot 0, the workbench, is visible.
TEST(ScopeMeterTest, TheWorkbenchRecordIsShownBeforeTheHighestVisibleMemory) {
    std::array<ScopeMeterRecord, kScopeMeterRecordCount> records{};
    EXPECT_EQ(ShownScopeMeterSlot(records), -1);
    records[3].visible = true;
    records[7].visible = true;
    EXPECT_EQ(ShownScopeMeterSlot(records), 7);
    records[0].visible = true;
    EXPECT_EQ(ShownScopeMeterSlot(records), 0);
}

// The fixture starts every scene test on a 1920 × 1080 screen with scales hidden. Other inputs
// keep their defaults unless a test sets them.
class ScopeSceneTest : public ::testing::Test {
protected:
    ScopeSceneTest() {
        m_input.clientWidth = 1920;
        m_input.clientHeight = 1080;
        m_input.showScales = false;
    }

    // The ring is moved into the fixture so the raw pointer given to the scene input stays valid
    // for the test. The fill is set to the whole ring.
    void UseRing(std::vector<double> ring) {
        m_ring = std::move(ring);
        m_input.ring = m_ring.data();
        m_input.ringLength = m_ring.size();
        m_input.ringFill = m_ring.size();
    }

    // The mapping of ring position j with the value v of its trace centred at centre.
    PointF Mapped(const ScopeScene& built, long j, double value, double centre) const {
        const RectF& plot = built.plot;
        // Pixels per capture unit: plot height / 8 gives pixels per division. Multiplying by
        // kCalibration / 1000 converts capture units to volts, and dividing by volts per division
        // gives divisions.
        const double k =
            (plot.bottom - plot.top) / 8 * kCalibration / 1000 / m_input.voltsPerDivision;
        // x advances by the plot width per screen of ring positions, so one frame (two positions)
        // moves 2 / samplesPerScreen of the width.
        return {plot.left + static_cast<double>(j - built.traceStart) * (plot.right - plot.left) /
                                static_cast<double>(built.samplesPerScreen),
                centre - value * k};
    }

    ScopeSceneInput m_input;
    std::vector<double> m_ring;
    PlotPalette m_palette = ScreenPalette(kLightScheme, true, false);
};

// The plot sits one pixel inside the client area. It is divided into ten time and eight volt
// divisions, with ticks along the centre lines.
TEST_F(ScopeSceneTest, TenTimeAndEightVoltDivisionsWithTheirTicks) {
    const ScopeScene built = BuildScopeScene(m_input);
    const RectF& plot = built.plot;
    EXPECT_EQ(plot.left, 1);
    EXPECT_EQ(plot.top, 1);
    EXPECT_EQ(plot.right, 1918);
    EXPECT_EQ(plot.bottom, 1078);
    std::map<std::string, std::vector<std::pair<PointF, PointF>>> byPen;
    for (const SegmentsPrimitive* segments : All<SegmentsPrimitive>(built.scene)) {
        // Segments are classified by pen, and anything that is neither grid nor major grid counts
        // as frame.
        const std::string pen = segments->pen == m_palette.grid        ? "grid"
                                : segments->pen == m_palette.majorGrid ? "major"
                                                                       : "frame";
        for (std::uint32_t i = segments->first; i < segments->first + segments->count; i += 2) {
            byPen[pen].push_back({built.scene.points[i], built.scene.points[i + 1]});
        }
    }
    // There are 9 inner vertical lines and 6 horizontal ones, because the centre is not drawn as a
    // grid line. There are 49 + 39 ticks.
    ASSERT_EQ(byPen["grid"].size(), 9u + 6u);
    ASSERT_EQ(byPen["major"].size(), 49u + 39u);
    ASSERT_EQ(byPen["frame"].size(), 2u);
    // Grid lines are rounded to whole pixels: 1 + 191.7 rounds to 193, and 1 + 134.625 rounds to
    // 136.
    EXPECT_EQ(byPen["grid"][0].first.x, std::floor(1 + 1917 / 10.0 + 0.5));
    EXPECT_EQ(byPen["grid"][9].first.y, std::floor(1 + 1077 / 8.0 + 0.5));
    EXPECT_EQ(byPen["grid"][12].first.y,
              std::floor(1 + 5 * 1077 / 8.0 + 0.5)); // the centre skipped
    const auto& [tickTop, tickBottom] = byPen["major"][0];
    // Each tick is 2% of the plot height long on the time axis. On the volt axis it is 2/140 of
    // the plot width.
    EXPECT_NEAR(tickBottom.y - tickTop.y, 2 * 1077 / 100.0, 1e-9);
    const auto& [tickLeft, tickRight] = byPen["major"][49];
    EXPECT_NEAR(tickRight.x - tickLeft.x, 2 * 1917 / 140.0, 1e-9);
}

// Screen scenes keep the client size and use the palette of their scheme. Printed scenes take
// their own page size and the print palette whatever the scheme.
TEST_F(ScopeSceneTest, SchemesAndSurfaces) {
    UseRing(Ring(
        8192, [](double k) { return Ramp(std::fmod(k, 2000)); }, Zero));
    m_input.scopeChannel = 1;
    m_input.triggerLeft = true;
    struct Case {
        PlotSurface surface;
        int scheme;
        double width, height;
        PlotPalette palette;
    };
    const Case cases[] = {
        {PlotSurface::Screen, kLightScheme, 1920, 1080, ScreenPalette(kLightScheme, true, false)},
        {PlotSurface::Screen, kMediumScheme, 1920, 1080, ScreenPalette(kMediumScheme, true, false)},
        {PlotSurface::Screen, kDarkScheme, 1920, 1080, ScreenPalette(kDarkScheme, true, false)},
        {PlotSurface::PrintLandscape, kDarkScheme, 3000, 1860, PrintPalette(true, true)},
        {PlotSurface::PrintPortrait, kDarkScheme, 2220, 2000, PrintPalette(true, true)},
    };
    for (const Case& c : cases) {
        m_input.surface = c.surface;
        m_input.colorScheme = c.scheme;
        const ScopeScene built = BuildScopeScene(m_input);
        EXPECT_EQ(built.scene.width, c.width);
        EXPECT_EQ(built.scene.height, c.height);
        // The background must be the first primitive so everything else is drawn over it.
        const auto* background = std::get_if<RectPrimitive>(&built.scene.primitives.front());
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->fill, c.palette.background);
        EXPECT_EQ(All<PolylinePrimitive>(built.scene).at(0)->pen, c.palette.Trace(1));
        EXPECT_EQ(All<SegmentsPrimitive>(built.scene).at(0)->pen, c.palette.grid);
    }
}

// The trace vertices must sit where Mapped puts each sample. When there are more frames than
// pixels, each pixel column must show the min and max of its samples instead.
TEST_F(ScopeSceneTest, AKnownSineLiesWhereTheMappingPutsItAtEveryDensity) {
    // 1 kHz of amplitude 0.02 on the left channel.
    const double amplitude = 0.02;
    UseRing(Ring(
        16384,
        [&](double k) { return amplitude * std::sin(2 * std::numbers::pi * 1000 * k / kRate); },
        Zero));
    m_input.scopeChannel = 1;
    m_input.triggerLeft = true;
    // At 0.5 V per division, level -4 gives a window low of 0.5 × (0.02 - 0.02) = 0.
    m_input.triggerLevel = -4; // the window [0, 0.01]
    for (const double ms : {0.1, 2.0, 20.0}) {
        m_input.timePerDivision = ms;
        const ScopeScene built = BuildScopeScene(m_input);
        ASSERT_TRUE(built.traceDrawn);
        ASSERT_GT(built.trigger, 0u) << ms;
        if (ms < 0.2) {
            // Frame 1 holds 0.02 × sin(2π × 1000 / 44100) ≈ 0.00285, which lies inside the window.
            EXPECT_EQ(built.trigger, 2u); // frame 1, just after the rising zero crossing
        }
        const std::vector<PointF> points = PolylinePoints(built.scene, m_palette.Trace(1));
        const double centre = (built.plot.top + built.plot.bottom) / 2;
        // Both end frames are included: 88 positions at 0.1 ms give 45 frames.
        const long frames = built.samplesPerScreen / 2 + 1;
        // The plot is 1917 pixels wide. At 0.1 ms there are 45 frames and at 2 ms 883, so both are
        // sparse. At 20 ms there are 8821 frames, so that case is dense.
        if (static_cast<double>(frames) <= built.plot.right - built.plot.left) {
            // Sparse: every frame is a vertex where the mapping puts it.
            ASSERT_EQ(points.size(), static_cast<std::size_t>(frames)) << ms;
            for (long m = 0; m < frames; ++m) {
                const long j = built.traceStart + 2 * m;
                const PointF expected =
                    Mapped(built, j, m_ring[static_cast<std::size_t>(j)], centre);
                EXPECT_NEAR(points[static_cast<std::size_t>(m)].x, expected.x, 1e-9);
                EXPECT_NEAR(points[static_cast<std::size_t>(m)].y, expected.y, 1e-9);
            }
            continue;
        }
        // Dense: each column spans exactly the samples that fall into it.
        std::map<double, std::pair<double, double>> columns;
        for (long m = 0; 2 * m <= built.samplesPerScreen; ++m) {
            const long j = built.traceStart + 2 * m;
            const PointF p = Mapped(built, j, m_ring[static_cast<std::size_t>(j)], centre);
            auto [it, fresh] = columns.try_emplace(std::floor(p.x), p.y, p.y);
            it->second = {std::min(it->second.first, p.y), std::max(it->second.second, p.y)};
        }
        std::map<double, std::pair<double, double>> drawn;
        for (const PointF& p : points) {
            auto [it, fresh] = drawn.try_emplace(std::floor(p.x), p.y, p.y);
            it->second = {std::min(it->second.first, p.y), std::max(it->second.second, p.y)};
        }
        // A dense column needs at most two vertices, its top and bottom.
        EXPECT_LE(points.size(), 2 * columns.size()) << ms;
        ASSERT_EQ(drawn.size(), columns.size()) << ms;
        for (const auto& [x, range] : columns) {
            EXPECT_NEAR(drawn[x].first, range.first, 1e-9) << ms << " at " << x;
            EXPECT_NEAR(drawn[x].second, range.second, 1e-9) << ms << " at " << x;
        }
        // The crests reach the amplitude.
        const double top = std::min_element(points.begin(), points.end(), [](PointF a, PointF b) {
                               return a.y < b.y;
                           })->y;
        EXPECT_NEAR(top, Mapped(built, built.traceStart, amplitude, centre).y, 1e-3) << ms;
    }
}

// Channels 1 and 2 draw one side at the centre, 3 splits the plot into two halves, 4 draws left ×
// trim minus right, and 5 draws the sum. Each combined trace uses pen 1.
TEST_F(ScopeSceneTest, ChannelSelectionsPlaceAndCombineTheTraces) {
    // Constant channels give flat traces: left 0.02, right 0.01, so only "Auto" draws them.
    UseRing(Ring(
        8192, [](double) { return 0.02; }, [](double) { return 0.01; }));
    m_input.autoTrigger = true;
    m_input.nullTrimFactor = 1.5;
    const RectF plot = BuildScopeScene(m_input).plot;
    const double height = plot.bottom - plot.top;
    // The default 0.5 V per division is assumed here, as in the window tests.
    const double k = height / 8 * kCalibration / 1000 / 0.5;
    struct Case {
        int channel;
        double leftY, rightY; // NAN when that pen draws nothing
    };
    const double none = std::nan("");
    const Case cases[] = {
        {1, plot.top + height / 2 - 0.02 * k, none},
        {2, none, plot.top + height / 2 - 0.01 * k},
        {3, plot.top + height / 4 - 0.02 * k, plot.top + 3 * height / 4 - 0.01 * k},
        {4, plot.top + height / 2 - (1.5 * 0.02 - 0.01) * k, none},
        {5, plot.top + height / 2 - 0.03 * k, none},
    };
    for (const Case& c : cases) {
        m_input.scopeChannel = c.channel;
        const ScopeScene built = BuildScopeScene(m_input);
        // With Auto and no trigger the trace starts at the first start allowed, position 2.
        EXPECT_EQ(built.traceStart, 2);
        for (const auto& [pen, y] : {std::pair{1, c.leftY}, std::pair{2, c.rightY}}) {
            const std::vector<PointF> points = PolylinePoints(built.scene, m_palette.Trace(pen));
            if (std::isnan(y)) {
                EXPECT_TRUE(points.empty()) << c.channel;
                continue;
            }
            ASSERT_FALSE(points.empty()) << c.channel;
            for (const PointF& p : points) {
                ASSERT_NEAR(p.y, y, 1e-9) << c.channel;
            }
        }
    }
}

// A division spans the volts the bar names, at the jig's input as the meters measure them: a
// steady 1.5 V (1.5 / 1.0902377 capture units) stands 1.5 divisions above the centre at 1 V per
// division and 3 at 0.5, whatever the plot's height.
TEST_F(ScopeSceneTest, ADivisionSpansItsVoltsPerDivision) {
    // 1.5 V is about 1.3758 capture units. At 1 V per division it must stand 1.5 divisions up on
    // both plot heights.
    const double units = 1.5 / (kCalibration / 1000);
    UseRing(Ring(
        8192, [&](double) { return units; }, Zero));
    m_input.autoTrigger = true;
    m_input.scopeChannel = 1;
    for (const auto& [volts, height, divisions] :
         {std::tuple{1.0, 1080.0, 1.5}, std::tuple{0.5, 1080.0, 3.0},
          std::tuple{1.0, 600.0, 1.5}}) {
        m_input.voltsPerDivision = volts;
        m_input.clientHeight = height;
        const ScopeScene built = BuildScopeScene(m_input);
        const double division = (built.plot.bottom - built.plot.top) / 8;
        const double centre = (built.plot.top + built.plot.bottom) / 2;
        const std::vector<PointF> points = PolylinePoints(built.scene, m_palette.Trace(1));
        ASSERT_FALSE(points.empty());
        EXPECT_NEAR((centre - points.front().y) / division, divisions, 1e-9)
            << volts << " " << height;
    }
}

TEST_F(ScopeSceneTest, TheDifferenceTakesTheRightChannelItsOffsetLater) {
    // Right = frame number / 1000, left 0: L-R of frame f reads -(f + offset) / 1000.
    UseRing(Ring(8192, Zero, [](double k) { return k / 1000; }));
    m_input.autoTrigger = true;
    m_input.triggerLeft = true; // the flat left channel never triggers: the trace starts at 2
    m_input.scopeChannel = 4;
    struct Case {
        int offset;
        long firstFrameDrawn; // m of the first vertex
        double firstRightFrame;
    };
    // Offset 3 pairs the start frame 1 with right frame 4. Offset -3 has no right sample for
    // frames 1 and 2, so the first vertex is m = 2, paired with right frame 0.
    for (const Case& c : {Case{3, 0, 1 + 3}, Case{-3, 2, 0}}) {
        m_input.interChannelSampleOffset = c.offset;
        const ScopeScene built = BuildScopeScene(m_input);
        const std::vector<PointF> points = PolylinePoints(built.scene, m_palette.Trace(1));
        ASSERT_FALSE(points.empty());
        const double centre = (built.plot.top + built.plot.bottom) / 2;
        const PointF expected = Mapped(built, built.traceStart + 2 * c.firstFrameDrawn,
                                       -c.firstRightFrame / 1000, centre);
        EXPECT_NEAR(points.front().x, expected.x, 1e-9) << c.offset;
        EXPECT_NEAR(points.front().y, expected.y, 1e-9) << c.offset;
    }
}

// A flat zero never triggers, so the trace is drawn only with Auto, a pan, or a recorded sweep.
// Each case expects its own start position.
TEST_F(ScopeSceneTest, WhenTheTraceIsDrawnAndWhereItStarts) {
    UseRing(Ring(
        8192, [](double) { return 0.0; }, Zero));
    struct Case {
        const char* name;
        bool autoTrigger, recordedSweep;
        long pan;
        bool drawn;
        long start;
    };
    const Case cases[] = {
        {"no trigger", false, false, 0, false, 2},
        {"no trigger, Auto", true, false, 0, true, 2},
        {"no trigger, panned", false, false, 100, true, 102},
        {"recorded sweep", false, true, 0, true, 4},
    };
    for (const Case& c : cases) {
        m_input.autoTrigger = c.autoTrigger;
        m_input.showsRecordedSweep = c.recordedSweep;
        m_input.panOffset = c.pan;
        const ScopeScene built = BuildScopeScene(m_input);
        EXPECT_EQ(built.traceDrawn, c.drawn) << c.name;
        EXPECT_EQ(built.traceStart, c.start) << c.name;
        EXPECT_EQ(All<PolylinePrimitive>(built.scene).empty(), !c.drawn) << c.name;
        // The grid is there either way.
        EXPECT_FALSE(All<SegmentsPrimitive>(built.scene).empty()) << c.name;
    }
}

TEST_F(ScopeSceneTest, SlowTimeBasesEndAtTheNewestSample) {
    UseRing(Ring(
        65536, [](double) { return 0.01; }, Zero));
    m_input.autoTrigger = true;
    m_input.scopeChannel = 1;
    // The ring holds 65536 frames, but only the first 501 are fresh.
    m_input.ringFill = 1002; // frames 0 .. 500 of the current pass
    for (const double ms : {2.0, 5.0}) {
        m_input.timePerDivision = ms;
        const ScopeScene built = BuildScopeScene(m_input);
        const std::vector<PointF> points = PolylinePoints(built.scene, m_palette.Trace(1));
        ASSERT_FALSE(points.empty());
        // At 5 ms the trace must end at position 1000, the newest left sample, within a pixel. At
        // 2 ms it must still reach the plot's right edge.
        if (ms > 2.0) {
            EXPECT_NEAR(points.back().x, Mapped(built, 1000, 0, 0).x, 1.0) << ms;
        } else {
            EXPECT_DOUBLE_EQ(points.back().x, built.plot.right) << ms;
        }
    }
}

// In dot mode each frame becomes a 3-pixel-wide rectangle in the trace colour, and no polyline is
// drawn.
TEST_F(ScopeSceneTest, DotsGridInFrontAndTheMeterColumn) {
    UseRing(Ring(
        8192, [](double k) { return Ramp(std::fmod(k, 2000)); }, Zero));
    m_input.scopeChannel = 1;
    m_input.triggerLeft = true;
    m_input.timePerDivision = 0.1;
    m_input.lineMode = false;
    const ScopeScene dots = BuildScopeScene(m_input);
    EXPECT_TRUE(All<PolylinePrimitive>(dots.scene).empty());
    std::size_t dotCount = 0;
    for (const RectPrimitive* rect : All<RectPrimitive>(dots.scene)) {
        if (rect->fill == m_palette.Trace(1).colour) {
            EXPECT_DOUBLE_EQ(rect->rect.right - rect->rect.left, 3.0);
            ++dotCount;
        }
    }
    // At 0.1 ms that is 88 / 2 + 1 = 45 dots.
    EXPECT_EQ(dotCount, static_cast<std::size_t>(dots.samplesPerScreen / 2 + 1));

    // The grid comes after the traces when it is in front.
    m_input.lineMode = true;
    for (const bool inFront : {false, true}) {
        m_input.gridInFront = inFront;
        const PlotScene scene = BuildScopeScene(m_input).scene;
        const auto first = [&scene](auto isKind) {
            return std::find_if(scene.primitives.begin(), scene.primitives.end(), isKind) -
                   scene.primitives.begin();
        };
        const auto grid = first(
            [](const ScenePrimitive& p) { return std::holds_alternative<SegmentsPrimitive>(p); });
        const auto trace = first(
            [](const ScenePrimitive& p) { return std::holds_alternative<PolylinePrimitive>(p); });
        // The grid index is compared with the trace index, so the grid precedes the trace unless
        // it is in front.
        EXPECT_EQ(grid > trace, inFront);
    }

    // Meters and scales on screen; printed, the meters need the print option.
    m_input.meters = {true, false, false, true, false};
    m_input.showScales = true;
    struct Case {
        PlotSurface surface;
        bool printMeters;
        std::vector<std::string> texts;
    };
    // A landscape print without the print option drops the meters but keeps the scales.
    const Case cases[] = {
        {PlotSurface::Screen,
         false,
         {"0.000", "Input Offset", "mVDC", "0.0000", "Crest Factor", "mV/mV", "0.1", "ms/DIV",
          "0.5", "Volts/DIV"}},
        {PlotSurface::PrintLandscape, false, {"0.1", "ms/DIV", "0.5", "Volts/DIV"}},
        {PlotSurface::PrintPortrait,
         true,
         {"0.000", "Input Offset", "mVDC", "0.0000", "Crest Factor", "mV/mV", "0.1", "ms/DIV",
          "0.5", "Volts/DIV"}},
    };
    for (const Case& c : cases) {
        m_input.surface = c.surface;
        m_input.printMeters = c.printMeters;
        const ScopeScene built = BuildScopeScene(m_input);
        EXPECT_EQ(Texts(built.scene), c.texts);
        // Every text must lie in the right half of the plot, above its bottom.
        for (const TextPrimitive* text : All<TextPrimitive>(built.scene)) {
            EXPECT_GT(text->anchor.x, built.plot.left + (built.plot.right - built.plot.left) / 2);
            EXPECT_LT(text->anchor.y, built.plot.bottom);
        }
    }
}

TEST(ScopeTextTest, StatusAndPrintedSettings) {
    EXPECT_EQ(ScopeDisplayStatusText(0), "Oscilloscope: Workbench");
    EXPECT_EQ(ScopeDisplayStatusText(12), "Oscilloscope: Memory 12");
    // Volts are written with three decimals, and ms per division right-aligned in five characters:
    // "  200" and " 0.05".
    EXPECT_EQ(ScopeSettingsText(0.5, 200),
              "Oscilliscope Settings: \t\tVolts per division = 0.500\t\tmSec per division =   200 "
              "\r\n\r\n");
    EXPECT_EQ(ScopeSettingsText(0.001, 0.05),
              "Oscilliscope Settings: \t\tVolts per division = 0.001\t\tmSec per division =  0.05 "
              "\r\n\r\n");
}

} // namespace
} // namespace kivo
