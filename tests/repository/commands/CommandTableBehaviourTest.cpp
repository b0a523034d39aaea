// What the entries do beyond their record: writes followed by reads that
// show the change, the refusals that send nothing, the firmware flash
// sequence, the status texts, unknown servers and the uninitialised table.
#include "CommandTableFixture.h"

#include "repository/commands/CommandTable.h"
#include "simulator/core/Simulator.h"

#include "support/WaitFor.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/RemoteServerRecord.h"
#include "controllerlib/records/ConfigData.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace repository::test {
namespace {

using Table = _COMMAND_HELPER_INFO;

// Gives the read a zeroed buffer of size bytes and returns the width bytes at offset as a number.
// The read gets only a pointer, so size has to cover the whole record that the entry writes, not
// just the field wanted. A failed read is recorded as a test failure, but the field is still taken
// from the buffer.
uint32_t readField(const std::function<int(void*)>& read, std::size_t size, std::size_t offset,
                   std::size_t width)
{
    std::vector<uint8_t> data(size, 0);
    EXPECT_EQ(read(data.data()), 0);
    return static_cast<uint32_t>(drovex::ConstRecord(data.data(), data.size()).get(offset, width));
}

class CommandTableBehaviour : public CommandTableTest {
protected:
    // Waits until the simulator's events have been delivered, so that what they do to the cache is
    // done before the next step. A timeout fails the test but leaves only this function; the
    // caller goes on.
    static void settle()
    {
        ASSERT_TRUE(drovexsim::Simulator::instance().waitEventsDelivered(testsupport::WAIT_LIMIT_MS));
    }
};

// A write, then the read of what it changed: the read reaches the
// controller again and shows the new value.
struct Change {
    const char* what;
    std::function<int(const Table&, const ControllerIds&)> write;
    std::function<uint32_t(const Table&, const ControllerIds&)> read;
    // The value expected just before the write. It also checks that the preceding row left the
    // controller as this row needs it.
    uint32_t before;
    uint32_t after;
};

// The rows build on each other and must stay in this order. The consistency check is stopped only
// after it was started, the rebuild expects the offline state 16 set by the row before it, and
// clearing the configuration comes last because the other rows need the logical drive and its
// member drives. The list is built once, on the first call.
const std::vector<Change>& changes()
{
    static const std::vector<Change> list = {
        {"disableAlarm, alarm state",
         [](const Table& t, const ControllerIds& c) { return t.disableAlarm(c.index, "0", "unknown"); },
         [](const Table& t, const ControllerIds& c) {
             return readField([&](void* b) { return t.getAlarmState(c.index, b, "0", "unknown"); }, 1, 0, 1);
         },
         1, 0},
        {"startLogicalDriveConsistencyCheck, active operations of the progress record",
         [](const Table& t, const ControllerIds& c) {
             return t.startLogicalDriveConsistencyCheck(c.index, c.targetId, c.targetSeq, "0", "unknown");
         },
         [](const Table& t, const ControllerIds& c) {
             // The first four bytes of the 36-byte progress record hold the active operations: 0
             // while idle, 1 once the check runs.
             return readField(
                 [&](void* b) { return t.getLogicalDriveProgress(c.index, c.targetId, b, "0", "unknown"); },
                 36, 0, 4);
         },
         0, 1},
        {"stopLogicalDriveConsistencyCheck, active operations of the progress record",
         [](const Table& t, const ControllerIds& c) {
             return t.stopLogicalDriveConsistencyCheck(c.index, c.targetId, c.targetSeq, "0", "unknown");
         },
         [](const Table& t, const ControllerIds& c) {
             // The same field as in the row before, now going from 1 back to 0.
             return readField(
                 [&](void* b) { return t.getLogicalDriveProgress(c.index, c.targetId, b, "0", "unknown"); },
                 36, 0, 4);
         },
         1, 0},
        {"makeGlobalHotSpare, drive state",
         [](const Table& t, const ControllerIds& c) {
             return t.makeGlobalHotSpare(c.index, c.spareDrive, c.spareSeq, "0", "unknown");
         },
         [](const Table& t, const ControllerIds& c) {
             // The drive state is the two-byte field at 0xB8 of the 512-byte drive record. The
             // unused drive goes from 0 to 2 here.
             return readField(
                 [&](void* b) { return t.getPhysicalDeviceInfo(c.index, c.spareDrive, b, "0", "unknown"); },
                 512, 0xB8, 2);
         },
         0, 2},
        {"setPDState offline, drive state",
         [](const Table& t, const ControllerIds& c) {
             // The state is passed as the same number that the record shows afterwards: the member
             // drive goes from 24 to 16.
             return t.setPDState(c.index, c.memberDrive, c.memberSeq, 16, "0", "unknown");
         },
         [](const Table& t, const ControllerIds& c) {
             return readField(
                 [&](void* b) { return t.getPhysicalDeviceInfo(c.index, c.memberDrive, b, "0", "unknown"); },
                 512, 0xB8, 2);
         },
         24, 16},
        {"startRebuild, drive state",
         [](const Table& t, const ControllerIds& c) {
             // Works on the drive that the row above took offline, so the state starts at 16 and
             // reads 20 once the rebuild has started.
             return t.startRebuild(c.index, c.memberDrive, c.memberSeq, "0", "unknown");
         },
         [](const Table& t, const ControllerIds& c) {
             return readField(
                 [&](void* b) { return t.getPhysicalDeviceInfo(c.index, c.memberDrive, b, "0", "unknown"); },
                 512, 0xB8, 2);
         },
         16, 20},
        {"clearConfiguration, logical-drive count",
         [](const Table& t, const ControllerIds& c) {
             return t.clearConfiguration(c.index, 1, "0", "unknown");
         },
         [](const Table& t, const ControllerIds& c) {
             // The list starts with its count in four bytes; the buffer has room for the whole
             // list, though only the count is looked at.
             return readField([&](void* b) { return t.getLogicalDriveList(c.index, b, "0", "unknown"); },
                              4104, 0, 4);
         },
         1, 0},
    };
    return list;
}

TEST_F(CommandTableBehaviour, WritesShowInTheNextRead)
{
    // Both controllers go through the same rows, so each write is tried with and without DCMD
    // pass-through.
    for (uint32_t index : {kPassthrough, kLegacy}) {
        for (const Change& change : changes()) {
            SCOPED_TRACE(std::string(change.what) + " on controller " + std::to_string(index));
            settle();
            // The identifiers are read anew for each row, because the writes take sequence numbers
            // and an earlier row may have changed them.
            const ControllerIds c = ids(index);
            // Besides checking the starting value, this read gives the cache a chance to keep a
            // copy. If the write did not make that copy stale, the last read would still show the
            // old value.
            EXPECT_EQ(change.read(table(), c), change.before);
            EXPECT_EQ(change.write(table(), c), 0);
            // Without this wait the read below could run before the repository has handled the
            // events raised by the write.
            settle();
            EXPECT_EQ(change.read(table(), c), change.after);
        }
    }
}

// Reads that no controller event refreshes are marked stale by the write
// that changes them (the change takes effect after a reboot for 116).
struct Stale {
    const char* what;
    std::function<int(const Table&)> write;
    std::function<int(const Table&)> read;
    // The opcode that the read sends when the cache can't answer; its count in the trace tells the
    // two cases apart.
    uint32_t opcode;
};

TEST_F(CommandTableBehaviour, WritesMarkTheReadsTheyChangeStale)
{
    const std::vector<Stale> cases = {
        {"discardPinnedCache", [](const Table& t) { return t.discardPinnedCache(0, 0, "0", "unknown"); },
         [](const Table& t) {
             uint8_t b[8];
             return t.getPinnedCacheList(0, b, "0", "unknown");
         },
         0x030D0000},
        {"setControllerProfileInfo",
         [](const Table& t) { return t.setControllerProfileInfo(0, "0", "unknown", 2, 0); },
         [](const Table& t) {
             void* l = nullptr;
             const int status = t.getControllerProfileInfo(0, &l, "0", "unknown");
             // The entry hands over an allocated list that the caller frees. Starting from a null
             // pointer keeps the free harmless when no list was set.
             std::free(l);
             return status;
         },
         0x011C0300},
        {"createKeyController",
         [](const Table& t) {
             std::vector<uint8_t> key(364, 0);
             return t.createKeyController(0, key.data(), 0, 0, 0, 0, "0", "unknown");
         },
         [](const Table& t) {
             std::vector<uint8_t> b(256);
             return t.getControllerLockKey(0, b.data(), "0", "unknown");
         },
         0x01150301},
        {"setControllerBehaviorMode",
         [](const Table& t) {
             std::vector<uint8_t> mode(16, 0);
             return t.setControllerBehaviorMode(0, mode.data(), "0", "unknown");
         },
         [](const Table& t) {
             std::vector<uint8_t> b(16);
             return t.getControllerAutoConfig(0, b.data(), "0", "unknown", 0, 0);
         },
         0x04070100},
    };
    // Each case reads three times: once to fill the cache, once to show that the cache answers,
    // and once after the write to show that the controller is asked again.
    for (const Stale& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.read(table()), 0);
        clearTrace();
        ASSERT_EQ(c.read(table()), 0);
        EXPECT_EQ(traceCount(c.opcode), 0u) << "a clean copy comes from the cache";
        const int status = c.write(table());
        // 116 counts as success here, and the copy has to become stale in that case too.
        EXPECT_TRUE(status == 0 || status == 116) << status;
        // Waiting first and clearing afterwards keeps commands sent by the write or during event
        // handling out of the count below.
        settle();
        clearTrace();
        ASSERT_EQ(c.read(table()), 0);
        // At least one, not exactly one: the test asks only that the controller was reached, not
        // how often.
        EXPECT_GE(traceCount(c.opcode), 1u) << "the write made the copy stale";
    }
}

