#include "utils/ThreadPool.h"
#include "utils/Thread.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <dirent.h>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A gate the test opens; jobs wait on it.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int entered = 0;

    void pass()
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++entered;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    void waitForEntered(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, testsupport::WAIT_LIMIT, [&] { return entered >= count; }));
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
};

// Records what happened to it; optionally blocks on a gate or throws.
class ProbeJob : public utils::ThreadPoolJob {
public:
    struct Trace {
        std::atomic<int> executed{0};
        std::atomic<int> deleted{0};
        std::atomic<int> refused{0};
    };

    ProbeJob(Trace& trace, Gate* gate, bool throws) : m_trace(trace), m_gate(gate), m_throws(throws) {}
    ~ProbeJob() override { ++m_trace.deleted; }

    void refuse() override { ++m_trace.refused; }

    void execute() override
    {
        if (m_gate != nullptr) {
            m_gate->pass();
        }
        ++m_trace.executed;
        if (m_throws) {
            throw std::runtime_error("job failed");
        }
    }

private:
    Trace& m_trace;
    Gate* m_gate;
    bool m_throws;
};

// Runs a function as a job and keeps the name of the job's thread.
class NamedJob : public utils::ThreadPoolJob {
public:
    NamedJob(std::function<void()> work, std::string* name) : m_work(std::move(work)), m_name(name) {}
    void execute() override
    {
        if (m_name != nullptr) {
            *m_name = utils::ThreadPool::jobThreadName();
        }
        if (m_work) {
            m_work();
        }
    }

private:
    std::function<void()> m_work;
    std::string* m_name;
};

// The threads of this process, as the kernel lists them.
int processThreadCount()
{
    int count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) {
            count += entry->d_name[0] != '.' ? 1 : 0;
        }
        ::closedir(tasks);
    }
    return count;
}

bool eventually(const std::function<bool()>& condition,
                std::chrono::steady_clock::duration limit = testsupport::WAIT_LIMIT)
{
    return testsupport::waitFor(condition, limit, 100us);
}

TEST(ThreadPoolTest, NullJobCreatesNoThreadAndChangesNoCounter)
{
    utils::ThreadPool pool(4);
    const auto threads = utils::Thread::get_active_thread_count();
    pool.addJob(nullptr);
    EXPECT_EQ(threads, utils::Thread::get_active_thread_count());
    EXPECT_EQ(0, pool.getRunningJobCount());
    EXPECT_EQ(0, pool.getPendingJobCount());
}

TEST(ThreadPoolTest, JobsRunAtOnceOnTheirOwnThreadsWithoutQueueing)
{
    ProbeJob::Trace trace;
    Gate gate;
    {
        // The size is no limit: three jobs run together in a pool of one.
        utils::ThreadPool pool(1);
        for (int i = 0; i < 3; ++i) {
            pool.addJob(new ProbeJob(trace, &gate, false));
        }
        gate.waitForEntered(3);
        EXPECT_EQ(3, pool.getRunningJobCount());
        EXPECT_EQ(0, pool.getPendingJobCount());
        EXPECT_EQ(0, pool.getPendingJobHighTide());
        gate.release();
        EXPECT_TRUE(eventually([&] { return pool.getRunningJobCount() == 0; }));
        EXPECT_EQ(3, trace.executed.load());
        EXPECT_EQ(3, trace.deleted.load());
    }
}

TEST(ThreadPoolTest, ThrowingJobIsDeletedAndCountedOut)
{
    ProbeJob::Trace trace;
    utils::ThreadPool pool(2);
    pool.addJob(new ProbeJob(trace, nullptr, true));
    EXPECT_TRUE(eventually([&] { return trace.deleted.load() == 1 && pool.getRunningJobCount() == 0; }));
    EXPECT_EQ(1, trace.executed.load());
}

