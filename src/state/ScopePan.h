#pragma once

namespace kivo {

enum class ScopePanDirection { Left, Right };

// The oscilloscope trace's ring spans 262144 samples; before the input has delivered more than
// one sample only its first 65536 are in use.
inline constexpr int kScopeRingSamples = 262144;
inline constexpr int kScopeFirstRingSamples = 65536;

// The pan step for a time per division (ms): 15 x the time made even, at least 2 samples.
int ScopePanStep(double msPerDivision);

// The pan offset after one pan: left never before the trace's own start, right at most to the
// ring's length less one step.
int PannedScopeOffset(int offset, double msPerDivision, ScopePanDirection direction,
                      bool samplesCaptured);

} // namespace kivo