// The configuration read beside another request that clears the
// configuration and adds it again, over and over: each read answers the
// configuration before or after a change (none or all of its logical
// drives), never a failure, on both editions' forms of the read.
TEST_F(CommandTableBehaviour, AConfigurationReadBesideChangesOfItAnswersBeforeOrAfter)
{
    // One thread changes the configuration while three others read it, first on the pass-through
    // controller and then on the legacy one.
    for (uint32_t index : {kPassthrough, kLegacy}) {
        SCOPED_TRACE("controller " + std::to_string(index));
        settle();
        std::vector<uint8_t> saved;
        {
            void* list = nullptr;
            ASSERT_EQ(table().getConfigurationData(index, &list, "0", "unknown"), 0);
            // Only the fixed header is viewed at first, since the full size is known only from the
            // size field inside it.
            const drovex::ConstRecord record(list, drovex::configdata::kHeaderSize);
            const uint32_t size = record.u32(drovex::configdata::kSize.offset);
            ASSERT_EQ(record.get(drovex::configdata::kLogDrvCount), 1u);
            // The whole configuration is copied, because the list is freed next while the changing
            // thread adds this copy back in every round.
            saved.assign(static_cast<const uint8_t*>(list), static_cast<const uint8_t*>(list) + size);
            table().freeConfigurationData(list);
        }
        std::atomic<bool> changing{true};
        std::atomic<int> changeFailures{0};
        std::thread changes([&] {
            // Each successful round ends with the configuration added again, so the controller is
            // left with its one logical drive.
            for (int round = 0; round < 200; ++round) {
                // When the clear fails, the add is skipped and the round counts as a single
                // failure.
                if (table().clearConfiguration(index, 1, "0", "unknown") != 0 ||
                    table().addConfigurationData(index, saved.data(), "0", "unknown") != 0) {
                    ++changeFailures;
                }
            }
            // Set only after the last round; it is what ends the readers' loops.
            changing = false;
        });
        // Guards the failures map, which the three readers share. The main thread reads the map
        // without the lock, but only after they have all been joined.
        std::mutex mutex;
        std::map<std::string, int> failures; // what failed -> how often
        std::vector<std::thread> readers;
        for (int r = 0; r < 3; ++r) {
            readers.emplace_back([&] {
                while (changing) {
                    void* list = nullptr;
                    const int status = table().getConfigurationData(index, &list, "0", "unknown");
                    // The header is looked at only after a successful read that set a list.
                    // Otherwise the count is taken as 0, and a failed read is still reported
                    // through its status.
                    const uint64_t drives = status == 0 && list != nullptr
                                                ? drovex::ConstRecord(list, drovex::configdata::kHeaderSize)
                                                      .get(drovex::configdata::kLogDrvCount)
                                                : 0;
                    // The list is freed whenever one was set, whatever the status, so the repeated
                    // reads don't pile up memory.
                    if (list != nullptr) {
                        table().freeConfigurationData(list);
                    }
                    // Both 0 and 1 logical drives are right, as the read may fall on either side
                    // of a clear or an add; with a saved count of 1, a higher number can't be a
                    // real configuration.
                    if (status != 0 || drives > 1) {
                        std::lock_guard<std::mutex> lock(mutex);
                        // Equal failures share one key, such as "status 5, 0 logical drives", so a
                        // repeated failure prints as one line with its count.
                        ++failures["status " + std::to_string(status) + ", " + std::to_string(drives) +
                                   " logical drives"];
                    }
                }
            });
        }
        // The changing thread is joined first because it ends the readers' loops. All threads must
        // be joined before this scope ends, since they use its variables by reference.
        changes.join();
        for (std::thread& reader : readers) {
            reader.join();
        }
        EXPECT_EQ(changeFailures, 0);
        EXPECT_EQ(failures, (std::map<std::string, int>{}));
    }
}

