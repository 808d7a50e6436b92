#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kivo {

// Threads kept for the life of the pool that share out a job: Run(shares, job) calls job(0) to
// job(shares - 1), each once, on the pool's threads and the caller's, and returns when all have
// returned. A repaint then costs no thread start. The shares may outnumber the threads; a pool
// of no threads runs them all on the caller. A share that throws leaves the others to finish,
// and Run then throws the first exception on the caller. One job runs at a time (other callers
// wait); Run is not for use from inside a job.
class WorkerPool {
public:
    explicit WorkerPool(int workerThreads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The threads that take shares, the caller's included.
    int Threads() const { return static_cast<int>(m_workers.size()) + 1; }

    void Run(int shares, const std::function<void(int)>& job);

    // The program's pool, for the plots and the impedance computation: a thread per processor, at
    // most eight, the caller's included.
    static WorkerPool& Shared();

private:
    void Work();
    // Takes shares of the current job until none is left, keeping the first exception.
    void TakeShares();

    std::mutex m_runMutex; // one job at a time
    std::mutex m_mutex;
    std::condition_variable m_started;
    std::condition_variable m_finished;
    const std::function<void(int)>* m_job = nullptr;
    int m_shares = 0;
    int m_nextShare = 0;
    int m_busy = 0;                 // workers still inside the current job
    std::uint64_t m_generation = 0; // counts jobs, so a worker takes each job once
    bool m_stopping = false;
    std::exception_ptr m_failure; // the first a share of the current job threw
    std::vector<std::thread> m_workers;
};

} // namespace kivo
