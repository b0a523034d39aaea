// The maintenance predicates over a command table of one controller: what
// each counts, where a failed read stops it, and that every list the
// repository hands out is released.
#include "plugins/model/MaintenancePredicates.h"
#include "plugins/controlleroperations/OperationsCommandTable.h"

#include "controllerlib/records/LogicalDrive.h"
#include "utils/Exceptions.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

namespace {

using namespace opstest;
using plugins::model::MaintenancePredicates;
using plugins::model::OperatingSystemDriveCheck;

// Each test describes a controller in the shared opsState(), and the predicates read it back
// through the command table. The state is global, so it is reset before each test; the check
// afterwards catches a path, failed reads included, that kept a list.
class MaintenancePredicatesTest : public ::testing::Test {
protected:
    void SetUp() override { opsState() = OpsState(); }
    void TearDown() override { EXPECT_EQ(0, opsState().listsHeld) << "a list was not released"; }

    // Builds a new object for each call, so nothing kept inside one can hide a change the test
    // makes to the state between two calls.
    MaintenancePredicates facts() const
    {
        return MaintenancePredicates(*opsCommandTable(), plugins::ids::Controller(0), "srv", "sess");
    }

    // Fetches the raw logical drive list once, as the predicates that take it as an argument
    // expect it from their caller.
    std::vector<std::uint8_t> ldList() const
    {
        std::vector<std::uint8_t> list(drovex::ldlist::kSize, 0);
        opsCommandTable()->getLogicalDriveList(0, list.data(), "", "");
        return list;
    }
};

// A drive given without a second value is online. Of the five, drives 1 and 2 count; the foreign
// one, the EPD one and drive 5 in state 0 do not.
TEST_F(MaintenancePredicatesTest, OnlineDrivesAreOnlineOrSpareNeitherForeignNorEpd)
{
    Drive online{1};
    Drive spare{2, 2};
    Drive foreign{3};
    foreign.foreign = true;
    Drive epd{4};
    epd.epd = true;
    Drive good{5, 0};
    opsState().drives = {online, spare, foreign, epd, good};
    EXPECT_EQ(2, facts().onlineDriveCount());

    // A drive read that fails ends the count with what it had.
    opsState().drives = {Drive{1}, Drive{2}, Drive{3}, Drive{4}, Drive{5}};
    // A failure is keyed by command and device and holds the status to answer. Drives 1 and 2 are
    // counted before the read of 3 fails; 4 and 5 are online too but are not reached, which gives
    // 2.
    opsState().failures = {{"getPhysicalDeviceInfo:3", 12}};
    EXPECT_EQ(2, facts().onlineDriveCount());
    opsState().failures = {{"getPhysicalDevicesList", 12}};
    EXPECT_EQ(0, facts().onlineDriveCount());
    // The command entries answer statuses: an exception of one is no count
    // of the predicates and leaves them for the request core to answer.
    opsState().failures.clear();
    opsState().throwsPlugin = {{"getPhysicalDeviceInfo:4", true}};
    EXPECT_THROW(facts().onlineDriveCount(), utils::PluginException);
    opsState().throwsPlugin.clear();
}

// Locked are drives 1 and 4. As SSDs only 2 and 4 count, both in state 0; the online SSD 3 is left
// out.
TEST_F(MaintenancePredicatesTest, LockedAndSsdCounts)
{
    Drive locked{1};
    locked.locked = true;
    Drive ssd{2, 0};
    ssd.ssd = true;
    Drive onlineSsd{3};
    onlineSsd.ssd = true;
    Drive lockedSsd{4, 0};
    lockedSsd.ssd = lockedSsd.locked = true;
    opsState().drives = {locked, ssd, onlineSsd, lockedSsd};
    EXPECT_EQ(2, facts().lockedDriveCount());
    EXPECT_EQ(2, facts().ssdDriveCount());
    // An unreadable drive counts nothing but does not end the SSD count.
    opsState().failures = {{"getPhysicalDeviceInfo:2", 12}};
    EXPECT_EQ(1, facts().ssdDriveCount());
    // The locked count does end at the failed read: drive 1 is counted, while drive 4, behind the
    // unreadable drive 2, is not reached.
    EXPECT_EQ(1, facts().lockedDriveCount());
}

TEST_F(MaintenancePredicatesTest, PatrolReadActivityOfTheDrives)
{
    Drive idle{1};
    Drive active{2};
    active.patrolActive = true;
    Drive paused{3};
    paused.patrolActive = paused.patrolPaused = true;
    // Any active drive makes patrol read running, but the first active one decides what can be
    // done with it. Paused before active is resumable, active before paused is suspendable, and
    // idle drives are skipped.
    struct Case {
        std::vector<Drive> drives;
        bool running, suspendable, resumable;
    } cases[] = {
        {{idle}, false, false, false},
        {{idle, active}, true, true, false},
        {{paused, active}, true, false, true},
        {{active, paused}, true, true, false},
    };
    for (const Case& c : cases) {
        opsState().drives = c.drives;
        EXPECT_EQ(c.running, facts().patrolReadRunning());
        EXPECT_EQ(c.suspendable, facts().patrolReadSuspendable());
        EXPECT_EQ(c.resumable, facts().patrolReadResumable());
    }
    opsState().drives = {active};
    // The drive is active, but its progress cannot be read, so the answer is false and no suspend
    // is offered.
    opsState().failures = {{"getPhysicalDeviceProgress:2", 12}};
    EXPECT_FALSE(facts().patrolReadSuspendable());
}

TEST_F(MaintenancePredicatesTest, VirtualDrivesOfPatrolReadAndConsistencyCheck)
{
    LogicalDrive plain{0};
    LogicalDrive epd{1};
    epd.epd = true;
    LogicalDrive noCheck{2};
    noCheck.ccAllowed = false;
    LogicalDrive unreadable{3};
    opsState().logicalDrives = {plain, epd, noCheck, unreadable};
    opsState().failures = {{"getLogicalDriveInfo:3", 12}};
    const std::string c = "/api/servers/0/controllers/0";

    json::Array patrol;
    // The failed read of drive 3 is returned as the status, yet the array is still filled. Only
    // the EPD drive 1 is left out; whether a consistency check is allowed plays no part here.
    EXPECT_EQ(12, facts().patrolReadDrives(ldList(), c, patrol));
    ASSERT_EQ(3u, patrol.Size()); // the unreadable drive is listed
    EXPECT_EQ(c + "/virtualDrives/0", patrol[0].CastTo<json::String>().Value());
    EXPECT_EQ(c + "/virtualDrives/2", patrol[1].CastTo<json::String>().Value());
    EXPECT_EQ(c + "/virtualDrives/3", patrol[2].CastTo<json::String>().Value());

    json::Array check;
    // The rules differ from patrol read: the EPD drive is listed, and drive 2 is left out because
    // it does not allow the check.
    facts().consistencyCheckDrives(ldList(), c, check);
    ASSERT_EQ(2u, check.Size()); // the unreadable drive is not
    EXPECT_EQ(c + "/virtualDrives/1", check[1].CastTo<json::String>().Value());

    // Any unreadable drive makes the count 0.
    EXPECT_EQ(0, facts().consistencyCheckDriveCount());
    opsState().failures.clear();
    // With every drive readable, 0, 1 and 3 count; drive 2 still does not allow the check.
    EXPECT_EQ(3, facts().consistencyCheckDriveCount());
}

TEST_F(MaintenancePredicatesTest, ListCountsAreHeldToWhatTheRecordHolds)
{
    opsState().logicalDrives = {LogicalDrive{7}};
    // The record claims 100000 entries. The count has to be cut to kMaxEntries, or the ids would
    // be read past the end of the record.
    opsState().ldListCount = 100000;
    const std::vector<plugins::ids::Target> ids = MaintenancePredicates::targetIds(ldList());
    EXPECT_EQ(drovex::ldlist::kMaxEntries, ids.size());
    EXPECT_EQ(plugins::ids::Target(7), ids[0]);
    // Four bytes of 0xFF look like a huge count, but a record this short has no room for an entry,
    // so no id comes out.
    EXPECT_EQ(0u, MaintenancePredicates::targetIds(std::vector<std::uint8_t>(4, 0xFF)).size());
}

TEST_F(MaintenancePredicatesTest, SsdCacheMembershipSoftwareRaidAndFamily)
{
    opsState().sscd = {4, 9};
    EXPECT_TRUE(facts().cachedBySsd(plugins::ids::Target(9)));
    EXPECT_FALSE(facts().cachedBySsd(plugins::ids::Target(5)));
    opsState().failures = {{"getSSCDLDs", 12}};
    // Target 9 is a member, as shown above, but a failed read of the member list answers "not
    // cached" instead of an error.
    EXPECT_FALSE(facts().cachedBySsd(plugins::ids::Target(9)));

    EXPECT_FALSE(facts().softwareRaid());
    // The caller's string is written only on success, so a value set beforehand survives a failed
    // read.
    std::string family = "unchanged";
    opsState().failures = {{"getControllerGenName", 12}};
    EXPECT_FALSE(facts().familyName(family));
    EXPECT_EQ("unchanged", family);
    opsState().failures.clear();
    opsState().generation = "GX3";
    EXPECT_TRUE(facts().familyName(family));
    EXPECT_EQ("GX3", family);
}

TEST_F(MaintenancePredicatesTest, OperatingSystemCheckFailsClosed)
{
    // Keyed by target: a disk number and whether an operating system is on it. Target 3 does carry
    // one, but its disk number 300 keeps it from being reported as such.
    opsState().osDisks = {{1, OsDisk{3, true}}, {2, OsDisk{4, false}}, {3, OsDisk{300, true}}};
    EXPECT_EQ(OperatingSystemDriveCheck::OPERATING_SYSTEM,
              facts().operatingSystemOn(plugins::ids::Target(1)));
    EXPECT_EQ(OperatingSystemDriveCheck::NOT_OPERATING_SYSTEM,
              facts().operatingSystemOn(plugins::ids::Target(2)));
    // Not in the distribution list: checked, no operating system.
    EXPECT_EQ(OperatingSystemDriveCheck::NOT_OPERATING_SYSTEM,
              facts().operatingSystemOn(plugins::ids::Target(5)));
    // A disk number slot 106 cannot carry, or a failed read: not checked.
    EXPECT_EQ(OperatingSystemDriveCheck::UNCHECKED, facts().operatingSystemOn(plugins::ids::Target(3)));
    // Target 2 was found free of an operating system above. Either of the two reads failing turns
    // that into UNCHECKED, so a failed read cannot pass for a drive without one.
    opsState().failures = {{"getLDDistributionForLD:2", 12}};
    EXPECT_EQ(OperatingSystemDriveCheck::UNCHECKED, facts().operatingSystemOn(plugins::ids::Target(2)));
    opsState().failures = {{"getPartitionInfo:2", 12}};
    EXPECT_EQ(OperatingSystemDriveCheck::UNCHECKED, facts().operatingSystemOn(plugins::ids::Target(2)));
}

} // namespace
