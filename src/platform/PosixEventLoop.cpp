/*
 * Runs posted work, the audio wake-up and repeating timers on the calling thread, sleeping in
 * poll() between them. Post may come from any thread: it queues under a mutex and bumps an eventfd
 * counter so that a sleeping poll() returns. RunUntil sleeps until the earliest timer or its
 * deadline, then runs posted tasks, the wake handler and the due timers, in that order.
 */
#include "PosixEventLoop.h"

#include <algorithm>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace kivo {

// Non-blocking, so RunPosted's read of a zero counter returns at once instead of stalling the
// loop.
PosixEventLoop::PosixEventLoop()
    : m_postedFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

PosixEventLoop::~PosixEventLoop() {
    if (m_postedFd >= 0) {
        ::close(m_postedFd);
    }
}

void PosixEventLoop::Post(std::function<void()> task) {
    {
        const std::lock_guard lock(m_postedMutex);
        m_posted.push_back(std::move(task));
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_postedFd, &one, sizeof one);
}

void PosixEventLoop::StartTimer(int timerId, std::chrono::milliseconds interval) {
    // Restarting an id replaces its entry, so the first tick comes a full interval after this
    // call.
    m_timers[timerId] = Timer{interval, Clock::now() + interval};
}

void PosixEventLoop::KillTimer(int timerId) {
    m_timers.erase(timerId);
}

bool PosixEventLoop::IsTimerActive(int timerId) const {
    return m_timers.contains(timerId);
}

void PosixEventLoop::SetTimerHandler(std::function<void(int)> handler) {
    m_timerHandler = std::move(handler);
}

void PosixEventLoop::SetWakeHandler(std::function<void()> handler) {
    m_wakeHandler = std::move(handler);
}

void PosixEventLoop::Pause(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

void PosixEventLoop::RunDueTimers() {
    const Clock::time_point now = Clock::now();
    std::vector<int> due;
    for (auto& [id, timer] : m_timers) {
        if (timer.due <= now) {
            due.push_back(id);
            // The next due time counts from now rather than from the old due time, so ticks missed
            // while the loop was busy are dropped instead of firing back to back.
            timer.due = now + timer.interval;
        }
    }
    // Handlers run after the map walk because a handler may start or kill timers; a timer killed
    // by an earlier handler in this pass is skipped.
    for (const int id : due) {
        if (m_timers.contains(id) && m_timerHandler) {
            m_timerHandler(id);
        }
    }
}

void PosixEventLoop::RunPosted() {
    std::uint64_t count = 0;
    // Reading resets the counter. A Post made during the drain below sets it again, which at worst
    // costs one wake-up that finds an empty queue.
    [[maybe_unused]] const ssize_t got = ::read(m_postedFd, &count, sizeof count);
    for (;;) {
        std::function<void()> task;
        {
            const std::lock_guard lock(m_postedMutex);
            if (m_posted.empty()) {
                return;
            }
            task = std::move(m_posted.front());
            m_posted.pop_front();
        }
        // Runs outside the lock, so a task may Post again; that new task runs in this same drain.
        task();
    }
}

bool PosixEventLoop::RunUntil(const std::function<bool()>& done,
                              std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!done()) {
        Clock::time_point wakeAt = deadline;
        for (const auto& [id, timer] : m_timers) {
            wakeAt = std::min(wakeAt, timer.due);
        }
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - Clock::now());
        pollfd descriptors[2] = {{m_wake.FileDescriptor(), POLLIN, 0}, {m_postedFd, POLLIN, 0}};
        ::poll(descriptors, 2, static_cast<int>(std::max<long long>(wait.count(), 0)) + 1);
        RunPosted();
        if (m_wake.Consume() && m_wakeHandler) {
            m_wakeHandler();
        }
        RunDueTimers();
        // At the deadline done() is asked once more, so work that finished in this last pass still
        // returns true.
        if (Clock::now() >= deadline) {
            return done();
        }
    }
    return true;
}

} // namespace kivo
