#include "WakeSignal.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kivo {

WakeSignal::WakeSignal()
    : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeSignal::~WakeSignal() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void WakeSignal::Raise() noexcept {
    if (!m_raised.exchange(true, std::memory_order_acq_rel) && m_fd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_fd, &one, sizeof one);
    }
}

bool WakeSignal::Consume() noexcept {
    // Drain first: a raise racing with this call then leaves at most one spurious wake-up,
    // never a readable eventfd with the flag clear forever.
    if (m_fd >= 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(m_fd, &count, sizeof count);
    }
    return m_raised.exchange(false, std::memory_order_acq_rel);
}

} // namespace kivo
