#pragma once

#include "WakeSignal.h"

#include <chrono>
#include <functional>

namespace kivo {

// The UI thread's loop as the core sees it: posted work, window timers, and the wake-up that
// the audio thread raises after each block. The Qt program, the real-time command line and the
// virtual-time test loop implement it.
class EventLoop {
public:
    virtual ~EventLoop() = default;

    // Runs task on the UI thread after the current work. Thread-safe.
    virtual void Post(std::function<void()> task) = 0;

    // Window timers by id: periodic until killed; starting a running id restarts it.
    virtual void StartTimer(int timerId, std::chrono::milliseconds interval) = 0;
    virtual void KillTimer(int timerId) = 0;
    virtual bool IsTimerActive(int timerId) const = 0;
    virtual void SetTimerHandler(std::function<void(int timerId)> handler) = 0;

    // The handler runs on the UI thread after the audio thread raised Wake().
    virtual void SetWakeHandler(std::function<void()> handler) = 0;
    virtual WakeSignal& Wake() = 0;

    // Blocks the UI thread for the duration; the audio thread goes on.
    virtual void Pause(std::chrono::milliseconds duration) = 0;
};

} // namespace kivo
