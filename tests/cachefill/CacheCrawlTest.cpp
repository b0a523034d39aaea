// The cache fill's crawl over a command table whose entries record their
// calls: which reads each controller gets, a controller whose information
// cannot be read, and counts from controller data held to their buffers.
#include "cachefill/CacheCrawl.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// What the stand-in controllers hold, and what was called.
struct World {
    // May exceed the 64 indexes that controllersList fills, to test the crawl's own limit.
    std::uint32_t controllerCount = 0;
    // These maps are read with operator[], so a controller that a test does not mention gets
    // false: its information succeeds and its flags are off.
    std::map<std::uint32_t, bool> infoFails;
    std::map<std::uint32_t, bool> energyPack;
    std::map<std::uint32_t, bool> extendedEnclosures;
    std::uint32_t ldCount = 0;
    std::uint32_t pdCount = 0;   // the count word of the drive list
    std::uint32_t pdEntries = 0; // the entries the list really holds
    // Any value but 0 makes pdList fail; the next field decides whether the failing call still
    // hands back a list.
    int pdListStatus = 0;
    bool pdListAllocatedOnFailure = false;
    std::vector<std::string> calls;
    int freedLists = 0;
    int allocatedLists = 0;
};
World g_world;

// Records the call name and controller only. Drive and device ids are left out, so repeated reads
// such as "ldInfo 0" are told apart by their number, not by their target.
void note(const std::string& what, std::uint32_t controller)
{
    g_world.calls.push_back(what + " " + std::to_string(controller));
}

// Reports the full count but writes at most 64 indexes. The count is cut to eight bits, so 200
// passes through unchanged while 300 would arrive as 44.
int controllersList(std::uint16_t* indexes, std::uint8_t* count, const char*, const char*)
{
    *count = static_cast<std::uint8_t>(g_world.controllerCount);
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(g_world.controllerCount, 64); ++i) {
        indexes[i] = static_cast<std::uint16_t>(i);
    }
    return 0;
}

// The call is noted before the failure check, so a failed read still shows in the log. On success
// the two flags written here decide which enclosure read is used and whether the energy pack is
// read.
int controllerInfo(std::uint32_t c, void* buffer, const char*, const char*)
{
    note("info", c);
    if (g_world.infoFails[c]) {
        return 3;
    }
    drovex::MutableRecord record(buffer, drovex::ctrlinfo::kSize);
    record.set(drovex::ctrlinfo::kHwPresentEnergyPack, g_world.energyPack[c] ? 1 : 0);
    record.set(drovex::ctrlinfo::kAdapterOperations2SupportExtEnclDrvCount,
               g_world.extendedEnclosures[c] ? 1 : 0);
    return 0;
}

// Sets only the count and leaves the entries as the caller's buffer had them.
int ldList(std::uint32_t c, void* buffer, const char*, const char*)
{
    note("ldList", c);
    drovex::MutableRecord(buffer, drovex::ldlist::kSize).set(drovex::ldlist::kCount, g_world.ldCount);
    return 0;
}

int ldInfo(std::uint32_t c, std::uint8_t, void*, const char*, const char*)
{
    note("ldInfo", c);
    return 0;
}

// Counts each list handed out, so that a test can compare the total with freedLists. The memory is
// zeroed, and freeList must release it.
void* allocate(std::size_t size)
{
    ++g_world.allocatedLists;
    return std::calloc(1, size);
}

int freeList(void* list)
{
    ++g_world.freedLists;
    std::free(list);
    return 0;
}

// Hands back a list whose size field is true but whose count may not be. With pdEntries 4 and
// pdCount 5000 the buffer has room for four entries, so a reader that trusts the count would run
// past its end.
int pdList(std::uint32_t c, void** list, const char*, const char*)
{
    note("pdList", c);
    if (g_world.pdListStatus != 0) {
        if (g_world.pdListAllocatedOnFailure) {
            *list = allocate(8);
        }
        return g_world.pdListStatus;
    }
    const std::size_t size = drovex::pdlist::kEntries + g_world.pdEntries * drovex::pdlist::kEntrySize;
    *list = allocate(size);
    drovex::MutableRecord record(*list, size);
    record.set(drovex::pdlist::kSize, size);
    record.set(drovex::pdlist::kCount, g_world.pdCount);
    return 0;
}

int pdInfo(std::uint32_t c, std::uint16_t, void*, const char*, const char*)
{
    note("pdInfo", c);
    return 0;
}

int configData(std::uint32_t c, void** list, const char*, const char*)
{
    note("config", c);
    *list = allocate(8);
    return 0;
}

int scanForeign(std::uint32_t c, void*, const char*, const char*)
{
    note("foreignScan", c);
    return 0;
}

// Fails without touching the list pointer, so this call adds nothing to the allocated lists and
// leaves nothing to release.
int readImported(std::uint32_t c, std::uint8_t, void**, const char*, const char*)
{
    note("foreignRead", c);
    return 3;
}

int enclosureList(std::uint32_t c, void*, const char*, const char*)
{
    note("enclosures", c);
    return 0;
}

int enclosureListExt(std::uint32_t c, void** list, const char*, const char*)
{
    note("enclosuresExt", c);
    *list = allocate(8);
    return 0;
}

// Serves all four energy-pack entries of the table, which is why a controller with a pack logs
// "bbu" four times.
int bbuRead(std::uint32_t c, void*, const char*, const char*)
{
    note("bbu", c);
    return 0;
}

