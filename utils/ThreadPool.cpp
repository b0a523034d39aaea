#include "utils/ThreadPool.h"

#include "utils/Logger.h"
#include "utils/Thread.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace utils {

namespace {

thread_local std::string t_jobName;

// Runs and deletes a job; an exception of the job ends here.
void runJob(ThreadPoolJob* job)
{
    bool escaped = false;
    try {
        job->execute();
    } catch (...) {
        escaped = true;
    }
    if (escaped) {
        logQuietly(ERROR, "a job of the thread pool ended with an exception");
    }
    delete job;
}

// Threads that have left a pool, joined when this goes (outside the pool's
// mutex: made before the lock, it goes after it).
struct EndedThreads {
    std::vector<std::unique_ptr<Thread>> threads;
    ~EndedThreads() { join(); }
    void join()
    {
        for (const std::unique_ptr<Thread>& thread : threads) {
            thread->join();
        }
        threads.clear();
    }
};

} // namespace

// What a job thread receives: its pool, the job to run next (null while it
// waits) and that job's name, guarded by the pool's mutex; its own wake-up.
struct ThreadPool::Worker {
    Worker(ThreadPool* poolIn, ThreadPoolJob* jobIn, std::string nameIn)
        : pool(poolIn), job(jobIn), name(std::move(nameIn))
    {
    }

    ThreadPool* pool;
    ThreadPoolJob* job;
    std::string name;
    // Its thread's place among the pool's threads.
    std::list<std::unique_ptr<Thread>>::iterator self;
    // The party of the job it runs or is handed.
    Whose whose;
    std::condition_variable wake;
    // Threads that have handed this worker a job and not yet woken it: the
    // worker is not freed before they are done with it.
    std::atomic<int> wakers{0};
};

ThreadPoolJob::~ThreadPoolJob() = default;

void ThreadPoolJob::refuse() {}

ThreadPool::ThreadPool(int size, int jobLimit) : ThreadPool(size, jobLimit, Queue()) {}

ThreadPool::ThreadPool(int /*size*/, int jobLimit, Queue queue)
    : m_running_count(0), m_pending_high_tide(0), m_stop(false), m_running_owners(0), m_waiting_count(0),
      m_queue_bounds(queue), m_expiring(false), m_live_workers(0),
      m_job_limit(jobLimit > 0 ? jobLimit : NO_LIMIT), m_refusing_threads(0), m_refused_count(0)
{
    m_queue_bounds.length = std::max(m_queue_bounds.length, 0);
    // The other jobs keep at least one place.
    m_queue_bounds.keptPlaces =
        m_job_limit == NO_LIMIT ? 0 : std::max(0, std::min(m_queue_bounds.keptPlaces, m_job_limit - 1));
}

ThreadPool::~ThreadPool()
{
    formatted_log_t(DEBUG, "terminating thread pool...");
    m_stop = true;
    formatted_log_t(DEBUG, "notifying all pool threads...");
    EndedThreads ended;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.notify_all();
        // Jobs still waiting for a place are refused now.
        m_queue_changed.notify_all();
        for (Worker* worker : m_idle) {
            worker->wake.notify_one();
        }
        // Every job finishes or is refused, and every thread leaves the pool before it goes.
        m_changed.wait(lock, [this] {
            return m_running_count == 0 && m_live_workers == 0 && m_refusing_threads == 0 && !m_expiring &&
                   m_waiting_count == 0;
        });
        ended.threads.swap(m_ended);
    }
    ended.join(); // before the log says that every thread has ended
    formatted_log_t(DEBUG, "thread pool join complete for all threads");
    formatted_log_t(DEBUG, "thread pool high tide was %1%") % m_pending_high_tide;
    formatted_log_t(DEBUG, "thread pool no longer present");
}

const std::string& ThreadPool::jobThreadName()
{
    return t_jobName;
}

ThreadPool::Party& ThreadPool::partyOf(const Whose& whose)
{
    return whose.jobClass == JobClass::Kept ? m_owners[whose.owner] : m_others;
}

