// The command-table form of the controller document's reads: the arguments
// each entry gets, and blocks the repository allocates handed back whole and
// always released.

#include "plugins/family/common/CommandTableAccess.h"
#include "plugins/framework/BasePlugin.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace bktest {
namespace {

using plugins::bk::Bytes;

struct Seen {
    std::uint32_t controller = 0;
    std::string serverId;
    std::string token;
    std::uint8_t flag = 0xAA;
    std::uint16_t deviceId = 0;
    std::uint32_t autoFlag = 0xAA;
    std::uint16_t autoMode = 0xAA;
    std::uint8_t configIndex = 0;
    std::uint8_t selector = 0xAA;
    int freedLists = 0;
    int freedConfigs = 0;
    int listReads = 0;
    std::vector<std::uint16_t> driveReads; // the device id of every drive record read
    int listStatus = 0;
    int configStatus = 0;
};
Seen g_seen;

void remember(std::uint32_t controller, const char* serverId, const char* token)
{
    g_seen.controller = controller;
    g_seen.serverId = serverId;
    g_seen.token = token;
}

int keyId(std::uint32_t c, std::uint8_t flag, std::uint16_t deviceId, void* out, const char* s, const char* t)
{
    remember(c, s, t);
    g_seen.flag = flag;
    g_seen.deviceId = deviceId;
    std::strcpy(static_cast<char*>(out), "KEY-1");
    return 0;
}

int autoConfig(std::uint32_t c, void* out, const char* s, const char* t, std::uint32_t flag,
               std::uint16_t mode)
{
    remember(c, s, t);
    g_seen.autoFlag = flag;
    g_seen.autoMode = mode;
    static_cast<std::uint8_t*>(out)[6] = 5;
    return 0;
}

int mfg(std::uint32_t c, void*, std::uint8_t selector, const char* s, const char* t)
{
    remember(c, s, t);
    g_seen.selector = selector;
    return 0;
}

// A drive list of one entry, 32 bytes as its size word says.
int pdList(std::uint32_t c, void** list, const char* s, const char* t)
{
    remember(c, s, t);
    ++g_seen.listReads;
    auto* block = static_cast<std::uint8_t*>(std::calloc(32, 1));
    drovex::storeLE(block, 4, 32);
    drovex::storeLE(block + 4, 4, 1);
    *list = block;
    return g_seen.listStatus;
}

// A drive record that names its device; device 9 cannot be read.
int pdInfo(std::uint32_t c, std::uint16_t deviceId, void* out, const char* s, const char* t)
{
    remember(c, s, t);
    g_seen.driveReads.push_back(deviceId);
    if (deviceId == 9) {
        return 12;
    }
    drovex::storeLE(out, 2, deviceId);
    return 0;
}

int freeList(void* list)
{
    ++g_seen.freedLists;
    std::free(list);
    return 0;
}

int configAfterImport(std::uint32_t c, std::uint8_t index, void** config, const char* s, const char* t)
{
    remember(c, s, t);
    g_seen.configIndex = index;
    auto* block = static_cast<std::uint8_t*>(std::calloc(40, 1));
    drovex::storeLE(block, 4, 40);
    *config = block;
    return g_seen.configStatus;
}

int freeConfig(void* config)
{
    ++g_seen.freedConfigs;
    std::free(config);
    return 0;
}

// Two profiles: a block of the header and two entries, allocated with malloc.
int profiles(std::uint32_t c, void** list, const char* s, const char* t)
{
    remember(c, s, t);
    std::size_t size = drovex::profilelist::kHeaderSize + 2 * drovex::profilelist::kEntrySize;
    auto* block = static_cast<std::uint8_t*>(std::calloc(size, 1));
    drovex::storeLE(block + drovex::profilelist::kEntryCount.offset, 2, 2);
    *list = block;
    return 0;
}

const char* errorDesc(std::uint32_t status)
{
    return status == 12 ? "0x11002" : "Error";
}

_COMMAND_HELPER_INFO table()
{
    _COMMAND_HELPER_INFO t;
    std::memset(&t, 0, sizeof t);
    t.getKeyIDForDevice = keyId;
    t.getControllerAutoConfig = autoConfig;
    t.getControllerMFCMFG = mfg;
    t.getPhysicalDevicesList = pdList;
    t.freePhysicalDevicesList = freeList;
    t.getPhysicalDeviceInfo = pdInfo;
    t.readConfigAfterImport = configAfterImport;
    t.freeConfigAfterImport = freeConfig;
    t.getControllerProfileInfo = profiles;
    t.getErrorDesc = errorDesc;
    return t;
}

// A plugin object without a command: these reads make no child request.
class IdlePlugin : public plugins::BasePlugin {
public:
    IdlePlugin() : BasePlugin(nullptr, nullptr) {}
};

class CommandTableAccessTest : public ::testing::Test {
protected:
    void SetUp() override { g_seen = Seen(); }
    IdlePlugin plugin;
};

TEST_F(CommandTableAccessTest, EntriesGetTheControllerTheServerAndTheirFixedArguments)
{
    _COMMAND_HELPER_INFO t = table();
    plugins::bk::CommandTableAccess access(t, plugin, 7, "abc", "tok");
    Bytes key(drovex::keyid::kSize, 0xEE);
    ASSERT_EQ(access.getControllerKeyId(key), 0);
    EXPECT_EQ(g_seen.controller, 7u);
    EXPECT_EQ(g_seen.serverId, "abc");
    EXPECT_EQ(g_seen.token, "tok");
    EXPECT_EQ(g_seen.flag, 0);
    EXPECT_EQ(g_seen.deviceId, 0xFFFF);
    EXPECT_STREQ(reinterpret_cast<const char*>(key.data()), "KEY-1");
    EXPECT_EQ(key[200], 0); // the buffer is cleared before the read

    Bytes autoCfg(drovex::autoconfig::kSize, 0);
    ASSERT_EQ(access.getControllerAutoConfig(autoCfg), 0);
    EXPECT_EQ(g_seen.autoFlag, 0u);
    EXPECT_EQ(g_seen.autoMode, 0);
    EXPECT_EQ(autoCfg[6], 5);

    Bytes dates(drovex::mfcmfg::kSize, 0);
    ASSERT_EQ(access.getControllerMFCMFG(dates), 0);
    EXPECT_EQ(g_seen.selector, 0);
    EXPECT_EQ(access.errorText(12), "0x11002");
}

TEST_F(CommandTableAccessTest, AllocatedBlocksComeBackWholeAndAreAlwaysReleased)
{
    _COMMAND_HELPER_INFO t = table();
    plugins::bk::CommandTableAccess access(t, plugin, 1, "0", "t");
    Bytes list;
    ASSERT_EQ(access.getPhysicalDevicesList(list), 0);
    EXPECT_EQ(list.size(), 32u);
    EXPECT_EQ(g_seen.freedLists, 1);

    g_seen.listStatus = 3; // a failed read still hands over its block
    plugins::bk::CommandTableAccess failing(t, plugin, 1, "0", "t");
    EXPECT_EQ(failing.getPhysicalDevicesList(list), 3);
    EXPECT_EQ(g_seen.freedLists, 2);

    Bytes config;
    ASSERT_EQ(access.readConfigAfterImport(config), 0);
    EXPECT_EQ(g_seen.configIndex, 255);
    EXPECT_EQ(config.size(), 40u);
    g_seen.configStatus = 12;
    EXPECT_EQ(access.readConfigAfterImport(config), 12);
    EXPECT_EQ(g_seen.freedConfigs, 2);

    Bytes profileList;
    ASSERT_EQ(access.getControllerProfileInfo(profileList), 0);
    EXPECT_EQ(profileList.size(), drovex::profilelist::kHeaderSize + 2 * drovex::profilelist::kEntrySize);
}

// One document's sections share its reads: the drive list and each drive
// record are read once, failed reads included, and answer the same each time.
TEST_F(CommandTableAccessTest, TheDriveListAndEachDriveRecordAreReadOncePerDocument)
{
    _COMMAND_HELPER_INFO t = table();
    plugins::bk::CommandTableAccess access(t, plugin, 1, "0", "t");
    for (int round = 0; round < 3; ++round) {
        Bytes list;
        ASSERT_EQ(access.getPhysicalDevicesList(list), 0);
        EXPECT_EQ(list.size(), 32u);
        for (const std::uint16_t deviceId : {4, 9, 5}) {
            Bytes record(drovex::pdinfo::kSize, 0xEE);
            const int status = access.getPhysicalDeviceInfo(deviceId, record);
            EXPECT_EQ(status, deviceId == 9 ? 12 : 0) << deviceId;
            EXPECT_EQ(drovex::loadLE(record.data(), 2), deviceId == 9 ? 0u : deviceId) << deviceId;
            EXPECT_EQ(record[2], 0) << deviceId; // each read starts from zeros
        }
    }
    EXPECT_EQ(g_seen.listReads, 1);
    EXPECT_EQ(g_seen.freedLists, 1);
    EXPECT_EQ(g_seen.driveReads, (std::vector<std::uint16_t>{4, 9, 5}));
}

// The repository's cache version and the drive list of the shared reads.
struct Repository {
    int versionStatus = 0;
    std::uint64_t version = 1;
    std::vector<std::uint16_t> devices;
};
Repository g_repository;

int cacheVersion(std::uint64_t* version, const char*)
{
    *version = g_repository.version;
    return g_repository.versionStatus;
}

int listedDevices(std::uint32_t, void** list, const char*, const char*)
{
    ++g_seen.listReads;
    const std::size_t size =
        drovex::pdlist::kEntries + g_repository.devices.size() * drovex::pdlist::kEntrySize;
    auto* block = static_cast<std::uint8_t*>(std::calloc(size, 1));
    drovex::storeLE(block, 4, size);
    drovex::storeLE(block + drovex::pdlist::kCount.offset, 4, g_repository.devices.size());
    for (std::size_t i = 0; i < g_repository.devices.size(); ++i) {
        drovex::storeLE(block + drovex::pdlist::kEntries + i * drovex::pdlist::kEntrySize +
                            drovex::pdlist::kDeviceId.offset,
                        2, g_repository.devices[i]);
    }
    *list = block;
    return 0;
}

// A virtual-drive list of targets 3 and 1; a record names its target.
std::vector<std::uint8_t> g_virtualDriveReads;

int virtualDriveList(std::uint32_t, void* list, const char*, const char*)
{
    auto* bytes = static_cast<std::uint8_t*>(list);
    drovex::storeLE(bytes + drovex::ldlist::kCount.offset, 4, 2);
    bytes[drovex::ldlist::kEntries + drovex::ldlist::kTargetId.offset] = 3;
    bytes[drovex::ldlist::kEntries + drovex::ldlist::kEntrySize + drovex::ldlist::kTargetId.offset] = 1;
    return 0;
}

int virtualDriveInfo(std::uint32_t, std::uint8_t targetId, void* out, const char*, const char*)
{
    g_virtualDriveReads.push_back(targetId);
    static_cast<std::uint8_t*>(out)[0] = targetId;
    return 0;
}

class SharedDriveRecordsTest : public CommandTableAccessTest {
protected:
    void SetUp() override
    {
        CommandTableAccessTest::SetUp();
        g_repository = Repository();
        // The sets are kept for the process: each run starts at versions of its own.
        static std::uint64_t runs = 0;
        g_repository.version = ++runs * 1000;
        t = table();
        t.getPhysicalDevicesList = listedDevices;
        t.getCacheVersion = cacheVersion;
        t.getLogicalDriveList = virtualDriveList;
        t.getLogicalDriveInfo = virtualDriveInfo;
        g_virtualDriveReads.clear();
    }

