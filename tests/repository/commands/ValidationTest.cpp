// The identifier checks of the entries answer from the lists the repository
// holds: they follow a drive inserted or removed by an event, a logical
// drive deleted by a write, and a restarted repository with other hardware;
// a list that did not change is not read from the controller again; a
// controller index wider than 16 bits names no controller.
#include "CommandTableFixture.h"

#include "simulator/core/Simulator.h"

#include "support/WaitFor.h"

#include "controllerlib/DcmdOpcodes.h"

#include <vector>

namespace repository::test {
namespace {

class Validation : public CommandTableTest {
protected:
    static void settle()
    {
        ASSERT_TRUE(drovexsim::Simulator::instance().waitEventsDelivered(testsupport::WAIT_LIMIT_MS));
    }

    int driveInfo(uint32_t index, uint16_t deviceId)
    {
        std::vector<uint8_t> record(512, 0);
        return table().getPhysicalDeviceInfo(index, deviceId, record.data(), "0", "unknown");
    }
    int hide(uint32_t index, uint8_t targetId)
    {
        return table().setVirtualDriveHidden(index, targetId, 1, "0", "unknown");
    }
};

TEST_F(Validation, DrivesFollowInsertionAndRemovalEventsWithOneListReadEach)
{
    for (uint32_t index : {kPassthrough, kLegacy}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(driveInfo(index, 40), 12);
        control("pd " + std::to_string(index) + " 40 insert");
        settle();
        clearTrace();
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(driveInfo(index, 40), 0);
            EXPECT_EQ(driveInfo(index, 41), 12);
        }
        if (index == kPassthrough) {
            // The short read and the full read, once for all ten checks.
            EXPECT_EQ(sentDcmd(drovex::dcmd::kPdGetList).size(), 2u);
        }
        control("pd " + std::to_string(index) + " 40 remove");
        settle();
        EXPECT_EQ(driveInfo(index, 40), 12);
    }
}

TEST_F(Validation, AStaleMarkAfterAWriteMakesTheNextCheckReadTheListAgain)
{
    const ControllerIds c = ids(kPassthrough);
    EXPECT_EQ(hide(kPassthrough, 5), 12);
    EXPECT_NE(hide(kPassthrough, c.targetId), 12) << "the virtual drive passes the check";
    // No event is waited for: the write itself makes the list stale.
    ASSERT_EQ(table().deleteLogicalDrive(kPassthrough, c.targetId, 1, "0", "unknown"), 0);
    clearTrace();
    EXPECT_EQ(hide(kPassthrough, c.targetId), 12);
    EXPECT_TRUE(sentDcmd(drovex::dcmd::kLdSetHidden).empty()) << "refused before anything is sent";
}

// Controllers are numbered in 16 bits: a wider index is refused by every
// entry, the unchecked reads too, and never cut down to another controller's.
TEST_F(Validation, AControllerIndexAbove16BitsNamesNoController)
{
    const ControllerIds c = ids(kPassthrough);
    std::vector<uint8_t> record(512, 0);
    for (uint32_t index : {kPassthrough + 0x10000u, kPassthrough + 0x20000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(index);
        clearTrace();
        EXPECT_EQ(table().getLogicalDriveInfo(index, c.targetId, record.data(), "0", "unknown"), 12);
        EXPECT_EQ(driveInfo(index, c.memberDrive), 12);
        EXPECT_EQ(hide(index, c.targetId), 12);
        EXPECT_TRUE(sentDcmd(drovex::dcmd::kLdGetInfo).empty());
        EXPECT_TRUE(sentDcmd(drovex::dcmd::kPdGetInfo).empty());
        EXPECT_TRUE(sentDcmd(drovex::dcmd::kLdSetHidden).empty());
    }
}

TEST_F(Validation, ARestartedRepositoryChecksAgainstItsNewControllers)
{
    std::vector<uint8_t> info(2384, 0);
    EXPECT_EQ(table().getControllerInfo(kLegacy, info.data(), "0", "unknown"), 0);
    EXPECT_EQ(driveInfo(kPassthrough, 6), 0);
    stop();
    start(R"({"tickMs": 0, "controllers": [{"family": "BK", "id": 0, "pci": [3, 0, 0],
              "drives": [{"deviceId": 20, "slot": 0, "sizeGB": 600}]}]})");
    EXPECT_EQ(table().getControllerInfo(kLegacy, info.data(), "0", "unknown"), 12);
    EXPECT_EQ(table().getControllerInfo(kPassthrough, info.data(), "0", "unknown"), 0);
    EXPECT_EQ(driveInfo(kPassthrough, 6), 12);
    EXPECT_EQ(driveInfo(kPassthrough, 20), 0);
}

} // namespace
} // namespace repository::test
