// Cached reads against the simulator: what reaches a controller is read from
// the simulator's command trace.
#include "SimulatedRepository.h"

#include "repository/RepositoryStatus.h"

#include "controllerlib/LegacyCommands.h"
#include "controllerlib/RecordAccess.h"
#include "simulator/core/Simulator.h"

#include "support/WaitFor.h"

#include <atomic>
#include <thread>
#include <vector>

namespace repository::test {
namespace {

constexpr uint32_t kLdInfo = 0x03020000;
constexpr uint32_t kPdInfo = 0x02020000;
constexpr uint32_t kConfig = 0x04010000;

// Each test gets its own started repository, so the cache and the command counts begin anew.
class RepositoryCache : public SimulatedRepository {
protected:
    void SetUp() override { start(smallHardware()); }
};

TEST_F(RepositoryCache, ASecondReadOfTheSameDataDoesNotReachTheController)
{
    DcmdRead first(0, kLdInfo, 384, 1);
    ASSERT_EQ(first.run(), 0);
    EXPECT_EQ(traceCount(kLdInfo), 1u);
    EXPECT_EQ(first.data[0], 1) << "the simulator answers target 1";

    // A separate buffer, so equal data can only have been filled in by this read.
    DcmdRead second(0, kLdInfo, 384, 1);
    ASSERT_EQ(second.run(), 0);
    EXPECT_EQ(traceCount(kLdInfo), 1u);
    EXPECT_EQ(second.data, first.data);

    // Fewer bytes come from the cache; more bytes read the controller again.
    DcmdRead shorter(0, kLdInfo, 16, 1);
    ASSERT_EQ(shorter.run(), 0);
    EXPECT_EQ(traceCount(kLdInfo), 1u);
    EXPECT_TRUE(std::equal(shorter.data.begin(), shorter.data.end(), first.data.begin()));
    // The shorter read did not shrink the entry, which still holds all 384 bytes.
    EXPECT_EQ(repo().getDataSizeFromCache(0, kLdInfo, first.frame.mbox, 0, "unknown"), 384);
}

// 261 is 0x0105, so its low byte is 5 as well. A key of one byte would mix the two drives.
TEST_F(RepositoryCache, DrivesWhoseIdsShareTheLowByteKeepTheirOwnEntries)
{
    DcmdRead five(0, kPdInfo, 512, 5);
    DcmdRead other(0, kPdInfo, 512, 261);
    ASSERT_EQ(five.run(), 0);
    ASSERT_EQ(other.run(), 0);
    EXPECT_EQ(traceCount(kPdInfo), 2u) << "drive 261 must not be answered with drive 5's record";
    // The first two bytes of the record hold the drive's id, which shows whose record was
    // returned.
    EXPECT_EQ(drovex::ConstRecord(five.data.data(), 512).u16(0), 5);
    EXPECT_EQ(drovex::ConstRecord(other.data.data(), 512).u16(0), 261);

    DcmdRead again(0, kPdInfo, 512, 261);
    ASSERT_EQ(again.run(), 0);
    EXPECT_EQ(again.data, other.data);
    EXPECT_EQ(traceCount(kPdInfo), 2u);
}

TEST_F(RepositoryCache, PreloadedPlaceholdersAreReadOnFirstUse)
{
    const uint8_t key[12] = {};
    // The entry has been prepared but holds no data yet, so asking for its size gives a status,
    // not a length.
    EXPECT_EQ(repo().getDataSizeFromCache(0, kConfig, key, 0, "unknown"), STATUS_NO_CLEAN_ENTRY);
    EXPECT_EQ(repo().getDataSizeFromCache(0, 0x01020100, key, 0, "unknown"), STATUS_NO_CLEAN_ENTRY);
    DcmdRead config(0, kConfig, 872, 0);
    ASSERT_EQ(config.run(), 0);
    EXPECT_EQ(traceCount(kConfig), 1u);
    // The first read turned the placeholder into a real entry with the length that was read.
    EXPECT_EQ(repo().getDataSizeFromCache(0, kConfig, key, 0, "unknown"), 872);
}

TEST_F(RepositoryCache, FailedReadsStoreNothing)
{
    // Makes the next such command on controller 0 fail once with status 12.
    control("fail 0 0x03020000 12 1");
    DcmdRead failing(0, kLdInfo, 384, 0);
    EXPECT_EQ(failing.run(), 12);
    DcmdRead retry(0, kLdInfo, 384, 0);
    ASSERT_EQ(retry.run(), 0);
    // The failed command is in the trace too, so two means that the retry went to the controller.
    EXPECT_EQ(traceCount(kLdInfo), 2u);
}

TEST_F(RepositoryCache, LibraryReadsOnAControllerWithoutPassThroughAreCachedByTheirKey)
{
    // Controller 1 takes no pass-through commands and controller 0 does, so the next reads have to
    // use the library's own command form.
    ASSERT_EQ(repo().isDcmdPassThruSupported(1, 0, "unknown"), 0);
    ASSERT_EQ(repo().isDcmdPassThruSupported(0, 0, "unknown"), 1);
    uint8_t key[12] = {};
    for (int round = 0; round < 2; ++round) {
        // A new zeroed buffer in each round: in the second one the bus number can only come from
        // the cache.
        std::vector<uint8_t> pci(112, 0);
        drovex::LibCommandParam param{};
        param.cmdType = drovex::kTypeController;
        param.cmd = 11;
        param.ctrlId = 1;
        param.dataSize = 112;
        param.pData = pci.data();
        // The record carries type and command 11, while 0xF0010200 and the key are what the cache
        // files the answer under.
        ASSERT_EQ(repo().getQDDPassthruCmd(&param, 0xF0010200, key, 0, "unknown"), 0);
        EXPECT_EQ(drovex::ConstRecord(pci.data(), pci.size()).u32(0), 6u) << "PCI bus of the GX3";
    }
    EXPECT_EQ(traceCountLegacy(1, 11), 1u);
}

TEST_F(RepositoryCache, ADcmdFrameIsCachedAsItsDataOnEveryEdition)
{
    // The record decides the form: a 6/3 record on the GX3 still carries a
    // frame, so the cache keeps the answer, not the frame.
    DcmdRead first(1, 0x07010000, 392, 0);
    ASSERT_EQ(first.run(), 0) << "the GX3 simulation answers 0x07010000";
    DcmdRead second(1, 0x07010000, 392, 0);
    ASSERT_EQ(second.run(), 0);
    // The second read has its own frame and buffer. Had the cache kept the frame, this buffer
    // would not hold the answer.
    EXPECT_EQ(second.data, first.data);
    EXPECT_EQ(traceCount(0x07010000), 1u);
}

// A unit-serial-number inquiry of a drive, the way the drive-serial entry reads it.
int readSerial(Repository& repo, uint16_t deviceId, std::vector<uint8_t>& out)
{
    // One block holds the header followed by 64 bytes for the answer. The data size below covers
    // both parts.
    std::vector<uint8_t> frame(drovex::kScsiFrameHeaderSize + 64, 0);
    drovex::MutableRecord header(frame.data(), drovex::kScsiFrameHeaderSize);
    header.setU16(0, deviceId);
    header.setU8(2, 1);
    header.setU8(4, 2);
    header.setU16(8, 10);
    header.setU8(11, 6);
    // A SCSI INQUIRY with the vital product data bit set, for page 0x80 and up to 64 bytes.
    const uint8_t cdb[6] = {0x12, 0x01, 0x80, 0x00, 64, 0x00};
    header.setBytes(12, cdb, sizeof(cdb));
    header.setU32(60, 64);
    drovex::LibCommandParam param{};
    param.cmdType = drovex::kTypePassthrough;
    param.cmd = drovex::kPassthroughScsi;
    param.ctrlId = 0;
    param.dataSize = static_cast<uint32_t>(frame.size());
    param.pData = frame.data();
    // Both bytes of the id go into the key, low byte first: drive 5 gives 05 00 and drive 261
    // gives 05 01.
    uint8_t key[12] = {static_cast<uint8_t>(deviceId & 0xFF), static_cast<uint8_t>(deviceId >> 8)};
    // Cleared on every call, so nothing from an earlier read is left in the buffer.
    out.assign(64, 0);
    return repo.getQDScsiPassthruCmd(&param, 0x0005141C, key, out.data(), 0, "unknown");
}

TEST_F(RepositoryCache, ScsiReadsAreCachedPerDriveUntilAnEventMarksThem)
{
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    ASSERT_EQ(readSerial(repo(), 5, first), 0);
    // Byte 1 of such an answer is the page code.
    EXPECT_EQ(first[1], 0x80) << "unit serial number page";
    ASSERT_EQ(readSerial(repo(), 5, second), 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(traceCountLegacy(6, 0), 1u);
    ASSERT_EQ(readSerial(repo(), 261, second), 0);
    EXPECT_EQ(traceCountLegacy(6, 0), 2u);

    // The event names drive 5, whose entry becomes stale.
    control("event 0 247 kind=10 id=5");
    // Events are delivered on their own time. Reading before delivery could still hit the old
    // entry and miss the count.
    ASSERT_TRUE(drovexsim::Simulator::instance().waitEventsDelivered(testsupport::WAIT_LIMIT_MS));
    ASSERT_EQ(readSerial(repo(), 5, second), 0);
    // The first read after the event runs a command, the second is cached again, so the total
    // rises from two to three.
    ASSERT_EQ(readSerial(repo(), 5, second), 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(traceCountLegacy(6, 0), 3u);
}

TEST_F(RepositoryCache, UncachedCommandsAlwaysRun)
{
    for (int i = 0; i < 2; ++i) {
        DcmdRead read(0, kLdInfo, 384, 0);
        // The same request twice gives two commands, so runUncached neither looks in the cache for
        // an answer nor is served by the first run.
        ASSERT_EQ(repo().runUncached(&read.param, 0, "unknown", "getQDCmd"), 0);
        EXPECT_EQ(read.param.ctrlId, 0u) << "the broker put the edition's controller id into the record";
    }
    EXPECT_EQ(traceCount(kLdInfo), 2u);
}

TEST_F(RepositoryCache, ReadsOnManyThreadsGoOnBesideStaleMarksAndUncachedCommands)
{
    // Cache hits share the lock; stale marks and misses hold it alone, and
    // uncached commands run beside the hits. Every read must still answer its
    // own drive's record, and a stale mark must still send the next read to
    // the controller.
    const uint16_t drives[] = {5, 261};
    // Fills both entries first, so the readers start with hits.
    for (uint16_t id : drives) {
        DcmdRead prime(0, kPdInfo, 512, id);
        ASSERT_EQ(prime.run(), 0);
    }
    std::atomic<int> wrong{0};
    std::atomic<bool> marking{true};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&, r] {
            for (int i = 0; i < 300; ++i) {
                // Each reader alternates between the drives, and neighbouring readers start on
                // different ones, so both entries are in use all the time.
                const uint16_t id = drives[(i + r) % 2];
                DcmdRead read(0, kPdInfo, 512, id);
                // Checks the id inside the record, which would reveal an answer that belongs to
                // the other drive.
                if (read.run() != 0 || drovex::ConstRecord(read.data.data(), 512).u16(0) != id) {
                    ++wrong;
                }
            }
        });
    }
    std::thread writer([&] {
        for (int i = 0; i < 40; ++i) {
            // Marks by operation code, so the entries of both drives become stale at once.
            if (repo().markOpcodeDirty(0, kPdInfo, 0, "unknown") != 0) {
                ++wrong;
            }
            DcmdRead uncached(0, kLdInfo, 384, 0);
            if (repo().runUncached(&uncached.param, 0, "unknown", "getQDCmd") != 0) {
                ++wrong;
            }
        }
        // Set after the last round, so the check below shows that the writer finished its loop.
        marking = false;
    });
    for (std::thread& reader : readers) {
        reader.join();
    }
    writer.join();
    EXPECT_FALSE(marking.load());
    EXPECT_EQ(wrong.load(), 0);

