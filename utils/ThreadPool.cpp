#include "utils/ThreadPool.h"

#include "utils/Condition.h"
#include "utils/Logger.h"
#include "utils/Mutex.h"
#include "utils/Thread.h"

#include <string>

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

} // namespace

// What a job thread receives: its pool, the job to run next (null while it
// waits) and that job's name. Guarded by the pool's mutex.
struct ThreadPool::Worker {
    ThreadPool* pool;
    ThreadPoolJob* job;
    std::string name;
    Condition wake;
};

ThreadPoolJob::~ThreadPoolJob() = default;

ThreadPool::ThreadPool(int /*size*/)
    : m_running_count(0), m_pending_high_tide(0), m_stop(false), m_mutex(new Mutex),
      m_condition(new Condition), m_queue(new std::deque<ThreadPoolJob*>), m_idle(new std::vector<Worker*>),
      m_live_workers(0)
{
}

ThreadPool::~ThreadPool()
{
    formatted_log_t(DEBUG, "terminating thread pool...");
    m_stop = true;
    formatted_log_t(DEBUG, "notifying all pool threads...");
    {
        Lock lock(m_mutex, false);
        m_condition->notifyAll();
        for (Worker* worker : *m_idle) {
            worker->wake.notifyOne();
        }
        // Every job finishes, and every thread leaves the pool before it goes.
        while (m_running_count != 0 || m_live_workers != 0) {
            m_condition->wait(&lock);
        }
    }
    formatted_log_t(DEBUG, "thread pool join complete for all threads");
    formatted_log_t(DEBUG, "thread pool high tide was %1%") % m_pending_high_tide;
    delete m_condition;
    delete m_mutex;
    formatted_log_t(DEBUG, "thread pool no longer present");
    delete m_queue;
    delete m_idle;
}

const std::string& ThreadPool::jobThreadName()
{
    return t_jobName;
}

bool ThreadPool::handToIdleWorker(ThreadPoolJob* job, const std::string& name)
{
    if (m_idle->empty()) {
        return false;
    }
    Worker* worker = m_idle->back();
    m_idle->pop_back();
    worker->job = job;
    worker->name = name;
    worker->wake.notifyOne();
    return true;
}

void ThreadPool::addJob(ThreadPoolJob* job)
{
    if (job == nullptr) {
        return;
    }
    Lock lock(m_mutex, false);
    // Counted before its thread takes it, so that the destructor waits for it too.
    std::string name = std::to_string(m_running_count) + " of ThreadPool";
    ++m_running_count;
    if (handToIdleWorker(job, name)) {
        formatted_log_t(DEBUG, "creating detatched thread %1%.") % name;
        return;
    }
    Worker* worker = new Worker{this, job, name, {}};
    ++m_live_workers;
    try {
        Thread thread(name, &ThreadPool::detatchedThreadRoutine, worker);
        formatted_log_t(DEBUG, "creating detatched thread %1%.") % name;
    } catch (...) {
        --m_running_count;
        --m_live_workers;
        delete worker;
        throw;
    }
}

void ThreadPool::offerWorker(Worker* worker)
{
    Lock lock(m_mutex, false);
    --m_running_count;
    m_idle->push_back(worker);
    m_condition->notifyAll();
}

bool ThreadPool::awaitNextJob(Worker* worker)
{
    Lock lock(m_mutex, false);
    while (worker->job == nullptr && !m_stop) {
        if (!worker->wake.timed_wait(&lock, IDLE_THREAD_SECONDS)) {
            break;
        }
    }
    if (worker->job != nullptr) {
        return true;
    }
    // Nobody took this worker (a job handed over removes it from the list).
    for (auto it = m_idle->begin(); it != m_idle->end(); ++it) {
        if (*it == worker) {
            m_idle->erase(it);
            break;
        }
    }
    delete worker;
    --m_live_workers;
    m_condition->notifyAll();
    return false;
}

void ThreadPool::detatchedThreadRoutine(void* argument)
{
    Worker* worker = static_cast<Worker*>(argument);
    ThreadPool* pool = worker->pool;
    const std::string id = Thread::get_id();
    bool working = true;
    while (working) {
        ThreadPoolJob* job = nullptr;
        {
            Lock lock(pool->m_mutex, false);
            job = worker->job;
            worker->job = nullptr;
            t_jobName = worker->name;
        }
        formatted_log_t(DEBUG, "now detatched thread %1% is active.") % id;
        runJob(job);
        t_jobName.clear();
        const int pending = pool->getPendingJobCount();
        // Counts the job out and takes the next one from here on; the pool
        // stays until this thread has left it.
        pool->offerWorker(worker);
        formatted_log_t(DEBUG, "job done by detatched thread %1%. [pending count=%2%]") % id % pending;
        formatted_log_t(DEBUG, "end of detatchedThreadRoutine for thread %1%") % id;
        working = pool->awaitNextJob(worker);
    }
}

void ThreadPool::threadRoutine(void* argument)
{
    ThreadPool* pool = static_cast<ThreadPool*>(argument);
    const std::string id = Thread::get_id();
    while (!pool->m_stop) {
        formatted_log_t(DEBUG, "thread %1% is going to sleep.") % id;
        ThreadPoolJob* job = nullptr;
        {
            Lock lock(pool->m_mutex, false);
            if (pool->m_queue->empty() && !pool->m_stop) {
                pool->m_condition->wait(&lock);
            }
            formatted_log_t(DEBUG, "now thread %1% is active.") % id;
            if (!pool->m_queue->empty()) {
                job = pool->m_queue->front();
                pool->m_queue->pop_front();
                ++pool->m_running_count;
            }
        }
        if (job == nullptr) {
            continue;
        }
        runJob(job);
        const int pending = pool->getPendingJobCount();
        pool->countOut();
        formatted_log_t(DEBUG, "job done by thread %1%. [pending count=%2%]") % id % pending;
    }
    formatted_log_t(DEBUG, "end of threadRoutine for thread %1%") % id;
}

void ThreadPool::countOut()
{
    Lock lock(m_mutex, false);
    --m_running_count;
    m_condition->notifyAll();
}

int ThreadPool::getRunningJobCount()
{
    Lock lock(m_mutex, false);
    return m_running_count;
}

int ThreadPool::getPendingJobCount()
{
    Lock lock(m_mutex, false);
    return static_cast<int>(m_queue->size());
}

int ThreadPool::getThreadCount()
{
    Lock lock(m_mutex, false);
    return m_live_workers;
}

int ThreadPool::getPendingJobHighTide()
{
    Lock lock(m_mutex, false);
    return m_pending_high_tide;
}

} // namespace utils
