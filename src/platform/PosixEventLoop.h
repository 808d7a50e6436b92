#pragma once

#include "EventLoop.h"

#include <chrono>
#include <deque>
#include <map>
#include <mutex>

namespace kivo {

// A real-time event loop without a window system, for the command line with a real jig and for
// tests that run the audio on real threads: poll() on the audio wake-up and on a descriptor for
// posted work, with window timers on the steady clock.
class PosixEventLoop final : public EventLoop {
public:
    PosixEventLoop();
    ~PosixEventLoop() override;
    PosixEventLoop(const PosixEventLoop&) = delete;
    PosixEventLoop& operator=(const PosixEventLoop&) = delete;

    void Post(std::function<void()> task) override;
    void StartTimer(int timerId, std::chrono::milliseconds interval) override;
    void KillTimer(int timerId) override;
    bool IsTimerActive(int timerId) const override;
    void SetTimerHandler(std::function<void(int)> handler) override;
    void SetWakeHandler(std::function<void()> handler) override;
    WakeSignal& Wake() override { return m_wake; }
    void Pause(std::chrono::milliseconds duration) override;

    // Handles events until done() holds (true) or the timeout passes (false).
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

private:
    using Clock = std::chrono::steady_clock;
    struct Timer {
        std::chrono::milliseconds interval{};
        Clock::time_point due{};
    };

    void RunDueTimers();
    void RunPosted();

    WakeSignal m_wake;
    int m_postedFd = -1;
    std::mutex m_postedMutex;
    std::deque<std::function<void()>> m_posted;
    std::map<int, Timer> m_timers;
    std::function<void(int)> m_timerHandler;
    std::function<void()> m_wakeHandler;
};

} // namespace kivo