TEST(ThreadPoolTest, DestructorWaitsForAJobAddedJustBefore)
{
    ProbeJob::Trace trace;
    Gate gate;
    auto pool = std::make_unique<utils::ThreadPool>(2);
    pool->addJob(new ProbeJob(trace, &gate, false));
    std::thread opener([&] {
        std::this_thread::sleep_for(200ms);
        gate.release();
    });
    pool.reset();
    // The job had to finish (and be deleted) before the pool went away.
    EXPECT_EQ(1, trace.executed.load());
    EXPECT_EQ(1, trace.deleted.load());
    opener.join();
}

// What a job leaves in its thread's thread-local data (a library's
// per-thread state) is destroyed as the thread ends, after the thread has
// left the pool: the pool goes only once that is done, or it would be left
// to a process that may be exiting.
struct ThreadEndProbe {
    std::atomic<bool>* ended = nullptr;
    ~ThreadEndProbe()
    {
        if (ended != nullptr) {
            std::this_thread::sleep_for(100ms);
            ended->store(true);
        }
    }
};

TEST(ThreadPoolTest, DestructorReturnsOnlyOnceTheThreadsHaveEnded)
{
    std::atomic<bool> ended{false};
    auto pool = std::make_unique<utils::ThreadPool>(2);
    std::atomic<bool> ran{false};
    pool->addJob(new NamedJob(
        [&] {
            thread_local ThreadEndProbe probe;
            probe.ended = &ended;
            ran = true;
        },
        nullptr));
    ASSERT_TRUE(eventually([&] { return ran.load() && pool->getRunningJobCount() == 0; }));
    pool.reset();
    EXPECT_TRUE(ended.load());
}