    // A document of controller 2 of server `server` reads the records of
    // `devices`; the status and first two bytes of each.
    std::vector<std::pair<int, std::uint64_t>> document(const std::string& server,
                                                        const std::vector<std::uint16_t>& devices)
    {
        plugins::bk::CommandTableAccess access(t, plugin, 2, server, "t");
        std::vector<std::pair<int, std::uint64_t>> answers;
        for (const std::uint16_t deviceId : devices) {
            Bytes record(drovex::pdinfo::kSize, 0xEE);
            const int status = access.getPhysicalDeviceInfo(deviceId, record);
            answers.emplace_back(status, drovex::loadLE(record.data(), 2));
            EXPECT_EQ(record[2], 0) << deviceId;
        }
        return answers;
    }

    using Answers = std::vector<std::pair<int, std::uint64_t>>;
    _COMMAND_HELPER_INFO t{};
};

// While the repository's cache version stays, the documents take the drive
// records read once for all of them; a device the list lacks is read by
// each document, and a new version reads them all again.
TEST_F(SharedDriveRecordsTest, DocumentsShareTheDriveRecordsWhileTheCacheVersionStays)
{
    g_repository.devices = {4, 5};
    const Answers expected = {{0, 5}, {0, 4}, {0, 6}};
    EXPECT_EQ(document("shared-a", {5, 4, 6}), expected);
    EXPECT_EQ(g_seen.listReads, 1);
    EXPECT_EQ(g_seen.driveReads, (std::vector<std::uint16_t>{4, 5, 6}));
    EXPECT_EQ(document("shared-a", {5, 4, 6}), expected);
    EXPECT_EQ(g_seen.listReads, 1);
    EXPECT_EQ(g_seen.driveReads, (std::vector<std::uint16_t>{4, 5, 6, 6}));
    // The server id in another case is the same server.
    EXPECT_EQ(document("Shared-A", {5}), (Answers{{0, 5}}));
    EXPECT_EQ(g_seen.listReads, 1);
    // Another server or controller has its own, read whole.
    EXPECT_EQ(document("shared-b", {4}), (Answers{{0, 4}}));
    EXPECT_EQ(g_seen.listReads, 2);
    EXPECT_EQ(g_seen.driveReads, (std::vector<std::uint16_t>{4, 5, 6, 6, 4, 5}));

    ++g_repository.version;
    g_repository.devices = {5};
    EXPECT_EQ(document("shared-a", {5, 4}), (Answers{{0, 5}, {0, 4}}));
    EXPECT_EQ(g_seen.listReads, 3);
    EXPECT_EQ(g_seen.driveReads, (std::vector<std::uint16_t>{4, 5, 6, 6, 4, 5, 5, 4}));

    // The virtual drives the same way: target 2 is not listed.
    for (int document = 0; document < 2; ++document) {
        plugins::bk::CommandTableAccess access(t, plugin, 2, "shared-a", "t");
        for (const std::uint8_t target : {1, 2}) {
            Bytes record(drovex::ldinfo::kSize, 0xEE);
            EXPECT_EQ(access.getLogicalDriveInfo(target, record), 0);
            EXPECT_EQ(record[0], target);
            EXPECT_EQ(record[1], 0);
        }
    }
    EXPECT_EQ(g_virtualDriveReads, (std::vector<std::uint8_t>{3, 1, 2, 2}));
}

// Without a version for the server, or when a record of the list cannot be
// read, each document reads what it asks for, failures answered as read.
TEST_F(SharedDriveRecordsTest, WithoutAVersionOrWithAFailedReadEachDocumentReadsItsOwn)
{
    g_repository.devices = {4, 5};
    g_repository.versionStatus = 1;
    EXPECT_EQ(document("unversioned", {4}), (Answers{{0, 4}}));
    EXPECT_EQ(document("unversioned", {4}), (Answers{{0, 4}}));
    EXPECT_EQ(g_seen.listReads, 0);
    EXPECT_EQ(g_seen.driveReads, (std::vector<std::uint16_t>{4, 4}));

    g_seen = Seen();
    g_repository.versionStatus = 0;
    ++g_repository.version;
    g_repository.devices = {4, 9, 5};
    EXPECT_EQ(document("failing", {4, 9}), (Answers{{0, 4}, {12, 0}}));
    EXPECT_EQ(g_seen.listReads, 1);
    // The shared read stopped at 9; the document read 4 and 9 itself.
    EXPECT_EQ(g_seen.driveReads, (std::vector<std::uint16_t>{4, 9, 4, 9}));
    // Not tried again for the same version.
    EXPECT_EQ(document("failing", {4, 9}), (Answers{{0, 4}, {12, 0}}));
    EXPECT_EQ(g_seen.listReads, 1);
    EXPECT_EQ(g_seen.driveReads, (std::vector<std::uint16_t>{4, 9, 4, 9, 4, 9}));
}

int g_controllerReads = 0;

int controllerInfo(std::uint32_t, void* out, const char*, const char*)
{
    static_cast<std::uint8_t*>(out)[0] = static_cast<std::uint8_t>(++g_controllerReads);
    return 0;
}

// One document reads the controller record once; the device summary of a
// document of the local server counts from the drive list and the drive
// records the document reads, failures included, while another server's
// document reads the local server's own.
TEST_F(SharedDriveRecordsTest, ADocumentReadsTheControllerRecordOnceAndSummarisesFromItsOwnReads)
{
    g_repository.versionStatus = 1; // no shared sets: every read shows
    g_repository.devices = {4, 5};
    t.getControllerInfo = controllerInfo;
    g_controllerReads = 0;
    plugins::bk::CommandTableAccess access(t, plugin, 2, "0", "t");
    for (int section = 0; section < 2; ++section) {
        Bytes info(drovex::ctrlinfo::kSize, 0xEE);
        EXPECT_EQ(access.getControllerInfo(info), 0);
        EXPECT_EQ(info[0], 1);
        EXPECT_EQ(info[1], 0);
    }
    Bytes list;
    ASSERT_EQ(access.getPhysicalDevicesList(list), 0);
    for (const std::uint16_t deviceId : {4, 5}) {
        Bytes record(drovex::pdinfo::kSize, 0);
        ASSERT_EQ(access.getPhysicalDeviceInfo(deviceId, record), 0);
    }
    g_seen = Seen();
    std::uint32_t disks = 0;
    std::uint32_t backplanes = 7;
    ASSERT_TRUE(access.deviceSummaryCounts("2", disks, backplanes));
    EXPECT_EQ(disks, 2u);
    EXPECT_EQ(backplanes, 0u);
    EXPECT_EQ(g_seen.listReads, 0);
    EXPECT_TRUE(g_seen.driveReads.empty());

    plugins::bk::CommandTableAccess remote(t, plugin, 2, "remote", "t");
    disks = 0;
    ASSERT_TRUE(remote.deviceSummaryCounts("2", disks, backplanes));
    EXPECT_EQ(disks, 2u);
    EXPECT_EQ(g_seen.listReads, 1);
    EXPECT_EQ(g_seen.serverId, "0");
    EXPECT_EQ(g_seen.driveReads, (std::vector<std::uint16_t>{4, 4, 5}));

    g_repository.devices = {4, 9};
    plugins::bk::CommandTableAccess failing(t, plugin, 2, "0", "t");
    EXPECT_FALSE(failing.deviceSummaryCounts("2", disks, backplanes));
    plugins::bk::CommandTableAccess failingRemote(t, plugin, 2, "remote", "t");
    EXPECT_FALSE(failingRemote.deviceSummaryCounts("2", disks, backplanes));
}

} // namespace
} // namespace bktest
