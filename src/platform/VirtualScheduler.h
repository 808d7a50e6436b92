#pragma once

#include <chrono>
#include <functional>

namespace kivo {

// A clock that only moves when its loop runs, so that hours of instrument time pass in
// milliseconds and every run is deterministic. The simulated audio host schedules its blocks
// on it when it runs in lockstep with the virtual-time loop.
class VirtualScheduler {
public:
    using Time = std::chrono::nanoseconds;

    virtual ~VirtualScheduler() = default;
    virtual Time Now() const = 0;
    // Runs task on the loop's thread once the clock reaches when.
    virtual void ScheduleAt(Time when, std::function<void()> task) = 0;
};

} // namespace kivo