TEST(ThreadPoolTest, IdlePoolIsDestroyedWithoutSleeping)
{
    const auto start = std::chrono::steady_clock::now();
    {
        utils::ThreadPool pool(4);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
}

TEST(ThreadPoolTest, JobsInSequenceReuseTheirThread)
{
    utils::ThreadPool pool(4);
    const auto threads = utils::Thread::get_active_thread_count();
    std::atomic<int> done{0};
    std::string name;
    for (int i = 0; i < 1000; ++i) {
        pool.addJob(new NamedJob([&] { ++done; }, &name));
        ASSERT_TRUE(eventually([&] { return pool.getRunningJobCount() == 0; }));
        // The running count names the job: nothing else ran meanwhile.
        ASSERT_EQ("0 of ThreadPool", name);
    }
    EXPECT_EQ(1000, done.load());
    EXPECT_LE(utils::Thread::get_active_thread_count() - threads, 3u);
}

TEST(ThreadPoolTest, BlockedJobsDoNotDelayAnotherJob)
{
    const int blocked = 200;
    ProbeJob::Trace trace;
    Gate gate;
    utils::ThreadPool pool(1);
    // Some threads of the pool wait for work already: they are taken first.
    for (int i = 0; i < 4; ++i) {
        pool.addJob(new ProbeJob(trace, nullptr, false));
    }
    ASSERT_TRUE(eventually([&] { return pool.getRunningJobCount() == 0; }));
    for (int i = 0; i < blocked; ++i) {
        pool.addJob(new ProbeJob(trace, &gate, false));
    }
    gate.waitForEntered(blocked);
    EXPECT_EQ(blocked, pool.getRunningJobCount());

    std::mutex mutex;
    std::condition_variable ran;
    bool finished = false;
    std::string name;
    pool.addJob(new NamedJob(
        [&] {
            std::lock_guard<std::mutex> lock(mutex);
            finished = true;
            ran.notify_all();
        },
        &name));
    {
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_TRUE(ran.wait_for(lock, testsupport::WAIT_LIMIT, [&] { return finished; }));
    }
    EXPECT_EQ("200 of ThreadPool", name);
    EXPECT_EQ(0, pool.getPendingJobCount());
    gate.release();
    EXPECT_TRUE(eventually([&] { return pool.getRunningJobCount() == 0; }));
    EXPECT_EQ(4 + blocked, trace.deleted.load());
}

TEST(ThreadPoolTest, DestructorWaitsForJobsOnReusedThreads)
{
    ProbeJob::Trace trace;
    Gate gate;
    auto pool = std::make_unique<utils::ThreadPool>(2);
    for (int i = 0; i < 3; ++i) {
        pool->addJob(new ProbeJob(trace, nullptr, false));
    }
    ASSERT_TRUE(eventually([&] { return trace.deleted.load() == 3 && pool->getRunningJobCount() == 0; }));
    // Both go to threads that wait for work; one of them stays blocked.
    pool->addJob(new ProbeJob(trace, &gate, false));
    pool->addJob(new ProbeJob(trace, nullptr, false));
    std::thread opener([&] {
        gate.waitForEntered(1);
        std::this_thread::sleep_for(100ms);
        gate.release();
    });
    pool.reset();
    EXPECT_EQ(5, trace.executed.load());
    EXPECT_EQ(5, trace.deleted.load());
    opener.join();
}

TEST(ThreadPoolTest, IdleThreadsEndAfterAWhile)
{
    const int before = processThreadCount();
    utils::ThreadPool pool(4);
    Gate gate;
    ProbeJob::Trace trace;
    for (int i = 0; i < 3; ++i) {
        pool.addJob(new ProbeJob(trace, &gate, false));
    }
    gate.waitForEntered(3);
    EXPECT_EQ(3, pool.getThreadCount());
    gate.release();
    ASSERT_TRUE(eventually([&] { return pool.getRunningJobCount() == 0; }));
    // The idle threads go by themselves, without the pool being destroyed.
    // Threads that other tests of this process leave behind only end, so the
    // process returns at least to the count it had before.
    EXPECT_TRUE(
        eventually([&] { return pool.getThreadCount() == 0 && processThreadCount() <= before; },
                   std::chrono::seconds(+utils::ThreadPool::IDLE_THREAD_SECONDS) + testsupport::WAIT_LIMIT));
}

// With a job limit, the jobs beyond it are refused at once, on a few threads,
// while the jobs within it run; once a place is free, a job runs again.
TEST(ThreadPoolTest, JobsBeyondTheLimitAreRefusedAtOnceOnFewThreads)
{
    constexpr int LIMIT = 3;
    constexpr int BEYOND = 100;
    ProbeJob::Trace trace;
    Gate gate;
    utils::ThreadPool pool(LIMIT, LIMIT);
    for (int i = 0; i < LIMIT; ++i) {
        pool.addJob(new ProbeJob(trace, &gate, false));
    }
    gate.waitForEntered(LIMIT);
    // Threads of earlier tests only end meanwhile; a refusing thread that has
    // left the pool may still be ending while a new one starts.
    const int before = processThreadCount();
    for (int i = 0; i < BEYOND; ++i) {
        pool.addJob(new ProbeJob(trace, &gate, false));
        ASSERT_LE(pool.getThreadCount(), LIMIT);
        ASSERT_LE(processThreadCount(), before + 2 * utils::ThreadPool::REFUSING_THREADS);
    }
    EXPECT_TRUE(eventually([&] { return trace.refused.load() == BEYOND && trace.deleted.load() == BEYOND; }));
    EXPECT_EQ(BEYOND, pool.getRefusedJobCount());
    EXPECT_EQ(LIMIT, pool.getRunningJobCount());
    EXPECT_EQ(0, trace.executed.load());

    gate.release();
    ASSERT_TRUE(eventually([&] { return pool.getRunningJobCount() == 0; }));
    pool.addJob(new ProbeJob(trace, nullptr, false));
    EXPECT_TRUE(eventually([&] { return trace.executed.load() == LIMIT + 1; }));
    EXPECT_EQ(BEYOND, trace.refused.load());
}

// With a queue, jobs beyond the limit wait and run in arrival order on the
// thread that finishes, within the limit (one place: the order shows); a job
// beyond the queue's length is refused at once.
TEST(ThreadPoolTest, JobsBeyondTheLimitWaitInOrderUpToTheQueuesLength)
{
    constexpr int LIMIT = 1;
    constexpr int QUEUED = 5;
    utils::ThreadPool::Queue queue;
    queue.length = QUEUED;
    queue.wait = std::chrono::duration_cast<std::chrono::milliseconds>(testsupport::WAIT_LIMIT);
    ProbeJob::Trace trace;
    Gate gate;
    std::mutex orderMutex;
    std::vector<int> order;
    std::atomic<int> runningAtOnce{0};
    std::atomic<int> mostAtOnce{0};
    {
        utils::ThreadPool pool(LIMIT, LIMIT, queue);
        for (int i = 0; i < LIMIT; ++i) {
            pool.addJob(new ProbeJob(trace, &gate, false));
        }
        gate.waitForEntered(LIMIT);
        for (int i = 0; i < QUEUED; ++i) {
            pool.addJob(new NamedJob(
                [&, i] {
                    mostAtOnce = std::max(mostAtOnce.load(), ++runningAtOnce);
                    {
                        std::lock_guard<std::mutex> lock(orderMutex);
                        order.push_back(i);
                    }
                    --runningAtOnce;
                },
                nullptr));
        }
        EXPECT_EQ(QUEUED, pool.getPendingJobCount());
        // The queue is full: one more is refused, not queued.
        pool.addJob(new ProbeJob(trace, nullptr, false));
        EXPECT_TRUE(eventually([&] { return trace.refused.load() == 1; }));
        EXPECT_EQ(LIMIT, pool.getRunningJobCount());
        EXPECT_EQ(QUEUED, pool.getPendingJobHighTide());
        gate.release();
        ASSERT_TRUE(eventually([&] { return pool.getRunningJobCount() == 0; }));
        EXPECT_EQ(0, pool.getPendingJobCount());
        EXPECT_LE(pool.getThreadCount(), LIMIT);
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), order);
    EXPECT_LE(mostAtOnce.load(), LIMIT);
    EXPECT_EQ(1, trace.refused.load());
}

