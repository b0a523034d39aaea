#pragma once

// Runs every job at once on a thread of its own; jobs never queue. A thread
// that has finished its job waits a few seconds for the next one and ends when
// none comes, so a busy pool reuses its threads and an idle pool keeps none.
// A job goes to a waiting thread when there is one, to a new thread otherwise.
//
// A pool with a job limit runs at most that many jobs at once. A job beyond
// it waits in arrival order for a place, when the pool has a queue: at most
// `Queue::length` jobs wait, each at most `Queue::wait`; a thread that
// finishes its job takes the oldest waiting one. A job that finds the queue
// full (or the pool without one), or whose wait is over, is refused instead
// of run: its refuse() (a quick answer that the job was not run) runs on one
// of at most REFUSING_THREADS threads of the pool, the refused jobs waiting
// for them at most REFUSALS_WAITING deep; a job beyond that too is deleted
// unrun. One more thread of the pool ends the waits that are over while
// every place stays taken. So the pool's threads stay within the limit,
// REFUSING_THREADS and that one, and nothing waits in it without end.
//
// Places can be kept for one class of jobs (the web front's requests of a
// live session), a share of them for each owner of such jobs (the session's
// user): `Queue::keptPlaces` owners. The pool's parties are those owners and
// the other jobs together. A party's first job always finds a place while
// the pool has a place kept for it: every other job runs only while that
// many places stay free for the parties that run none (one for the other
// jobs, one for each of the `keptPlaces` owners beyond those that run
// some). No party runs more than the limit less `keptPlaces` at once. Each
// owner waits in a queue of its own, of `Queue::length`, as the other jobs
// do; a place that comes free goes to the waiting owner that runs the
// fewest jobs and may run one more (the oldest waiting job of those), kept
// jobs before the others. So one party, however
// many jobs it sends, never takes the places or the queue of another: an
// owner's jobs wait only behind its own.
//
// The pool owns a job from addJob on and deletes it after execute() or
// refuse(). The destructor waits until every accepted job has finished, every
// refused one has been answered and every thread of the pool has ended:
// each is joined, so that what the threads leave behind when they end (the
// destructors of their thread-local data) is done before the pool is gone.

#include "utility_export.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace utils {

class Thread;

class UTILITY_EXPORT ThreadPoolJob {
public:
    virtual ~ThreadPoolJob();
    virtual void execute() = 0;
    // Instead of execute(), for a job beyond the pool's limit; nothing by default.
    virtual void refuse();
};

class UTILITY_EXPORT ThreadPool {
public:
    // No job limit: the size sets none; one thread runs per job.
    static constexpr int NO_LIMIT = 0;
    // Where jobs beyond the job limit wait; none by default (refused at once).
    struct Queue {
        int length = 0;
        std::chrono::milliseconds wait{0};
        int keptPlaces = 0;
    };
    enum class JobClass { Other, Kept };
    explicit ThreadPool(int size, int jobLimit = NO_LIMIT);
    ThreadPool(int size, int jobLimit, Queue queue);
    virtual ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Runs the job on a waiting thread of the pool or on a new one, queues it
    // or refuses it beyond the job limit; a null job is ignored. When no thread can be
    // made for a job to run, the exception reaches the caller, who keeps the job.
    // A kept job belongs to `owner`; the other jobs have none.
    void addJob(ThreadPoolJob* job, JobClass jobClass = JobClass::Other,
                const std::string& owner = std::string());
    int getRunningJobCount();
    // Jobs waiting in the queue, now and at most since the pool began.
    int getPendingJobCount();
    int getPendingJobHighTide();
    // Threads of the pool that have not ended yet, running a job or waiting for one.
    int getThreadCount();
    // Jobs refused since the pool began.
    int getRefusedJobCount();