    // With all threads joined, one more mark and a cleared trace make the count exact: three reads
    // of drive 5, one command.
    ASSERT_EQ(repo().markOpcodeDirty(0, kPdInfo, 0, "unknown"), 0);
    clearTrace();
    for (int i = 0; i < 3; ++i) {
        DcmdRead read(0, kPdInfo, 512, 5);
        ASSERT_EQ(read.run(), 0);
    }
    EXPECT_EQ(traceCount(kPdInfo), 1u) << "the stale entry is read once, then answered from the cache";
}

TEST_F(RepositoryCache, InvalidIdentifiersAreRefusedWithoutACommand)
{
    DcmdRead unknownController(9, kLdInfo, 384, 0);
    EXPECT_EQ(unknownController.run(), STATUS_INVALID_CONTROLLER);
    DcmdRead unknownServer(0, kLdInfo, 384, 0);
    // Server 7 does not exist. A read reports this as a missing node, while the controller list
    // below reports the same server as unknown, so callers must expect both statuses.
    EXPECT_EQ(repo().getQDDPassthruCmd(&unknownServer.param, kLdInfo, unknownServer.frame.mbox, 7, "unknown"),
              STATUS_NO_SERVER_NODE);
    // Both refusals came before any command was sent.
    EXPECT_EQ(traceCount(kLdInfo), 0u);

    uint16_t indexes[64] = {};
    uint8_t count = 0;
    ASSERT_EQ(repo().getControllerIndexList(indexes, &count, 0, "unknown"), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(indexes[1], 1);
    EXPECT_EQ(repo().getControllerIndexList(indexes, &count, 7, "unknown"), STATUS_UNKNOWN_SERVER);
}

} // namespace
} // namespace repository::test