_COMMAND_HELPER_INFO table()
{
    _COMMAND_HELPER_INFO t{};
    t.getControllersList = controllersList;
    t.getControllerInfo = controllerInfo;
    t.getLogicalDriveList = ldList;
    t.getLogicalDriveInfo = ldInfo;
    t.getPhysicalDevicesList = pdList;
    // The same release function stands behind all four free entries, so freedLists is a total over
    // every kind of list.
    t.freePhysicalDevicesList = freeList;
    t.getPhysicalDeviceInfo = pdInfo;
    t.getConfigurationData = configData;
    t.freeConfigurationData = freeList;
    t.scanForeignConfig = scanForeign;
    t.readConfigAfterImport = readImported;
    t.freeConfigAfterImport = freeList;
    t.getEnclosureList = enclosureList;
    t.getEnclosureListExt = enclosureListExt;
    t.freeEnclosureListExt = freeList;
    t.getBBUDesignInfo = bbuRead;
    t.getBBUStatus = bbuRead;
    t.getBBUProperties = bbuRead;
    t.getBBUCapacity = bbuRead;
    return t;
}

std::size_t countOf(const std::string& call)
{
    return static_cast<std::size_t>(std::count(g_world.calls.begin(), g_world.calls.end(), call));
}

class CacheCrawlTest : public ::testing::Test {
protected:
    // Tests share the one global World, so each starts from a fresh one.
    void SetUp() override { g_world = World(); }
    void crawl()
    {
        const _COMMAND_HELPER_INFO t = table();
        cachefill::CacheCrawl(t, "mac", "session").getControllerList();
    }
};

// Three controllers take three paths: 0 has both flags set, 1 fails its information read, and 2
// succeeds with both flags off.
TEST_F(CacheCrawlTest, FlagsChooseTheReadsAndAFailedInformationSkipsTheController)
{
    g_world.controllerCount = 3;
    g_world.infoFails[1] = true;
    g_world.energyPack[0] = true;
    g_world.extendedEnclosures[0] = true;
    g_world.ldCount = 2;
    g_world.pdCount = 3;
    g_world.pdEntries = 3;
    crawl();
    // The comparison fixes the order as well as the set of calls. Two logical drives and three
    // physical drives give two "ldInfo" and three "pdInfo" entries.
    const std::vector<std::string> first = {"info 0",   "ldList 0",      "ldInfo 0",      "ldInfo 0",
                                            "pdList 0", "pdInfo 0",      "pdInfo 0",      "pdInfo 0",
                                            "config 0", "foreignScan 0", "foreignRead 0", "enclosuresExt 0",
                                            "bbu 0",    "bbu 0",         "bbu 0",         "bbu 0"};
    // Guards the iterator range and the index below, which would run past the end of a shorter
    // log.
    ASSERT_GE(g_world.calls.size(), first.size() + 1);
    EXPECT_EQ(first, std::vector<std::string>(g_world.calls.begin(), g_world.calls.begin() + first.size()));
    // Controller 1: its information only.
    EXPECT_EQ("info 1", g_world.calls[first.size()]);
    EXPECT_EQ(0u, countOf("ldList 1"));
    // Controller 2: the plain enclosure list and no energy-pack reads.
    EXPECT_EQ(1u, countOf("enclosures 2"));
    EXPECT_EQ(0u, countOf("enclosuresExt 2"));
    EXPECT_EQ(0u, countOf("bbu 2"));
    // Every list handed back is released once.
    EXPECT_EQ(g_world.allocatedLists, g_world.freedLists);
}

TEST_F(CacheCrawlTest, CountsFromControllerDataHeldToTheirBuffers)
{
    struct Case {
        const char* name;
        std::uint32_t controllers, ldCount, pdCount, pdEntries;
        std::size_t infos, ldInfos, pdInfos;
    };
    // Each row sets one count too high and expects the reads to stop at the buffer: 200
    // controllers give 64 information reads, 1000 logical drives give 256, and 5000 claimed drives
    // with 4 present give 4.
    const Case cases[] = {
        {"controller count past the 64 indexes", 200, 0, 0, 0, 64, 0, 0},
        {"LD count past the 256 entries", 1, 1000, 0, 0, 1, 256, 0},
        {"drive count past the list's own size", 1, 0, 5000, 4, 1, 0, 4},
    };
    for (const Case& c : cases) {
        // SetUp runs once per test, not once per row, so the World is reset here.
        g_world = World();
        g_world.controllerCount = c.controllers;
        g_world.ldCount = c.ldCount;
        g_world.pdCount = c.pdCount;
        g_world.pdEntries = c.pdEntries;
        crawl();
        std::size_t infos = 0;
        std::size_t ldInfos = 0;
        std::size_t pdInfos = 0;
        for (const std::string& call : g_world.calls) {
            // rfind with position 0 matches only at the start of the string, so "ldInfo 0" does
            // not count as an "info " call.
            infos += call.rfind("info ", 0) == 0 ? 1 : 0;
            ldInfos += call.rfind("ldInfo ", 0) == 0 ? 1 : 0;
            pdInfos += call.rfind("pdInfo ", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(c.infos, infos) << c.name;
        EXPECT_EQ(c.ldInfos, ldInfos) << c.name;
        EXPECT_EQ(c.pdInfos, pdInfos) << c.name;
    }
}

// With no list handed back both totals must agree without a release for it; with one handed back
// the crawl must free it despite the failure status. Neither case may go on to read a drive.
TEST_F(CacheCrawlTest, AFailedDriveListIsReleasedOnlyWhenOneWasHandedBack)
{
    for (bool allocated : {false, true}) {
        g_world = World();
        g_world.controllerCount = 1;
        g_world.pdListStatus = 3;
        g_world.pdListAllocatedOnFailure = allocated;
        crawl();
        EXPECT_EQ(0u, countOf("pdInfo 0")) << allocated;
        EXPECT_EQ(g_world.allocatedLists, g_world.freedLists) << allocated;
    }
}

} // namespace
