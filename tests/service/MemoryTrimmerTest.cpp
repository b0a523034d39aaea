/*
 * Runs a trimmer whose callback counts its calls under a mutex, once with a 1 ms period to see
 * repeated trims and once with a period of an hour to see that destroying it early trims nothing.
 */
#include "service/MemoryTrimmer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// Counts the trims and lets a test wait for a number of them.
struct TrimCount {
    std::mutex mutex;
    std::condition_variable changed;
    int trims = 0;

    void trim()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++trims;
        }
        changed.notify_all();
    }

    bool waitFor(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, 60s, [&] { return trims >= count; });
    }

    int now()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return trims;
    }
};

TEST(MemoryTrimmer, TrimsAgainEveryPeriod)
{
    // Declared before the trimmer, so that it outlives the trimmer whose callback refers to it.
    TrimCount count;
    const service::MemoryTrimmer trimmer(1ms, [&] { count.trim(); });
    EXPECT_TRUE(count.waitFor(3));
}

TEST(MemoryTrimmer, StopsInTheMiddleOfAPeriodWithoutTrimming)
{
    TrimCount count;
    {
        const service::MemoryTrimmer trimmer(std::chrono::hours(1), [&] { count.trim(); });
    }
    EXPECT_EQ(0, count.now());
}

} // namespace
