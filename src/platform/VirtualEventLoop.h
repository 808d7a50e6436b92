#pragma once

#include "EventLoop.h"
#include "VirtualScheduler.h"

#include <deque>
#include <map>
#include <mutex>
#include <queue>
#include <vector>

namespace kivo {

// The event loop of tests and of the fast command line: time is virtual and moves only inside
// RunFor and RunUntil, jumping from one due event to the next.
class VirtualEventLoop final : public EventLoop, public VirtualScheduler {
public:
    void Post(std::function<void()> task) override;
    void StartTimer(int timerId, std::chrono::milliseconds interval) override;
    void KillTimer(int timerId) override;
    bool IsTimerActive(int timerId) const override;
    void SetTimerHandler(std::function<void(int)> handler) override;
    void SetWakeHandler(std::function<void()> handler) override;
    WakeSignal& Wake() override { return m_wake; }
    void Pause(std::chrono::milliseconds duration) override;

    Time Now() const override { return m_now; }
    void ScheduleAt(Time when, std::function<void()> task) override;

    // Processes everything due within the duration; the clock ends at now + duration.
    void RunFor(Time duration);
    // Processes events until done() holds (true) or the clock would pass now + limit (false).
    bool RunUntil(const std::function<bool()>& done, Time limit);

private:
    struct Event {
        Time when;
        std::uint64_t sequence;
        std::function<void()> task;
    };
    struct Later {
        bool operator()(const Event& a, const Event& b) const {
            return a.when != b.when ? a.when > b.when : a.sequence > b.sequence;
        }
    };
    struct Timer {
        Time interval{};
        std::uint64_t generation = 0;
        bool active = false;
    };

    void ScheduleTimer(int timerId, Time when);
    // Runs posted tasks and the wake handler; true when anything ran.
    bool DrainImmediate();

    Time m_now{0};
    std::uint64_t m_sequence = 0;
    std::priority_queue<Event, std::vector<Event>, Later> m_events;
    std::map<int, Timer> m_timers;
    std::function<void(int)> m_timerHandler;
    std::function<void()> m_wakeHandler;
    WakeSignal m_wake;
    std::mutex m_postedMutex;
    std::deque<std::function<void()>> m_posted;
};

} // namespace kivo