    // Body of every job thread; the argument is the thread's worker record.
    static void detatchedThreadRoutine(void* worker);
    // The name of the job the calling thread runs ("N of ThreadPool", N the
    // running-job count when the job was added); empty outside a job.
    static const std::string& jobThreadName();
    // Seconds a thread waits for another job before it ends.
    static constexpr int IDLE_THREAD_SECONDS = 5;
    // Threads that answer refused jobs, and refused jobs that wait for them.
    static constexpr int REFUSING_THREADS = 4;
    static constexpr int REFUSALS_WAITING = 256;

private:
    struct Worker;
    using Threads = std::list<std::unique_ptr<Thread>>;
    struct Waiting {
        ThreadPoolJob* job;
        std::chrono::steady_clock::time_point deadline;
    };
    // A party of the pool: the jobs of one owner, or the other jobs; those
    // that run and those that wait.
    struct Party {
        int running = 0;
        std::deque<Waiting> queue;
    };
    // Who a job is run for: its class and, for a kept job, its owner.
    struct Whose {
        JobClass jobClass = JobClass::Other;
        std::string owner;
    };
    // Under the mutex: the job's party (made when it has none).
    Party& partyOf(const Whose& whose);
    // Under the mutex: the owner's party is forgotten when it neither runs nor waits.
    void forgetIfDone(const Whose& whose);
    // Under the mutex: a job of the party starts counting as running; the
    // pool's own "N of ThreadPool" name for it.
    std::string countIn(const Whose& whose);
    void countOut(const Whose& whose);
    // Under the mutex: the places kept free for the parties that run no job.
    int placesKept() const;
    // Under the mutex: whether a job of the party runs now.
    bool hasPlace(const Whose& whose) const;
    // Under the mutex: the oldest waiting job that has a place and whose wait
    // is not over (kept jobs first), those before it whose wait is over
    // refused; null when none; `whose` is set to its party.
    ThreadPoolJob* takeWaiting(std::chrono::steady_clock::time_point now, Whose& whose);
    // Under the mutex: refuses the waiting jobs whose wait is over (all of
    // them once the pool stops); the earliest end of a wait still to come.
    std::chrono::steady_clock::time_point refuseExpired(std::chrono::steady_clock::time_point now);
    // Under the mutex: queues the job beyond its places, or refuses it.
    void queueOrRefuse(ThreadPoolJob* job, const Whose& whose);
    // Under the mutex: refuses the front of the queue.
    void refuseFront(std::deque<Waiting>& queue);
    // Body of the thread that refuses the jobs whose wait is over.
    void expireWaiting(Threads::iterator self);
    // Counts the worker's finished job out, lists the worker as waiting and
    // waits for its next job: the job, or null when the worker is to end
    // (then it is freed).
    ThreadPoolJob* finishAndAwait(Worker* worker, const std::string& threadId);
    // Under the mutex: hands the job to the refusing threads; false when
    // they have no room left.
    bool queueRefusal(ThreadPoolJob* job);
    // Body of a refusing thread: refuses the waiting jobs until none is left.
    void refuseWaiting(Threads::iterator self);
    // Under the mutex: starts a thread of the pool that runs `body` with its
    // place among the pool's threads; the thread hands that place to leave()
    // once it is done with the pool. An exception if no thread can be made.
    Threads::iterator startThread(const std::string& name, std::function<void(Threads::iterator)> body);
    // Under the mutex: the calling thread is done with the pool; it is
    // joined later (the next time a thread starts, or by the destructor).
    void leave(Threads::iterator self);

    int m_running_count;
    int m_pending_high_tide;
    std::atomic<bool> m_stop;
    std::mutex m_mutex;
    // Notified when a job is counted out or a thread ends.
    std::condition_variable m_changed;
    // The other jobs, and the owners of kept jobs that run or wait; the
    // owners that run some; the bounds of the queues.
    Party m_others;
    std::map<std::string, Party> m_owners;
    int m_running_owners;
    int m_waiting_count;
    Queue m_queue_bounds;
    // Whether the thread that ends waits runs, and what wakes it.
    bool m_expiring;
    std::condition_variable m_queue_changed;
    // Threads waiting for a job, the last one to finish at the back.
    std::vector<Worker*> m_idle;
    // Threads of the pool that have not ended yet (running or waiting).
    int m_live_workers;
    // Jobs that run at once at most; NO_LIMIT for none.
    int m_job_limit;
    // Refused jobs waiting for a refusing thread, the threads that refuse
    // them, and the jobs refused so far.
    std::deque<ThreadPoolJob*> m_refusals;
    int m_refusing_threads;
    int m_refused_count;
    // The pool's threads that have not left it, and those that have and
    // are not joined yet.
    Threads m_threads;
    std::vector<std::unique_ptr<Thread>> m_ended;
};

} // namespace utils
