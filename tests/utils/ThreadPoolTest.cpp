#include "utils/ThreadPool.h"
#include "utils/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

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
        ASSERT_TRUE(changed.wait_for(lock, 5s, [&] { return entered >= count; }));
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
    };

    ProbeJob(Trace& trace, Gate* gate, bool throws) : m_trace(trace), m_gate(gate), m_throws(throws) {}
    ~ProbeJob() override { ++m_trace.deleted; }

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

bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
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

TEST(ThreadPoolTest, IdlePoolIsDestroyedWithoutSleeping)
{
    const auto start = std::chrono::steady_clock::now();
    {
        utils::ThreadPool pool(4);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
}

} // namespace
