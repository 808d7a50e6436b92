/*
 * Runs a job's shares on threads that live as long as the pool. Run publishes the job under
 * m_mutex, bumps m_generation and wakes the workers. Each worker and the caller then pull share
 * indices from m_nextShare in TakeShares until none is left. Each worker decrements m_busy when it
 * runs dry, and Run waits on m_finished until m_busy reaches zero before it clears the job and
 * rethrows the first stored exception. m_runMutex keeps a second Run from overwriting the shared
 * job fields while one is in flight.
 */
#include "WorkerPool.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace kivo {

// A thread that fails to start throws std::system_error, which ends the loop. The threads already
// started stay in m_workers, so Threads() counts only those.
WorkerPool::WorkerPool(int workerThreads) {
    try {
        for (int i = 0; i < workerThreads; ++i) {
            m_workers.emplace_back([this] { Work(); });
        }
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the caller takes the shares no worker takes.
    }
}

// m_stopping is set under the mutex before the notify, so every waiting worker sees it on waking
// and returns; join then waits for each one.
WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_started.notify_all();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
}

// With 4 processors the clamp gives 4, and the pool starts 3 workers, the caller being the fourth.
// With 1 processor, or when hardware_concurrency reports 0 and is clamped up to 1, no worker
// starts and Run works on the caller alone.
WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool(
        static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 8U)) - 1);
    return pool;
}

void WorkerPool::Run(int shares, const std::function<void(int)>& job) {
    if (shares <= 0) {
        return;
    }
    // With no workers or a single share, the shares run in order on the caller without taking any
    // lock. Each exception is caught so the later shares still run, as they do on the pooled path.
    if (m_workers.empty() || shares == 1) {
        std::exception_ptr failure;
        for (int share = 0; share < shares; ++share) {
            try {
                job(share);
            } catch (...) {
                if (!failure) {
                    failure = std::current_exception();
                }
            }
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
        return;
    }
    const std::lock_guard run(m_runMutex);
    {
        const std::lock_guard lock(m_mutex);
        m_job = &job;
        m_shares = shares;
        m_nextShare = 0;
        // m_busy counts workers, not shares. Every worker wakes for each new generation and
        // decrements it once, even when the caller has already taken every share.
        m_busy = static_cast<int>(m_workers.size());
        m_failure = nullptr;
        ++m_generation;
    }
    m_started.notify_all();
    TakeShares();
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [this] { return m_busy == 0; });
    m_job = nullptr;
    if (m_failure) {
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    }
}

void WorkerPool::TakeShares() {
    for (;;) {
        int share = 0;
        {
            const std::lock_guard lock(m_mutex);
            if (m_nextShare >= m_shares) {
                return;
            }
            share = m_nextShare++;
        }
        try {
            (*m_job)(share);
        } catch (...) {
            const std::lock_guard lock(m_mutex);
            if (!m_failure) {
                m_failure = std::current_exception();
            }
        }
    }
}

void WorkerPool::Work() {
    // Holds the last generation this worker handled, so a spurious wake or a repeated notify never
    // makes it run the same job twice.
    std::uint64_t done = 0;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_started.wait(lock, [&] { return m_stopping || m_generation != done; });
            if (m_stopping) {
                return;
            }
            done = m_generation;
        }
        TakeShares();
        {
            const std::lock_guard lock(m_mutex);
            --m_busy;
        }
        // notify_one is enough, because only the single Run caller allowed in by m_runMutex waits
        // on m_finished.
        m_finished.notify_one();
    }
}

} // namespace kivo
