#pragma once

#include "platform/EventLoop.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <map>
#include <memory>

namespace kivo {

// The core's event loop on Qt's: window timers are QTimers, posted work is a queued call, and
// the audio thread's wake-up arrives through a socket notifier on its eventfd.
class QtEventLoop final : public QObject, public EventLoop {
public:
    QtEventLoop();
    ~QtEventLoop() override;

    void Post(std::function<void()> task) override;
    void StartTimer(int timerId, std::chrono::milliseconds interval) override;
    void KillTimer(int timerId) override;
    bool IsTimerActive(int timerId) const override;
    void SetTimerHandler(std::function<void(int)> handler) override;
    void SetWakeHandler(std::function<void()> handler) override;
    WakeSignal& Wake() override { return m_wake; }
    void Pause(std::chrono::milliseconds duration) override;

private:
    WakeSignal m_wake;
    std::unique_ptr<QSocketNotifier> m_wakeNotifier;
    std::map<int, std::unique_ptr<QTimer>> m_timers;
    std::function<void(int)> m_timerHandler;
    std::function<void()> m_wakeHandler;
};

} // namespace kivo
