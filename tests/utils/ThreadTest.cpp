/*
 * Puts the locks, the condition variable and the thread wrapper through real contention between
 * threads. A mutex lets its own holder lock it again, so exclusion is probed by trying the lock
 * through onOtherThread. The condition tests take the mutex first and start the notifier
 * afterwards, then loop on Signal's flag until it is raised. Timing checks read a steady clock and
 * leave some slack around whole seconds.
 */
#include "utils/Thread.h"
#include "utils/Condition.h"
#include "utils/Mutex.h"
#include "utils/SharedMutex.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Runs `body` on another thread and gives back its result.
template <class F> auto onOtherThread(F body) -> decltype(body())
{
    // The async policy forces a second thread; a deferred call would run inside get() on the
    // caller, where a recursive mutex grants the try. A lock made as a temporary in `body` is
    // released before its result arrives here.
    return std::async(std::launch::async, body).get();
}

TEST(LockTest, NullMutexLocksNothingWithOrWithoutTry)
{
    // With no mutex there is nothing to own, so a blocking request must return just as a try does,
    // reporting unlocked.
    for (bool tryLock : {false, true}) {
        utils::Lock lock(nullptr, tryLock);
        EXPECT_FALSE(lock.is_locked()) << "try=" << tryLock;
        utils::UniqueLock_SMutex writer(nullptr, tryLock);
        EXPECT_FALSE(writer.is_locked());
        utils::SharedLock_SMutex reader(nullptr, tryLock);
        EXPECT_FALSE(reader.is_locked());
    }
}

TEST(LockTest, MutexIsRecursiveForItsOwnerAndRefusesATryFromAnotherThread)
{
    utils::Mutex mutex;
    {
        utils::Lock held(&mutex, false);
        ASSERT_TRUE(held.is_locked());
        // The owner now holds two nested locks, and both must be released before another thread
        // can succeed.
        utils::Lock again(&mutex, true);
        EXPECT_TRUE(again.is_locked());
        EXPECT_FALSE(onOtherThread([&] { return utils::Lock(&mutex, true).is_locked(); }));
    }
    // Every lock is gone: another thread gets it now.
    EXPECT_TRUE(onOtherThread([&] { return utils::Lock(&mutex, true).is_locked(); }));
}

TEST(LockTest, SharedMutexAllowsManyReadersOrOneWriter)
{
    utils::SharedMutex mutex;
    {
        utils::SharedLock_SMutex reader(&mutex, false);
        ASSERT_TRUE(reader.is_locked());
        // These probes must be tries: a blocking writer would wait for the reader held here while
        // this thread waits for the probe.
        EXPECT_TRUE(onOtherThread([&] { return utils::SharedLock_SMutex(&mutex, true).is_locked(); }));
        EXPECT_FALSE(onOtherThread([&] { return utils::UniqueLock_SMutex(&mutex, true).is_locked(); }));
    }
    {
        utils::UniqueLock_SMutex writer(&mutex, false);
        ASSERT_TRUE(writer.is_locked());
        EXPECT_FALSE(onOtherThread([&] { return utils::SharedLock_SMutex(&mutex, true).is_locked(); }));
        EXPECT_FALSE(onOtherThread([&] { return utils::UniqueLock_SMutex(&mutex, true).is_locked(); }));
    }
    // A writer needs the mutex free of readers and writers, so this success shows that both blocks
    // above released it.
    EXPECT_TRUE(onOtherThread([&] { return utils::UniqueLock_SMutex(&mutex, true).is_locked(); }));
}

TEST(ConditionTest, TimedWaitBelowOneSecondReturnsAtOnceStillHoldingTheMutex)
{
    utils::Mutex mutex;
    utils::Condition condition;
    utils::Lock lock(&mutex, false);
    for (int seconds : {0, -5}) {
        const auto start = Clock::now();
        EXPECT_FALSE(condition.timed_wait(&lock, seconds));
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100));
        // The probe is refused only while this thread still owns the mutex, so a wait that
        // returned without it would show up here.
        EXPECT_FALSE(onOtherThread([&] { return utils::Lock(&mutex, true).is_locked(); }));
    }
}

