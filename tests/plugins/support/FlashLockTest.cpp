// One firmware flash of a controller at a time: the lock is held by one
// flash of a server's controller, whatever the server is called, and free
// again once that flash ends.
#include "plugins/support/FlashLock.h"

#include "utils/StringHelper.h"
#include "utils/System.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using plugins::support::FlashLock;

TEST(FlashLock, OneFlashOfAControllerAtATime)
{
    {
        FlashLock first("AA:BB:CC:00:11:22", 3);
        ASSERT_TRUE(first.held());
        FlashLock sameController("aa:bb:cc:00:11:22", 3);
        EXPECT_FALSE(sameController.held());
        FlashLock otherController("aa:bb:cc:00:11:22", 4);
        EXPECT_TRUE(otherController.held());
        FlashLock otherServer("0", 3);
        EXPECT_TRUE(otherServer.held());
    }
    FlashLock afterwards("aa:bb:cc:00:11:22", 3);
    EXPECT_TRUE(afterwards.held());
}

TEST(FlashLock, ThisServerIsOneServerWhateverItIsCalled)
{
    const std::string local = utils::System::get_instance()->getMACAddress();
    ASSERT_FALSE(local.empty());
    FlashLock byZero("0", 5);
    ASSERT_TRUE(byZero.held());
    EXPECT_FALSE(FlashLock(local, 5).held());
    std::string upper = local;
    utils::StringHelper::to_upper(upper);
    EXPECT_FALSE(FlashLock(upper, 5).held());
}

} // namespace