// A queued job whose wait ends while every place stays taken is refused then,
// without a thread finishing; the pool's destruction refuses what still waits.
TEST(ThreadPoolTest, AQueuedJobIsRefusedWhenItsWaitEnds)
{
    utils::ThreadPool::Queue queue;
    queue.length = 10;
    queue.wait = 100ms;
    ProbeJob::Trace trace;
    Gate gate;
    std::thread opener;
    {
        utils::ThreadPool pool(1, 1, queue);
        pool.addJob(new ProbeJob(trace, &gate, false));
        gate.waitForEntered(1);
        const auto queuedAt = std::chrono::steady_clock::now();
        pool.addJob(new ProbeJob(trace, nullptr, false));
        EXPECT_TRUE(eventually([&] { return trace.refused.load() == 1; }));
        EXPECT_GE(std::chrono::steady_clock::now() - queuedAt, queue.wait);
        EXPECT_EQ(0, pool.getPendingJobCount());
        EXPECT_EQ(1, pool.getRefusedJobCount());

        // Another waits while the pool goes: it is refused, and the
        // running job still finishes.
        pool.addJob(new ProbeJob(trace, nullptr, false));
        EXPECT_EQ(1, pool.getPendingJobCount());
        opener = std::thread([&] {
            eventually([&] { return trace.refused.load() == 2; });
            gate.release();
        });
    }
    opener.join();
    EXPECT_EQ(2, trace.refused.load());
    EXPECT_EQ(1, trace.executed.load());
    EXPECT_EQ(3, trace.deleted.load());
}