TEST(ConditionTest, TimedWaitTimesOutAfterItsSeconds)
{
    utils::Mutex mutex;
    utils::Condition condition;
    utils::Lock lock(&mutex, false);
    const auto start = Clock::now();
    EXPECT_FALSE(condition.timed_wait(&lock, 1));
    const auto waited = Clock::now() - start;
    // Nobody notifies, so only the timeout can end the wait. The lower bound allows 50 ms of clock
    // slack; the upper one rejects a wait of two seconds.
    EXPECT_GE(waited, std::chrono::milliseconds(950));
    EXPECT_LT(waited, std::chrono::milliseconds(1900));
}

// A flag guarded by the mutex and announced through the condition.
struct Signal {
    utils::Mutex mutex;
    utils::Condition condition;
    bool raised = false;

    void raise(bool all)
    {
        // Setting the flag under the mutex closes the gap between a waiter's check of `raised` and
        // its wait, where a notification would be lost. The woken waiter continues once this lock
        // goes out of scope.
        utils::Lock lock(&mutex, false);
        raised = true;
        all ? condition.notifyAll() : condition.notifyOne();
    }
};

TEST(ConditionTest, NotifyWakesTimedWaitAndWaitBeforeTheDeadline)
{
    for (bool all : {true, false}) {
        Signal signal;
        // Taken before the notifier starts, so raise() blocks until timed_wait gives the mutex up
        // and the notification finds a waiter.
        utils::Lock lock(&signal.mutex, false);
        std::thread notifier([&] { signal.raise(all); });
        const auto start = Clock::now();
        bool woken = true;
        // A wake-up without the flag goes round again; the loop ends when the flag is seen or a
        // wait times out.
        while (!signal.raised && woken) {
            woken = signal.condition.timed_wait(&lock, 5);
        }
        EXPECT_TRUE(woken) << "notifyAll=" << all;
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
        notifier.join();
    }
    Signal signal;
    utils::Lock lock(&signal.mutex, false);
    std::thread notifier([&] { signal.raise(true); });
    while (!signal.raised) {
        signal.condition.wait(&lock); // the notifier needs the mutex: wait must release it
    }
    notifier.join();
}

void noArgument() {}

void setFlag(void* flag)
{
    // The pointer must have been made from a std::atomic<bool>, as `&ran` is below, and the flag
    // must outlive the thread.
    static_cast<std::atomic<bool>*>(flag)->store(true);
}

TEST(ThreadTest, ConstructedThreadsStayCountedUntilJoined)
{
    // Unjoined threads stay in the count, so the expectations are relative to whatever earlier
    // tests left behind.
    const std::uint32_t before = utils::Thread::get_active_thread_count();
    std::atomic<bool> ran{false};
    std::atomic<int> calls{0};
    {
        utils::Thread first("first", &setFlag, &ran);
        utils::Thread second("second", &noArgument);
        utils::Thread third("third", [&calls] { ++calls; });
        EXPECT_EQ(before + 3, utils::Thread::get_active_thread_count());
        first.join();
        EXPECT_EQ(before + 2, utils::Thread::get_active_thread_count());
        EXPECT_TRUE(ran);
        // The other two end unjoined and stay counted.
        testsupport::waitFor([&calls] { return calls.load() != 0; });
        EXPECT_EQ(1, calls.load());
    }
    // Three were started and one joined: destroying the other two objects does not lower the
    // count.
    EXPECT_EQ(before + 2, utils::Thread::get_active_thread_count());
}

TEST(ThreadTest, IdIsStablePerThreadAndDistinctAcrossThreadsInLowerCaseHex)
{
    const std::string id = utils::Thread::get_id();
    EXPECT_EQ(id, utils::Thread::get_id());
    EXPECT_EQ(std::string::npos, id.find_first_not_of("0123456789abcdef")) << id;
    // No zero padding and no 0x prefix.
    EXPECT_NE('0', id.front());
    const std::string other = onOtherThread([] { return utils::Thread::get_id(); });
    EXPECT_NE(id, other);
}

TEST(ThreadTest, EqualityNeedsTheSameThreadAndTheSameName)
{
    utils::Thread a("worker", &noArgument);
    utils::Thread b("worker", &noArgument);
    EXPECT_TRUE(a == a);
    EXPECT_FALSE(a != a);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    a.join();
    b.join();
    // Joined threads keep their identity.
    EXPECT_FALSE(a == b);
}

TEST(ThreadTest, SleepSuspendsForWholeSeconds)
{
    const auto start = Clock::now();
    utils::Thread::sleep(0);
    // A negative count passed on as unsigned would become a sleep of many years, so this must
    // return at once like zero.
    utils::Thread::sleep(-1);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100));
    utils::Thread::sleep(1);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(990));
}

} // namespace
