#pragma once

// Runs every job at once on a thread of its own; jobs never queue. A thread
// that has finished its job waits a few seconds for the next one and ends when
// none comes, so a busy pool reuses its threads and an idle pool keeps none.
// A job goes to a waiting thread when there is one, to a new thread otherwise.
// The pool owns a job from addJob on and deletes it after execute(). The
// destructor waits until every accepted job has finished and every thread of
// the pool has ended.

#include "utility_export.h"

#include <atomic>
#include <deque>
#include <string>
#include <vector>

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

    // Runs the job on a waiting thread of the pool or on a new one; a null job
    // is ignored. When no thread can be made the exception reaches the caller,
    // who keeps the job.
    void addJob(ThreadPoolJob* job);
    int getRunningJobCount();
    int getPendingJobCount();
    int getPendingJobHighTide();
    // Threads of the pool that have not ended yet, running a job or waiting for one.
    int getThreadCount();

    // Body of every job thread; the argument is the thread's worker record.
    static void detatchedThreadRoutine(void* worker);
    // The name of the job the calling thread runs ("N of ThreadPool", N the
    // running-job count when the job was added); empty outside a job.
    static const std::string& jobThreadName();
    // Seconds a thread waits for another job before it ends.
    static const int IDLE_THREAD_SECONDS = 5;
    // A queue worker loop for a thread started on the pool (the pool starts none).
    static void threadRoutine(void* pool);

private:
    struct Worker;
    void countOut();
    // Hands the job to a waiting thread; false when none waits.
    bool handToIdleWorker(ThreadPoolJob* job, const std::string& name);
    // Counts the worker's job out and lists the worker as waiting for a job.
    void offerWorker(Worker* worker);
    // Waits for the worker's next job; false when the worker is to end.
    bool awaitNextJob(Worker* worker);

    int m_running_count;
    int m_pending_high_tide;
    std::atomic<bool> m_stop;
    Mutex* m_mutex;
    Condition* m_condition;
    std::deque<ThreadPoolJob*>* m_queue;
    // Threads waiting for a job, the last one to finish at the back.
    std::vector<Worker*>* m_idle;
    // Threads of the pool that have not ended yet (running or waiting).
    int m_live_workers;
};

} // namespace utils
