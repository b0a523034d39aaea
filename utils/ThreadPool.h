#pragma once

// Runs every job at once on a detached thread of its own; jobs never queue.
// The pool owns a job from addJob on and deletes it after execute(). The
// destructor waits until every accepted job has finished.

#include "utility_export.h"

#include <atomic>
#include <deque>

namespace utils {

class Mutex;
class Condition;

class UTILITY_EXPORT ThreadPoolJob {
public:
    virtual ~ThreadPoolJob();
    virtual void execute() = 0;
};

class UTILITY_EXPORT ThreadPool {
public:
    // The size sets no limit; one thread runs per job.
    explicit ThreadPool(int size);
    virtual ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Starts the job on a new detached thread; a null job is ignored. When no
    // thread can be made the exception reaches the caller, who keeps the job.
    void addJob(ThreadPoolJob* job);
    int getRunningJobCount();
    int getPendingJobCount();
    int getPendingJobHighTide();

    // Body of every job thread; the argument is the {pool, job} record.
    static void detatchedThreadRoutine(void* record);
    // A queue worker loop for a thread started on the pool (the pool starts none).
    static void threadRoutine(void* pool);

private:
    void countOut();

    int m_running_count;
    int m_pending_high_tide;
    std::atomic<bool> m_stop;
    Mutex* m_mutex;
    Condition* m_condition;
    std::deque<ThreadPoolJob*>* m_queue;
};

} // namespace utils