void ThreadPool::forgetIfDone(const Whose& whose)
{
    if (whose.jobClass != JobClass::Kept) {
        return;
    }
    const auto found = m_owners.find(whose.owner);
    if (found != m_owners.end() && found->second.running == 0 && found->second.queue.empty()) {
        m_owners.erase(found);
    }
}

std::string ThreadPool::countIn(const Whose& whose)
{
    // Counted before its thread takes it, so that the destructor waits for it too.
    std::string name = std::to_string(m_running_count) + " of ThreadPool";
    ++m_running_count;
    Party& party = partyOf(whose);
    if (whose.jobClass == JobClass::Kept && party.running == 0) {
        ++m_running_owners;
    }
    ++party.running;
    return name;
}

void ThreadPool::countOut(const Whose& whose)
{
    --m_running_count;
    Party& party = partyOf(whose);
    --party.running;
    if (whose.jobClass == JobClass::Kept && party.running == 0) {
        --m_running_owners;
    }
    forgetIfDone(whose);
}

int ThreadPool::placesKept() const
{
    return (m_others.running == 0 ? 1 : 0) + std::max(0, m_queue_bounds.keptPlaces - m_running_owners);
}

bool ThreadPool::hasPlace(const Whose& whose) const
{
    if (m_job_limit == NO_LIMIT) {
        return true;
    }
    if (m_running_count >= m_job_limit) {
        return false;
    }
    int running = m_others.running;
    if (whose.jobClass == JobClass::Kept) {
        const auto found = m_owners.find(whose.owner);
        running = found != m_owners.end() ? found->second.running : 0;
    }
    if (running >= m_job_limit - m_queue_bounds.keptPlaces) {
        return false;
    }
    // A party's first job takes the place kept for it; any other leaves the
    // kept places free.
    const bool kept =
        running == 0 && (whose.jobClass == JobClass::Other || m_running_owners < m_queue_bounds.keptPlaces);
    return kept || m_job_limit - m_running_count - 1 >= placesKept();
}

void ThreadPool::addJob(ThreadPoolJob* job, JobClass jobClass, const std::string& owner)
{
    if (job == nullptr) {
        return;
    }
    const Whose whose{jobClass, jobClass == JobClass::Kept ? owner : std::string()};
    Worker* idle = nullptr;
    std::string name;
    EndedThreads ended;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!hasPlace(whose)) {
            queueOrRefuse(job, whose);
            return;
        }
        name = countIn(whose);
        if (m_idle.empty()) {
            Worker* worker = new Worker(this, job, name);
            worker->whose = whose;
            ++m_live_workers;
            // The threads that left since a thread last started are joined now.
            ended.threads.swap(m_ended);
            try {
                worker->self =
                    startThread(name, [worker](Threads::iterator) { detatchedThreadRoutine(worker); });
                formatted_log_t(DEBUG, "creating detatched thread %1%.") % name;
            } catch (...) {
                countOut(whose);
                --m_live_workers;
                delete worker;
                throw;
            }
            return;
        }
        idle = m_idle.back();
        m_idle.pop_back();
        idle->job = job;
        idle->name = name;
        idle->whose = whose;
        idle->wakers.fetch_add(1);
    }
    // Woken once the lock is free: woken under it, the thread would only wait
    // for the lock.
    idle->wake.notify_one();
    idle->wakers.fetch_sub(1);
    formatted_log_t(DEBUG, "creating detatched thread %1%.") % name;
}

void ThreadPool::queueOrRefuse(ThreadPoolJob* job, const Whose& whose)
{
    std::deque<Waiting>& queue = partyOf(whose).queue;
    if (!m_stop && static_cast<int>(queue.size()) < m_queue_bounds.length) {
        if (!m_expiring) {
            try {
                startThread("queue of ThreadPool", [this](Threads::iterator self) { expireWaiting(self); });
                m_expiring = true;
            } catch (...) {
                // Without it the waits still end when a place comes free.
                logQuietly(WARNING, "thread pool: the waits of queued jobs end only as places come free");
            }
        }
        queue.push_back(Waiting{job, std::chrono::steady_clock::now() + m_queue_bounds.wait});
        ++m_waiting_count;
        m_pending_high_tide = std::max(m_pending_high_tide, m_waiting_count);
        m_queue_changed.notify_one();
        return;
    }
    forgetIfDone(whose);
    ++m_refused_count;
    if (!queueRefusal(job)) {
        formatted_log_t(WARNING, "thread pool full and no room to refuse: a job is dropped");
        delete job;
    }
}

