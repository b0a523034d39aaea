// The repository lock: a writer excludes everyone, readers run side by side,
// and a reader never waits for a writer that only waits for the lock.
#include "repository/RepositoryMutex.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace repository {
namespace {

TEST(RepositoryMutex, WritersExcludeReadersAndEachOther)
{
    RepositoryMutex mutex;
    // Written only under the lock held alone; a reader must see them equal.
    long first = 0;
    long second = 0;
    std::atomic<int> readersIn{0};
    std::atomic<int> writersIn{0};
    std::atomic<int> faults{0};

    constexpr int kThreads = 8;
    constexpr int kRounds = 4000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                if ((i + t) % 16 == 0) {
                    mutex.lock();
                    if (writersIn.fetch_add(1) != 0 || readersIn.load() != 0) {
                        faults.fetch_add(1);
                    }
                    ++first;
                    std::this_thread::yield();
                    ++second;
                    writersIn.fetch_sub(1);
                    mutex.unlock();
                } else {
                    mutex.lock_shared();
                    readersIn.fetch_add(1);
                    if (writersIn.load() != 0 || first != second) {
                        faults.fetch_add(1);
                    }
                    std::this_thread::yield();
                    readersIn.fetch_sub(1);
                    mutex.unlock_shared();
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(faults.load(), 0);
    long writes = 0;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kRounds; ++i) {
            writes += (i + t) % 16 == 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(first, writes);
    EXPECT_EQ(second, writes);
}

TEST(RepositoryMutex, AReaderGoesPastAWaitingWriterAndTheWriterFollows)
{
    RepositoryMutex mutex;
    mutex.lock_shared(); // a reader in, held by this thread

    std::atomic<bool> writerIn{false};
    std::thread writer([&] {
        mutex.lock();
        writerIn = true;
        mutex.unlock();
    });

    // Another reader gets in while the writer waits for the first one.
    std::atomic<bool> secondReaderIn{false};
    std::atomic<bool> releaseSecond{false};
    std::thread reader([&] {
        mutex.lock_shared();
        secondReaderIn = true;
        while (!releaseSecond) {
            std::this_thread::yield();
        }
        mutex.unlock_shared();
    });
    ASSERT_TRUE(testsupport::waitFor([&] { return secondReaderIn.load(); }));
    EXPECT_FALSE(writerIn.load());

    mutex.unlock_shared();
    EXPECT_FALSE(writerIn.load()) << "the second reader is still in";
    releaseSecond = true;
    reader.join();
    EXPECT_TRUE(testsupport::waitFor([&] { return writerIn.load(); }));
    writer.join();
}

} // namespace
} // namespace repository
