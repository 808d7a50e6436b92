#pragma once

#include <array>
#include <cstddef>

namespace kivo {

// One time base of the oscilloscope: its command, milliseconds per division, the menu item's
// text ("" when only the scope bar offers it) and the scope bar button's text.
struct ScopeTimeBase {
    int command = 0;
    double msPerDivision = 0.0;
    const char* menuText = "";
    const char* buttonText = "";
};

inline constexpr std::array<ScopeTimeBase, 13> kScopeTimeBases = {{
    {32780, 0.05, "Time per Division = .05 ms", ".05"},
    {32779, 0.1, "Time per Division = .1 ms", ".1"},
    {32778, 0.2, "Time per Division = .2 ms", ".2"},
    {32777, 0.5, "Time per Division = .5 ms", ".5"},
    {32776, 1.0, "Time per Division = 1 ms", "1"},
    {32781, 2.0, "Time per Division = 2 ms", "2"},
    {32782, 5.0, "Time per Division = 5 ms", "5"},
    {32783, 10.0, "Time per Division = 10 ms", "10"},
    {32784, 20.0, "Time per Division = 20 ms", "20"},
    {32785, 50.0, "Time per Division = 50 ms", "50"},
    {32786, 100.0, "Time per Division = 100 ms", "100"},
    {32787, 200.0, "Time per Division = 200 ms", "200"},
    {33482, 500.0, "", "500"},
}};

// One vertical scale of the oscilloscope: its command, volts per division and texts as above.
struct ScopeVoltDivision {
    int command = 0;
    double voltsPerDivision = 0.0;
    const char* menuText = "";
    const char* buttonText = "";
};

inline constexpr std::array<ScopeVoltDivision, 13> kScopeVoltDivisions = {{
    {32788, 0.001, "Volts per Division = .001", ".001"},
    {32789, 0.002, "Volts per Division = .002", ".002"},
    {32790, 0.005, "Volts per Division = .005", ".005"},
    {32791, 0.01, "Volts per Division = .01", ".01"},
    {32792, 0.02, "Volts per Division = .02", ".02"},
    {32793, 0.05, "Volts per Division = .05", ".05"},
    {32794, 0.1, "Volts per Division = .1", ".1"},
    {32795, 0.2, "Volts per Division = .2", ".2"},
    {32796, 0.5, "Volts per Division = .5", ".5"},
    {32797, 1.0, "Volts per Division = 1", "1"},
    {32990, 2.0, "", "2"},
    {32991, 5.0, "", "5"},
    {32992, 10.0, "", "10"},
}};

// The time base or vertical scale a command selects; nullptr for any other command.
const ScopeTimeBase* ScopeTimeBaseOfCommand(int command);
const ScopeVoltDivision* ScopeVoltDivisionOfCommand(int command);

// The screen spans ten time divisions and eight voltage divisions.
inline constexpr int kScopeTimeDivisionCount = 10;
inline constexpr int kScopeVoltDivisionCount = 8;

// The scope ring interleaves the two input channels.
inline constexpr int kScopeChannelStep = 2;

// Ring positions spanning the ten divisions: sampleRate (Hz) x msPerDivision / 100 x
// channelStep, rounded to the nearest even number (halves away from zero), at least 2.
// msPerDivision > 0, sampleRate > 0.
long ScopeSamplesPerScreen(double msPerDivision, double sampleRate,
                           int channelStep = kScopeChannelStep);

// Ring positions the trigger search covers: samplesPerScreen plus S/40 at 500 ms per division,
// S/20 at 200, S/10 at 100, S/4 at 50, nothing at 20 and 10, S at 5, 8S at 2, 16S at 1 and
// 32S at 0.5 and below. A time base between two listed ones takes the rule of the lower one.
long ScopeTriggerSpan(long samplesPerScreen, double msPerDivision);

// The spacing of the samples the trigger compares, in ring positions:
// 2 x floor(max(2, floor(5 x msPerDivision^(1/4))) / 2), an even number so that it stays on
// one channel.
int ScopeTriggerSpacing(double msPerDivision);

// How far past a searched position the trigger reads, in ring positions: the spacing f below
// 0.2 ms per division, 6f up to 2 ms, 7f above.
int ScopeTriggerReach(double msPerDivision);

// The ring length (samples) the oscilloscope wants in its mode: room for the trigger search with
// its look-ahead and for at least one screen, rounded up to whole input blocks so that, while
// the ring is one block long, every block lands at position 0 in order; at most the whole
// blocks that fit in capacity. blockSamples: frames x channels of an input block (>= 2).
std::size_t ScopeTraceLength(double msPerDivision, double sampleRate, std::size_t blockSamples,
                             std::size_t capacity);

} // namespace kivo