TEST_F(CommandTableBehaviour, ADedicatedSpareForMoreArraysThanTheRecordHoldsSendsNothing)
{
    const ControllerIds c = ids(kPassthrough);
    std::vector<uint16_t> refs(17, 0);
    // Cleared after ids(), whose own reads would otherwise be in the trace.
    clearTrace();
    // One array more than the 16 the record holds: the entry answers 3 before it sends anything,
    // here and in the library form below.
    EXPECT_EQ(table().makeDedicatedHotSpare(0, c.spareDrive, c.spareSeq, 17, refs.data(), "0", "unknown"), 3);
    EXPECT_EQ(traceCount(0x04040000), 0u);
    EXPECT_EQ(table().makeDedicatedHotSpare(1, 3, 0, 17, refs.data(), "0", "unknown"), 3);
    EXPECT_EQ(traceCountLegacy(2, 11), 0u);
    // Exactly 16 is accepted, which pins the limit from the other side. All 16 entries name array
    // 0, so repeated references are no reason to refuse.
    EXPECT_EQ(table().makeDedicatedHotSpare(0, c.spareDrive, c.spareSeq, 16, refs.data(), "0", "unknown"), 0);
}

TEST_F(CommandTableBehaviour, AFirmwareImageIsFlashedWholeIncludingItsLastPartialChunk)
{
    // 65636 bytes make two full chunks of 32768 and a last one of 100.
    std::vector<uint8_t> image(2 * 32768 + 100, 0x5A);
    clearTrace();
    ASSERT_EQ(table().flashFirmwareUsingDCMD(0, image.data(), static_cast<uint32_t>(image.size()), 1, 0, "0",
                                             "unknown"),
              0);
    const auto open = sentDcmd(0x010F0100);
    ASSERT_EQ(open.size(), 1u);
    // The open command carries the size of the whole image, 65636, in the first four mailbox
    // bytes.
    EXPECT_EQ(drovex::ConstRecord(open[0].mbox, 12).u32(0), image.size());
    std::vector<uint32_t> lengths;
    std::vector<uint32_t> offsets;
    // Each chunk carries its byte offset in the mailbox and its own size as the frame length. The
    // trace keeps its order through sentDcmd(), so the lists also check that the chunks go out in
    // sequence.
    for (const auto& e : sentDcmd(0x010F0200)) {
        lengths.push_back(e.length);
        offsets.push_back(drovex::ConstRecord(e.mbox, 12).u32(0));
    }
    EXPECT_EQ(lengths, (std::vector<uint32_t>{32768, 32768, 100}));
    EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 32768, 65536}));
    ASSERT_EQ(sentDcmd(0x010F0300).size(), 1u);
    // The first mailbox byte is the 1 passed after the image size.
    EXPECT_EQ(sentDcmd(0x010F0300)[0].mbox[0], 1);
    EXPECT_TRUE(sentDcmd(0x010F0400).empty()) << "no close after a successful flash";

    // A failed chunk closes the session and answers the chunk's status.
    control("fail 0 0x010F0200 15 1");
    // Drops the successful run from the trace, so the counts below belong to the failing one. The
    // first chunk is answered with 15, so exactly one chunk is sent, 0x010F0300 never follows, and
    // the close does.
    clearTrace();
    EXPECT_EQ(table().flashFirmwareUsingDCMD(0, image.data(), static_cast<uint32_t>(image.size()), 1, 0, "0",
                                             "unknown"),
              15);
    EXPECT_EQ(sentDcmd(0x010F0200).size(), 1u);
    EXPECT_TRUE(sentDcmd(0x010F0300).empty());
    EXPECT_EQ(sentDcmd(0x010F0400).size(), 1u);

    // The library form carries the whole image, the mode and (without pass-through) the flag.
    clearTrace();
    // Here the 65636 bytes go out as one command of type 1, command 3, instead of in chunks, and
    // the flag 7 arrives in mailbox byte 8.
    EXPECT_EQ(
        table().flashFirmware(1, image.data(), static_cast<uint32_t>(image.size()), 2, 7, "0", "unknown"), 0);
    const auto flash = sentLegacy(1, 3);
    ASSERT_EQ(flash.size(), 1u);
    EXPECT_EQ(flash[0].length, image.size());
    EXPECT_EQ(flash[0].mbox[8], 7);
}