void ThreadPool::refuseFront(std::deque<Waiting>& queue)
{
    ThreadPoolJob* job = queue.front().job;
    queue.pop_front();
    --m_waiting_count;
    ++m_refused_count;
    if (!queueRefusal(job)) {
        formatted_log_t(WARNING, "thread pool full and no room to refuse: a job is dropped");
        delete job;
    }
}

std::chrono::steady_clock::time_point ThreadPool::refuseExpired(std::chrono::steady_clock::time_point now)
{
    // Oldest first: the fronts' waits end first.
    auto next = std::chrono::steady_clock::time_point::max();
    const auto expire = [&](std::deque<Waiting>& queue) {
        while (!queue.empty() && (queue.front().deadline <= now || m_stop)) {
            refuseFront(queue);
        }
        if (!queue.empty()) {
            next = std::min(next, queue.front().deadline);
        }
    };
    for (auto owner = m_owners.begin(); owner != m_owners.end();) {
        expire(owner->second.queue);
        owner = owner->second.running == 0 && owner->second.queue.empty() ? m_owners.erase(owner)
                                                                          : std::next(owner);
    }
    expire(m_others.queue);
    return next;
}

ThreadPoolJob* ThreadPool::takeWaiting(std::chrono::steady_clock::time_point now, Whose& whose)
{
    refuseExpired(now);
    // Among the owners that wait and may run one more, the one that runs the
    // fewest; of those, the one whose oldest waiting job came first.
    auto chosen = m_owners.end();
    const auto before = [&chosen](const Party& party) {
        const Party& other = chosen->second;
        return party.running != other.running ? party.running < other.running
                                              : party.queue.front().deadline < other.queue.front().deadline;
    };
    for (auto owner = m_owners.begin(); owner != m_owners.end(); ++owner) {
        if (!owner->second.queue.empty() && (chosen == m_owners.end() || before(owner->second)) &&
            hasPlace(Whose{JobClass::Kept, owner->first})) {
            chosen = owner;
        }
    }
    std::deque<Waiting>* queue = nullptr;
    if (chosen != m_owners.end()) {
        whose = Whose{JobClass::Kept, chosen->first};
        queue = &chosen->second.queue;
    } else if (!m_others.queue.empty() && hasPlace(Whose{})) {
        whose = Whose{};
        queue = &m_others.queue;
    } else {
        return nullptr;
    }
    ThreadPoolJob* job = queue->front().job;
    queue->pop_front();
    --m_waiting_count;
    return job;
}

void ThreadPool::expireWaiting(Threads::iterator self)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto idleUntil = [] {
        return std::chrono::steady_clock::now() + std::chrono::seconds(IDLE_THREAD_SECONDS);
    };
    auto idleEnd = idleUntil();
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        const auto next = refuseExpired(now);
        if (next != std::chrono::steady_clock::time_point::max()) {
            m_queue_changed.wait_until(lock, next);
            idleEnd = idleUntil();
            continue;
        }
        if (m_stop || now >= idleEnd) {
            break;
        }
        m_queue_changed.wait_until(lock, idleEnd);
    }
    m_expiring = false;
    leave(self);
    m_changed.notify_all();
}

bool ThreadPool::queueRefusal(ThreadPoolJob* job)
{
    if (static_cast<int>(m_refusals.size()) >= REFUSALS_WAITING) {
        return false;
    }
    if (m_refusing_threads < REFUSING_THREADS && static_cast<int>(m_refusals.size()) >= m_refusing_threads) {
        try {
            startThread("refusing job of ThreadPool",
                        [this](Threads::iterator self) { refuseWaiting(self); });
            ++m_refusing_threads;
        } catch (...) {
            if (m_refusing_threads == 0) {
                return false;
            }
        }
    }
    m_refusals.push_back(job);
    return true;
}