// Places kept for one class: other jobs, however many, run on the other
// places only and wait in their own queue; a kept job runs on a kept place at
// once, and when it must wait it runs before the others that wait.
TEST(ThreadPoolTest, KeptPlacesAndTheirQueueAreNeverTakenByOtherJobs)
{
    using Class = utils::ThreadPool::JobClass;
    utils::ThreadPool::Queue queue;
    queue.length = 3;
    queue.wait = std::chrono::duration_cast<std::chrono::milliseconds>(testsupport::WAIT_LIMIT);
    queue.keptPlaces = 1;
    ProbeJob::Trace others;
    ProbeJob::Trace kept;
    Gate gate;
    Gate keptGate;
    {
        utils::ThreadPool pool(3, 3, queue);
        // Other jobs fill their two places, their queue and beyond it.
        for (int i = 0; i < 2 + 3 + 2; ++i) {
            pool.addJob(new ProbeJob(others, &gate, false), Class::Other);
        }
        gate.waitForEntered(2);
        EXPECT_TRUE(eventually([&] { return others.refused.load() == 2; }));
        EXPECT_EQ(2, pool.getRunningJobCount());
        EXPECT_EQ(3, pool.getPendingJobCount());
        // A kept job still runs, on the kept place.
        pool.addJob(new ProbeJob(kept, &keptGate, false), Class::Kept);
        keptGate.waitForEntered(1);
        EXPECT_EQ(3, pool.getRunningJobCount());
        // Every place is taken: a kept job waits, in a queue of its own.
        pool.addJob(new ProbeJob(kept, nullptr, false), Class::Kept);
        EXPECT_EQ(4, pool.getPendingJobCount());
        EXPECT_EQ(0, kept.refused.load());
        // The first place that comes free, an other job's, goes to it.
        gate.release();
        EXPECT_TRUE(eventually([&] { return kept.executed.load() == 1 && others.executed.load() == 5; }));
        keptGate.release();
    }
    EXPECT_EQ(2, kept.executed.load());
    EXPECT_EQ(5, others.executed.load());
    EXPECT_EQ(2, others.refused.load());
}

// A queue as long as asked, whose waits outlast the test, with places kept
// for that many owners.
utils::ThreadPool::Queue ownersQueue(int length, int owners)
{
    utils::ThreadPool::Queue queue;
    queue.length = length;
    queue.wait = std::chrono::duration_cast<std::chrono::milliseconds>(testsupport::WAIT_LIMIT);
    queue.keptPlaces = owners;
    return queue;
}

