#include "utils/ThreadPool.h"

#include "utils/Condition.h"
#include "utils/Logger.h"
#include "utils/Mutex.h"
#include "utils/Thread.h"

#include <string>

namespace utils {

namespace {

// What a job thread receives; the thread deletes it when it starts.
struct JobRecord {
    ThreadPool* pool;
    ThreadPoolJob* job;
};

// Runs and deletes a job; an exception of the job ends here.
void runJob(ThreadPoolJob* job)
{
    try {
        job->execute();
    } catch (...) {
        formatted_log_t(ERROR, "job on thread %1% ended with an exception") % Thread::get_id();
    }
    delete job;
}

} // namespace

ThreadPoolJob::~ThreadPoolJob() = default;

ThreadPool::ThreadPool(int /*size*/)
    : m_running_count(0), m_pending_high_tide(0), m_stop(false), m_mutex(new Mutex),
      m_condition(new Condition), m_queue(new std::deque<ThreadPoolJob*>)
{
}

ThreadPool::~ThreadPool()
{
    formatted_log_t(DEBUG, "terminating thread pool...");
    m_stop = true;
    formatted_log_t(DEBUG, "notifying all pool threads...");
    m_condition->notifyAll();
    while (getRunningJobCount() != 0) {
        Thread::sleep(1);
    }
    formatted_log_t(DEBUG, "thread pool join complete for all threads");
    formatted_log_t(DEBUG, "thread pool high tide was %1%") % m_pending_high_tide;
    delete m_condition;
    delete m_mutex;
    formatted_log_t(DEBUG, "thread pool no longer present");
    delete m_queue;
}

void ThreadPool::addJob(ThreadPoolJob* job)
{
    if (job == nullptr) {
        return;
    }
    Lock lock(m_mutex, false);
    // Counted before its thread starts, so that the destructor waits for it too.
    const std::string name = std::to_string(m_running_count) + " of ThreadPool";
    ++m_running_count;
    JobRecord* record = new JobRecord{this, job};
    try {
        Thread thread(name, &ThreadPool::detatchedThreadRoutine, record);
        formatted_log_t(DEBUG, "creating detatched thread %1%.") % name;
    } catch (...) {
        --m_running_count;
        delete record;
        throw;
    }
}

void ThreadPool::detatchedThreadRoutine(void* argument)
{
    JobRecord* record = static_cast<JobRecord*>(argument);
    ThreadPool* pool = record->pool;
    ThreadPoolJob* job = record->job;
    delete record;

    const std::string id = Thread::get_id();
    formatted_log_t(DEBUG, "now detatched thread %1% is active.") % id;
    runJob(job);
    const int pending = pool->getPendingJobCount();
    pool->countOut();
    // The pool may be gone from here on.
    formatted_log_t(DEBUG, "job done by detatched thread %1%. [pending count=%2%]") % id % pending;
    formatted_log_t(DEBUG, "end of detatchedThreadRoutine for thread %1%") % id;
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

int ThreadPool::getPendingJobHighTide()
{
    Lock lock(m_mutex, false);
    return m_pending_high_tide;
}

} // namespace utils
