/*
 * Maps scope command IDs to entries of the time-base and volt-scale tables, and derives
 * ring-position counts from the time base. ScopeSamplesPerScreen gives the screen width S.
 * ScopeTriggerSpan widens S into the range the trigger searches, and ScopeTriggerSpacing and
 * ScopeTriggerReach give how far apart, and how far ahead, the trigger reads. ScopeTraceLength
 * chains all of these and rounds the total up to whole input blocks, capped by the ring's
 * capacity.
 */
#include "ScopeScales.h"

#include <algorithm>
#include <cmath>

namespace kivo {

const ScopeTimeBase* ScopeTimeBaseOfCommand(int command) {
    const auto it =
        std::find_if(kScopeTimeBases.begin(), kScopeTimeBases.end(),
                     [command](const ScopeTimeBase& t) { return t.command == command; });
    // The pointer refers into an inline constexpr table with static storage, so it stays valid for
    // the whole program.
    return it == kScopeTimeBases.end() ? nullptr : &*it;
}

const ScopeVoltDivision* ScopeVoltDivisionOfCommand(int command) {
    const auto it =
        std::find_if(kScopeVoltDivisions.begin(), kScopeVoltDivisions.end(),
                     [command](const ScopeVoltDivision& v) { return v.command == command; });
    return it == kScopeVoltDivisions.end() ? nullptr : &*it;
}

long ScopeSamplesPerScreen(double msPerDivision, double sampleRate, int channelStep) {
    const double positions = sampleRate * (msPerDivision / 100.0) * channelStep;
    // Example at 44100 Hz and 2 ms per division: 44100 x 0.02 x 2 = 1764, and 2 x lround(882) =
    // 1764. At 0.05 ms: 44.1 halves to 22.05, which rounds to 22, giving 44.
    return std::max(2L, 2 * std::lround(positions / 2.0));
}

long ScopeTriggerSpan(long samplesPerScreen, double msPerDivision) {
    const long s = samplesPerScreen;
    // Slow time bases search little beyond the screen: the ring then holds hardly more than one
    // pass. Fast ones search many screens, so a slow signal still finds its edge.
    if (msPerDivision >= 500.0) {
        return s + s / 40;
    }
    if (msPerDivision >= 200.0) {
        return s + s / 20;
    }
    if (msPerDivision >= 100.0) {
        return s + s / 10;
    }
    if (msPerDivision >= 50.0) {
        return s + s / 4;
    }
    if (msPerDivision >= 10.0) {
        return s;
    }
    if (msPerDivision >= 5.0) {
        return 2 * s;
    }
    if (msPerDivision >= 2.0) {
        return 9 * s;
    }
    if (msPerDivision >= 1.0) {
        return 17 * s;
    }
    return 33 * s;
}

int ScopeTriggerSpacing(double msPerDivision) {
    // Example at 2 ms: 2^0.25 = 1.19, and floor(5.95) = 5, which evens down to 4. At 500 ms:
    // floor(23.6) = 23, which gives 22. At 0.05 ms the result is 2.
    const double spread = std::floor(5.0 * std::pow(msPerDivision, 0.25));
    return 2 * static_cast<int>(std::floor(std::max(2.0, spread) / 2.0));
}

int ScopeTriggerReach(double msPerDivision) {
    const int f = ScopeTriggerSpacing(msPerDivision);
    if (msPerDivision < 0.2) {
        return f;
    }
    // At 2 ms, f = 4 and the reach is 24.
    return msPerDivision <= 2.0 ? 6 * f : 7 * f;
}

std::size_t ScopeTraceLength(double msPerDivision, double sampleRate, std::size_t blockSamples,
                             std::size_t capacity) {
    const long screen = ScopeSamplesPerScreen(msPerDivision, sampleRate);
    const long search = ScopeTriggerSpan(screen, msPerDivision) + ScopeTriggerReach(msPerDivision);
    // Two positions before the first one searched, two more for the last frame's right sample.
    const auto needed = static_cast<std::size_t>(std::max(search, screen) + 4);
    const std::size_t block = std::max<std::size_t>(blockSamples, 2);
    // When capacity is smaller than one block this stays at 1, and the min on the return line cuts
    // the result back to capacity.
    const std::size_t wholeBlocks = std::max<std::size_t>(capacity / block, 1);
    const std::size_t blocks = std::min((needed + block - 1) / block, wholeBlocks);
    return std::min(blocks * block, capacity);
}

} // namespace kivo