TEST_F(CommandTableBehaviour, StatusTextsIncludeTheNeedsPassThroughStatus)
{
    // Several statuses may share a text, as 5 and 1046 do. Status 0 and the unlisted 0x7FFF both
    // give the fallback "Error".
    const std::vector<std::pair<uint32_t, const char*>> texts = {
        {12, "0x11002"},   {1025, "0x15003"}, {3, "0x11007"}, {5, "0x11005"},    {1046, "0x11005"},
        {2048, "0x11001"}, {116, "0x1100A"},  {0, "Error"},   {0x7FFF, "Error"},
    };
    for (const auto& [status, text] : texts) {
        EXPECT_STREQ(table().getErrorDesc(status), text) << status;
    }
    table().cleanUp("0");
    EXPECT_STREQ(table().getErrorDesc(12), "Error") << "the map is gone after the clean-up";
    std::vector<uint8_t> info(2384);
    // After the clean-up the entries themselves still can be called, but they answer 1025, the
    // status that had the text 0x15003 above.
    EXPECT_EQ(table().getControllerInfo(0, info.data(), "0", "unknown"), 1025);
}

// Exists only to give registerEvtCallback a valid function, so that the refusal comes from the
// server name and not from a null callback.
int ignoreEvents(void*, const char*, int)
{
    return 0;
}