// Each owner of kept jobs has a share of its own: one owner that fills its
// share and its queue leaves another owner's jobs to run at once, up to its
// own share, and the other jobs their place; a place that comes free goes to
// the owner that runs the fewest, not to the one whose job waited longest.
TEST(ThreadPoolTest, EachOwnerOfKeptJobsRunsInAShareOfItsOwn)
{
    using Class = utils::ThreadPool::JobClass;
    constexpr int LIMIT = 10;
    constexpr int OWNERS = 3;
    // What one party may run at once: the limit less the kept places.
    constexpr int SHARE = LIMIT - OWNERS;
    const utils::ThreadPool::Queue queue = ownersQueue(4, OWNERS);
    ProbeJob::Trace greedy;
    ProbeJob::Trace modest;
    ProbeJob::Trace third;
    ProbeJob::Trace others;
    Gate greedyFirst;
    Gate greedyGate;
    Gate modestGate;
    Gate thirdGate;
    Gate othersGate;
    {
        utils::ThreadPool pool(LIMIT, LIMIT, queue);
        // One owner sends far more than its share and its queue.
        pool.addJob(new ProbeJob(greedy, &greedyFirst, false), Class::Kept, "greedy");
        for (int i = 1; i < SHARE + queue.length + 5; ++i) {
            pool.addJob(new ProbeJob(greedy, &greedyGate, false), Class::Kept, "greedy");
        }
        greedyFirst.waitForEntered(1);
        greedyGate.waitForEntered(SHARE - 1);
        EXPECT_TRUE(eventually([&] { return greedy.refused.load() == 5; }));
        EXPECT_EQ(SHARE, pool.getRunningJobCount());
        EXPECT_EQ(queue.length, pool.getPendingJobCount());
        // Another owner's first job runs at once, on the place kept for it,
        // and so do the first of a third owner and of the other jobs: those
        // were the places left.
        pool.addJob(new ProbeJob(modest, &modestGate, false), Class::Kept, "modest");
        modestGate.waitForEntered(1);
        pool.addJob(new ProbeJob(third, &thirdGate, false), Class::Kept, "third");
        thirdGate.waitForEntered(1);
        pool.addJob(new ProbeJob(others, &othersGate, false), Class::Other);
        othersGate.waitForEntered(1);
        EXPECT_EQ(LIMIT, pool.getRunningJobCount());
        // The modest owner's next job waits in its own queue, which the
        // greedy one's full queue does not refuse.
        pool.addJob(new ProbeJob(modest, &modestGate, false), Class::Kept, "modest");
        EXPECT_EQ(queue.length + 1, pool.getPendingJobCount());
        EXPECT_EQ(0, modest.refused.load());
        // The place a greedy job frees goes to the modest owner's waiting
        // job, though the greedy one's waited longer.
        greedyFirst.release();
        modestGate.waitForEntered(2);
        EXPECT_EQ(queue.length, pool.getPendingJobCount());
        greedyGate.release();
        modestGate.release();
        thirdGate.release();
        othersGate.release();
        EXPECT_TRUE(eventually([&] { return greedy.executed.load() == SHARE + queue.length; }));
    }
    EXPECT_EQ(SHARE + queue.length, greedy.executed.load());
    EXPECT_EQ(2, modest.executed.load());
    EXPECT_EQ(0, modest.refused.load());
    EXPECT_EQ(1, third.executed.load());
    EXPECT_EQ(1, others.executed.load());
}

// While one owner fills its share, the places kept for the parties that run
// nothing stay free: a second owner gets its first place, no more while
// that is all that is left beside them, and the others keep theirs.
TEST(ThreadPoolTest, AnOwnersJobsBeyondItsFirstLeaveTheKeptPlacesFree)
{
    using Class = utils::ThreadPool::JobClass;
    constexpr int LIMIT = 10;
    constexpr int OWNERS = 3;
    const utils::ThreadPool::Queue queue = ownersQueue(20, OWNERS);
    ProbeJob::Trace trace;
    Gate gate;
    {
        utils::ThreadPool pool(LIMIT, LIMIT, queue);
        for (int i = 0; i < LIMIT; ++i) {
            pool.addJob(new ProbeJob(trace, &gate, false), Class::Kept, "first");
        }
        // Its share: the limit less the kept places.
        gate.waitForEntered(LIMIT - OWNERS);
        EXPECT_EQ(LIMIT - OWNERS, pool.getRunningJobCount());
        for (int i = 0; i < LIMIT; ++i) {
            pool.addJob(new ProbeJob(trace, &gate, false), Class::Kept, "second");
        }
        // Its first place only: one kept for the third owner and one for
        // the other jobs stay free.
        gate.waitForEntered(LIMIT - OWNERS + 1);
        EXPECT_EQ(LIMIT - 2, pool.getRunningJobCount());
        pool.addJob(new ProbeJob(trace, &gate, false), Class::Kept, "third");
        pool.addJob(new ProbeJob(trace, &gate, false), Class::Other);
        gate.waitForEntered(LIMIT);
        EXPECT_EQ(LIMIT, pool.getRunningJobCount());
        EXPECT_EQ(OWNERS + LIMIT - 1, pool.getPendingJobCount());
        gate.release();
        EXPECT_TRUE(eventually([&] { return trace.executed.load() == 2 * LIMIT + 2; }));
    }
    EXPECT_EQ(2 * LIMIT + 2, trace.executed.load());
    EXPECT_EQ(0, trace.refused.load());
}

} // namespace
