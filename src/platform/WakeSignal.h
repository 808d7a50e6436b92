#pragma once

#include <atomic>

namespace kivo {

// Carries "new audio data, please repaint" from the audio thread to the UI thread. Raise never
// allocates, locks or blocks: it sets an atomic flag and, on the first raise since the last
// Consume, writes once to an eventfd that the UI loop watches.
class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // Any thread, real-time safe.
    void Raise() noexcept;
    // UI thread: true when raised since the last call; also drains the eventfd.
    bool Consume() noexcept;
    int FileDescriptor() const noexcept { return m_fd; }

private:
    std::atomic<bool> m_raised{false};
    int m_fd = -1;
};

} // namespace kivo
