/*
 * Runs everything on a virtual clock that moves only as RunUntil takes events. Posted tasks and
 * the wake handler are immediate work, drained before any timed event. Timed work sits in a
 * priority queue ordered by due time, then by sequence, so events with equal times run first in,
 * first out. Timers re-queue themselves on each tick and carry a generation number; StartTimer and
 * KillTimer bump it, which makes ticks already queued stale instead of removing them.
 */
#include "VirtualEventLoop.h"

namespace kivo {

void VirtualEventLoop::Post(std::function<void()> task) {
    // Locked because other threads may post. Nothing is signalled, since RunUntil drains this
    // queue before every timed event.
    const std::lock_guard lock(m_postedMutex);
    m_posted.push_back(std::move(task));
}

void VirtualEventLoop::StartTimer(int timerId, std::chrono::milliseconds interval) {
    Timer& timer = m_timers[timerId];
    timer.interval = interval;
    timer.active = true;
    ++timer.generation;
    ScheduleTimer(timerId, m_now + timer.interval);
}

void VirtualEventLoop::KillTimer(int timerId) {
    const auto found = m_timers.find(timerId);
    if (found != m_timers.end()) {
        found->second.active = false;
        ++found->second.generation;
    }
}

bool VirtualEventLoop::IsTimerActive(int timerId) const {
    const auto found = m_timers.find(timerId);
    return found != m_timers.end() && found->second.active;
}

void VirtualEventLoop::SetTimerHandler(std::function<void(int)> handler) {
    m_timerHandler = std::move(handler);
}

void VirtualEventLoop::SetWakeHandler(std::function<void()> handler) {
    m_wakeHandler = std::move(handler);
}

// Only the clock moves here; events that become overdue run at the next RunUntil without moving it
// back.
void VirtualEventLoop::Pause(std::chrono::milliseconds duration) {
    m_now += duration;
}

void VirtualEventLoop::ScheduleAt(Time when, std::function<void()> task) {
    m_events.push(Event{when, m_sequence++, std::move(task)});
}

void VirtualEventLoop::ScheduleTimer(int timerId, Time when) {
    const std::uint64_t generation = m_timers[timerId].generation;
    // when is captured so that the next tick counts from the scheduled time, not from m_now: a 10
    // ms timer started at 0 fires at 10, 20 and 30.
    ScheduleAt(when, [this, timerId, generation, when] {
        const auto found = m_timers.find(timerId);
        if (found == m_timers.end() || !found->second.active ||
            found->second.generation != generation) {
            return;
        }
        // Re-queued before the handler runs. A handler that kills or restarts this timer bumps the
        // generation, so the tick just queued is dropped.
        ScheduleTimer(timerId, when + found->second.interval);
        if (m_timerHandler) {
            m_timerHandler(timerId);
        }
    });
}

bool VirtualEventLoop::DrainImmediate() {
    bool ran = false;
    for (;;) {
        std::function<void()> task;
        {
            const std::lock_guard lock(m_postedMutex);
            if (m_posted.empty()) {
                break;
            }
            task = std::move(m_posted.front());
            m_posted.pop_front();
        }
        task();
        ran = true;
    }
    if (m_wake.Consume()) {
        if (m_wakeHandler) {
            m_wakeHandler();
        }
        ran = true;
    }
    return ran;
}

void VirtualEventLoop::RunFor(Time duration) {
    RunUntil([] { return false; }, duration);
}

bool VirtualEventLoop::RunUntil(const std::function<bool()>& done, Time limit) {
    const Time end = m_now + limit;
    for (;;) {
        // done() is checked after each drain pass, so immediate work that ends the wait stops the
        // loop before any timed event.
        while (DrainImmediate()) {
            if (done()) {
                return true;
            }
        }
        if (done()) {
            return true;
        }
        // An event due exactly at end still runs; later ones stay queued for the next call.
        if (m_events.empty() || m_events.top().when > end) {
            m_now = std::max(m_now, end);
            return false;
        }
        Event event = m_events.top();
        m_events.pop();
        // max keeps the clock from going back for an event scheduled in the past.
        m_now = std::max(m_now, event.when);
        event.task();
    }
}

} // namespace kivo