void ThreadPool::refuseWaiting(Threads::iterator self)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_refusals.empty()) {
        ThreadPoolJob* job = m_refusals.front();
        m_refusals.pop_front();
        lock.unlock();
        try {
            job->refuse();
        } catch (...) {
            logQuietly(ERROR, "a refused job of the thread pool ended with an exception");
        }
        delete job;
        lock.lock();
    }
    --m_refusing_threads;
    leave(self);
    m_changed.notify_all();
}

ThreadPool::Threads::iterator ThreadPool::startThread(const std::string& name,
                                                      std::function<void(Threads::iterator)> body)
{
    const Threads::iterator self = m_threads.emplace(m_threads.end());
    try {
        // The thread needs the mutex, held here, before it can use its place.
        *self = std::make_unique<Thread>(name, [body = std::move(body), self] { body(self); });
    } catch (...) {
        m_threads.erase(self);
        throw;
    }
    return self;
}

void ThreadPool::leave(Threads::iterator self)
{
    m_ended.push_back(std::move(*self));
    m_threads.erase(self);
}

ThreadPoolJob* ThreadPool::finishAndAwait(Worker* worker, const std::string& threadId)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const int pending = m_waiting_count;
    countOut(worker->whose);
    // The place goes to the oldest job that waits for one, on this thread.
    Whose next;
    if (ThreadPoolJob* job = takeWaiting(std::chrono::steady_clock::now(), next)) {
        worker->whose = next;
        t_jobName = countIn(next);
        return job;
    }
    m_idle.push_back(worker);
    m_changed.notify_all();
    formatted_log_t(DEBUG, "job done by detatched thread %1%. [pending count=%2%]") % threadId % pending;
    formatted_log_t(DEBUG, "end of detatchedThreadRoutine for thread %1%") % threadId;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(IDLE_THREAD_SECONDS);
    while (worker->job == nullptr && !m_stop) {
        if (worker->wake.wait_until(lock, deadline) == std::cv_status::timeout) {
            break;
        }
    }
    if (ThreadPoolJob* job = worker->job) {
        worker->job = nullptr;
        t_jobName = worker->name;
        return job;
    }
    // Nobody took this worker (a job handed over removes it from the list).
    for (auto it = m_idle.begin(); it != m_idle.end(); ++it) {
        if (*it == worker) {
            m_idle.erase(it);
            break;
        }
    }
    --m_live_workers;
    leave(worker->self);
    m_changed.notify_all();
    lock.unlock();
    // A thread that handed this worker an earlier job may not have woken it yet.
    while (worker->wakers.load() != 0) {
        std::this_thread::yield();
    }
    delete worker;
    return nullptr;
}

void ThreadPool::detatchedThreadRoutine(void* argument)
{
    Worker* worker = static_cast<Worker*>(argument);
    ThreadPool* pool = worker->pool;
    const std::string id = Thread::get_id();
    ThreadPoolJob* job = nullptr;
    {
        std::lock_guard<std::mutex> lock(pool->m_mutex);
        job = worker->job;
        worker->job = nullptr;
        t_jobName = worker->name;
    }
    while (job != nullptr) {
        formatted_log_t(DEBUG, "now detatched thread %1% is active.") % id;
        runJob(job);
        t_jobName.clear();
        // Counts the job out and takes the next one from here on; the pool
        // stays until this thread has left it.
        job = pool->finishAndAwait(worker, id);
    }
}

int ThreadPool::getRunningJobCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running_count;
}

int ThreadPool::getPendingJobCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waiting_count;
}

int ThreadPool::getThreadCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_live_workers;
}

int ThreadPool::getRefusedJobCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_refused_count;
}

int ThreadPool::getPendingJobHighTide()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending_high_tide;
}

} // namespace utils
