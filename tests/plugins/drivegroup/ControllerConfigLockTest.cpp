// The per-controller configuration lock: one key for "0" and this server's
// identifier, and a second holder of a key waits for the first.
#include "plugins/support/ControllerConfigLock.h"

#include "utils/StringHelper.h"
#include "utils/System.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using plugins::support::ControllerConfigLock;

TEST(ControllerConfigLock, TheLocalServerHasOneKeyWhateverItIsCalled)
{
    std::string local = utils::System::get_instance()->getMACAddress();
    EXPECT_EQ(ControllerConfigLock::keyOf("0", 1), ControllerConfigLock::keyOf(local, 1));
    utils::StringHelper::to_upper(local);
    EXPECT_EQ(ControllerConfigLock::keyOf("0", 1), ControllerConfigLock::keyOf(local, 1));
    EXPECT_NE(ControllerConfigLock::keyOf("0", 1), ControllerConfigLock::keyOf("0", 2));
    // An identifier that is not this server's keeps a key of its own, and the line below shows
    // that its letter case does not count either.
    EXPECT_NE(ControllerConfigLock::keyOf("0", 1), ControllerConfigLock::keyOf("00-11-22-33-44-55", 1));
    EXPECT_EQ(ControllerConfigLock::keyOf("AA-bb", 1), ControllerConfigLock::keyOf("aa-BB", 1));
}

TEST(ControllerConfigLock, ASecondHolderOfTheControllerWaitsForTheFirst)
{
    std::atomic<bool> firstReleased{false};
    std::atomic<bool> secondSawRelease{false};
    std::thread second;
    {
        ControllerConfigLock first("0", 7);
        second = std::thread([&] {
            ControllerConfigLock lock(utils::System::get_instance()->getMACAddress(), 7);
            secondSawRelease = firstReleased.load();
        });
        // Another controller is not held up.
        {
            ControllerConfigLock other("0", 8);
        }
        std::this_thread::yield();
        // Set while first is still held. If the second thread got the lock any earlier, it would
        // read false here and the test would fail.
        firstReleased = true;
    }
    // Joined after the scope has released first: a join inside it would wait for a thread that
    // itself waits for the lock. That is why second is declared outside the scope.
    second.join();
    EXPECT_TRUE(secondSawRelease);
}

} // namespace
