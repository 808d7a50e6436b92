/*
 * Adapts Qt to an event loop used by the rest of the program. Post queues a task to run later on
 * this object's thread. Timers are QTimers kept by id, and all of them report to one timer
 * handler. A socket notifier on the wake descriptor calls the wake handler once Consume succeeds.
 * The handlers can be set after construction; an event that fires with no handler set is dropped.
 */
#include "QtEventLoop.h"

#include <QThread>

namespace kivo {

QtEventLoop::QtEventLoop()
    : m_wakeNotifier(
          std::make_unique<QSocketNotifier>(m_wake.FileDescriptor(), QSocketNotifier::Read)) {
    connect(m_wakeNotifier.get(), &QSocketNotifier::activated, this, [this] {
        if (m_wake.Consume() && m_wakeHandler) {
            m_wakeHandler();
        }
    });
}

QtEventLoop::~QtEventLoop() = default;

void QtEventLoop::Post(std::function<void()> task) {
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

// Each id gets one timer, made on first use and reused after that; starting a running timer
// restarts it with the new interval.
void QtEventLoop::StartTimer(int timerId, std::chrono::milliseconds interval) {
    std::unique_ptr<QTimer>& timer = m_timers[timerId];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        connect(timer.get(), &QTimer::timeout, this, [this, timerId] {
            if (m_timerHandler) {
                m_timerHandler(timerId);
            }
        });
    }
    timer->start(interval);
}

// The timer is stopped but kept for a later StartTimer; an unknown id does nothing.
void QtEventLoop::KillTimer(int timerId) {
    const auto found = m_timers.find(timerId);
    if (found != m_timers.end()) {
        found->second->stop();
    }
}

bool QtEventLoop::IsTimerActive(int timerId) const {
    const auto found = m_timers.find(timerId);
    return found != m_timers.end() && found->second->isActive();
}

void QtEventLoop::SetTimerHandler(std::function<void(int)> handler) {
    m_timerHandler = std::move(handler);
}

void QtEventLoop::SetWakeHandler(std::function<void()> handler) {
    m_wakeHandler = std::move(handler);
}

// Blocks the calling thread, so no posted task, timer or wake is handled until the pause ends.
void QtEventLoop::Pause(std::chrono::milliseconds duration) {
    QThread::msleep(static_cast<unsigned long>(duration.count()));
}

} // namespace kivo