TEST_F(CommandTableBehaviour, AnUnknownServerIsRefusedBeforeAnythingIsSent)
{
    const char* unknown = "no-such-server";
    std::vector<uint8_t> b(4104, 0);
    void* list = nullptr;
    uint16_t indexes[64];
    uint8_t count = 0;
    uint32_t counter = 0;
    // The calls run while this list is being built, before the first status is checked. They share
    // one buffer of 4104 bytes, and a refused call is not expected to fill it.
    const std::vector<std::pair<const char*, int>> answers = {
        {"getControllersList", table().getControllersList(indexes, &count, unknown, "unknown")},
        {"getControllerInfo", table().getControllerInfo(0, b.data(), unknown, "unknown")},
        {"getPhysicalDevicesList", table().getPhysicalDevicesList(0, &list, unknown, "unknown")},
        {"getPhysicalDeviceInfo", table().getPhysicalDeviceInfo(0, 5, b.data(), unknown, "unknown")},
        {"getLogicalDriveInfo", table().getLogicalDriveInfo(0, 0, b.data(), unknown, "unknown")},
        {"getEnclosureStatus", table().getEnclosureStatus(0, 252, b.data(), unknown, "unknown")},
        {"getDriverVersion", table().getDriverVersion(0, b.data(), unknown, "unknown")},
        {"getPartitionInfo", table().getPartitionInfo(0, 0, 0, b.data(), unknown, "unknown")},
        {"formatLD", table().formatLD(0, unknown, "unknown")},
        {"registerEvtCallback", table().registerEvtCallback(ignoreEvents, unknown)},
        {"getOpCodeUpdateCounter",
         table().getOpCodeUpdateCounter(0, 0x04010000, 0, &counter, unknown, "unknown")},
    };
    for (const auto& [entry, status] : answers) {
        EXPECT_EQ(status, 1043) << entry;
    }
    // A refused list read must not leave an allocated list behind for the caller to free.
    EXPECT_EQ(list, nullptr);
    // SetUp() cleared the trace and this test never calls ids(), so a command of any kind sent by
    // the calls above would show here.
    EXPECT_TRUE(sent().empty());
}

