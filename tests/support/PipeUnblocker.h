#pragma once

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace kivo::test {

// Opens a named pipe's writing end again and again after a second, so that a reader that waits
// in the pipe (instead of refusing it at once) reads its end and fails its test instead of
// hanging it.
class PipeUnblocker {
public:
    explicit PipeUnblocker(std::filesystem::path pipe)
        : m_thread([this, pipe = std::move(pipe)] {
            const auto start = std::chrono::steady_clock::now();
            while (!m_done) {
                if (std::chrono::steady_clock::now() - start > std::chrono::seconds(1)) {
                    const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) {
                        ::close(fd);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }) {}
    ~PipeUnblocker() {
        m_done = true;
        m_thread.join();
    }
    PipeUnblocker(const PipeUnblocker&) = delete;
    PipeUnblocker& operator=(const PipeUnblocker&) = delete;

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

} // namespace kivo::test