// The local server's cache version stays while reads are answered from
// the cache, and moves on with a write that marks what it changed stale;
// another server has none.
TEST_F(CommandTableBehaviour, TheCacheVersionMovesOnWithAChangeOnly)
{
    const ControllerIds c = ids(kPassthrough);
    std::vector<uint8_t> b(512, 0);
    // Makes sure that the drive record is in the cache before the version is taken; the same read
    // again must then send nothing and leave the version alone.
    ASSERT_EQ(table().getPhysicalDeviceInfo(c.index, c.memberDrive, b.data(), "0", "unknown"), 0);
    uint64_t before = 0;
    ASSERT_EQ(table().getCacheVersion(&before, "0"), 0);
    clearTrace();
    ASSERT_EQ(table().getPhysicalDeviceInfo(c.index, c.memberDrive, b.data(), "0", "unknown"), 0);
    EXPECT_TRUE(sent().empty());
    uint64_t same = 0;
    ASSERT_EQ(table().getCacheVersion(&same, "0"), 0);
    EXPECT_EQ(same, before);

    ASSERT_EQ(table().disableAlarm(c.index, "0", "unknown"), 0);
    uint64_t after = 0;
    ASSERT_EQ(table().getCacheVersion(&after, "0"), 0);
    // Only growth is asked for, not a step of one, as a write may mark more than one copy stale.
    EXPECT_GT(after, before);

    uint64_t none = 0;
    // For an unknown server and for a null result pointer only a failure is required, without
    // fixing which status it is.
    EXPECT_NE(table().getCacheVersion(&none, "no-such-server"), 0);
    EXPECT_NE(table().getCacheVersion(nullptr, "0"), 0);
}

TEST_F(CommandTableBehaviour, UnknownIdentifiersAnswer12AndSendNothing)
{
    std::vector<uint8_t> b(512, 0);
    const ControllerIds c = ids(kPassthrough);
    clearTrace();
    // Each call has one identifier that the hardware lacks: controller 9, drive 99, drive 99 as
    // the other drive of the copyback, and virtual drive 7.
    EXPECT_EQ(table().getControllerInfo(9, b.data(), "0", "unknown"), 12);
    EXPECT_EQ(table().getPhysicalDeviceInfo(0, 99, b.data(), "0", "unknown"), 12);
    EXPECT_EQ(table().startCopyback(0, c.memberDrive, &b[0], 99, &b[0], "0", "unknown"), 12);
    EXPECT_EQ(table().setVirtualDriveHidden(0, 7, 1, "0", "unknown"), 12);
    // The counts are unsigned, so the sum is 0 only if none of the four opcodes was sent.
    EXPECT_EQ(traceCount(0x01010000) + traceCount(0x02020000) + traceCount(0x020B0100) +
                  traceCount(0x03040020),
              0u);
    EXPECT_EQ(table().reserved19(), 5);
    EXPECT_EQ(table().reserved26(), 5);
}

TEST_F(CommandTableBehaviour, RemoteServersThatWereNeverLoadedAreLeftAlone)
{
    drovex::RemoteServerRecord server{};
    // strncpy adds no terminator when it fills its limit; the zeroed record and the limit of one
    // byte less keep the id terminated.
    std::strncpy(server.serverId, "never-loaded", sizeof(server.serverId) - 1);
    // Unloading a server that was never loaded counts as done and answers 0, while a null record
    // answers 3.
    EXPECT_EQ(table().unLoadServer(&server), 0);
    EXPECT_EQ(table().unLoadServer(nullptr), 3);
    EXPECT_EQ(table().loadServer(nullptr), 3);
    uint16_t indexes[64];
    uint8_t count = 0;
    // The unload must not have made the name known: it is still refused with 1043.
    EXPECT_EQ(table().getControllersList(indexes, &count, "never-loaded", "unknown"), 1043);
}

} // namespace
} // namespace repository::test
