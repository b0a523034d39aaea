// Controller events from the simulator: what they mark stale, what they
// patch in place, and what reaches the registered clients.
#include "SimulatedRepository.h"

#include "repository/LocalBroker.h"
#include "repository/RepositoryStatus.h"

#include "controllerlib/RecordAccess.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace repository::test {
namespace {

constexpr uint32_t kCtrlInfo = 0x01010000;
constexpr uint32_t kAlarm = 0x01030100;
constexpr uint32_t kPdInfo = 0x02020000;
constexpr uint32_t kLdList = 0x03010000;
constexpr uint32_t kLdInfo = 0x03020000;
constexpr uint32_t kLdProgress = 0x03080000;
constexpr uint32_t kConfig = 0x04010000;

uint32_t sizeOf(uint32_t opcode)
{
    switch (opcode) {
    case kCtrlInfo:
        return 2384;
    case kPdInfo:
        return 512;
    case kLdList:
        return 4104;
    case kLdInfo:
        return 384;
    case kLdProgress:
        return 36;
    case kConfig:
        return 872;
    default:
        return 1;
    }
}

class RepositoryEvents : public SimulatedRepository {
protected:
    void SetUp() override { start(smallHardware()); }

    // Reads through the cache; answers how many commands reached the controller.
    std::size_t read(uint32_t opcode, uint16_t id, uint16_t index = 0)
    {
        const std::size_t before = traceCount(opcode);
        DcmdRead r(index, opcode, sizeOf(opcode), id);
        EXPECT_EQ(r.run(), 0) << std::hex << opcode << " id " << std::dec << id;
        last = r.data;
        return traceCount(opcode) - before;
    }
    uint32_t lastU32(std::size_t offset) const
    {
        return drovex::ConstRecord(last.data(), last.size()).u32(offset);
    }

    std::vector<uint8_t> last;
};

TEST_F(RepositoryEvents, AfterAnEventTheNextReadReachesTheControllerExactlyOnce)
{
    ASSERT_EQ(read(kLdInfo, 1), 1u);
    ASSERT_EQ(read(kLdInfo, 0), 1u);
    event("0 81 kind=8 id=1");
    EXPECT_EQ(read(kLdInfo, 1), 1u);
    EXPECT_EQ(read(kLdInfo, 1), 0u);
    EXPECT_EQ(read(kLdInfo, 0), 0u) << "another logical drive stays cached";
}

struct Staleness {
    const char* event;
    uint32_t opcode;
    uint16_t id;
    bool reread;
};

TEST_F(RepositoryEvents, EventsMarkExactlyWhatTheyChange)
{
    const Staleness cases[] = {
        {"0 0", kCtrlInfo, 0, true}, // controller reset
        {"0 452", kLdInfo, 1, true}, // every logical drive
        {"0 4", kConfig, 0, true},   // configuration cleared: dropped
        {"0 4", kLdList, 0, true},
        {"0 139 kind=2 id=1", kLdInfo, 1, true}, // logical drive deleted: removed
        {"0 139 kind=2 id=1", kLdInfo, 0, false},
        {"0 112 kind=10 id=5", kPdInfo, 5, true}, // drive removed
        {"0 112 kind=10 id=5", kPdInfo, 261, false},
        {"0 113 kind=10 id=261", kPdInfo, 261, true},
        {"0 9", kCtrlInfo, 0, false},   // no handler
        {"0 600", kCtrlInfo, 0, false}, // beyond the event table
    };
    for (const Staleness& c : cases) {
        SCOPED_TRACE(c.event);
        read(c.opcode, c.id);
        ASSERT_EQ(read(c.opcode, c.id), 0u);
        event(c.event);
        EXPECT_EQ(read(c.opcode, c.id), c.reread ? 1u : 0u);
    }
}

TEST_F(RepositoryEvents, ProgressPatchedByAnEventIsReadWithoutACommand)
{
    ASSERT_EQ(read(kLdProgress, 1), 1u);
    ASSERT_EQ(read(kLdInfo, 1), 1u);
    const uint32_t word = (10u << 16) | 0x4000u; // 10 seconds, progress 0x4000
    event("0 52 kind=7 id=1 prog=" + std::to_string(word));

    EXPECT_EQ(read(kLdProgress, 1), 0u);
    EXPECT_EQ(lastU32(8), word) << "BGI block";
    EXPECT_EQ(lastU32(0) & 2u, 2u) << "BGI active";
    EXPECT_EQ(read(kLdInfo, 1), 0u);
    EXPECT_EQ(lastU32(272), word);
    EXPECT_EQ(lastU32(264) & 2u, 2u);

    // A consistency-check progress patches the information record but leaves it stale.
    event("0 65 kind=7 id=1 prog=" + std::to_string(word));
    EXPECT_EQ(read(kLdProgress, 1), 0u);
    EXPECT_EQ(lastU32(4), word) << "CC block";
    EXPECT_EQ(read(kLdInfo, 1), 1u);
}

// An operation's start marks the drive's record stale (its allowed operations
// change with it); the first progress event that patches the record must not
// make the stale rest of it count as read.
TEST_F(RepositoryEvents, ProgressPatchKeepsAStaleRecordStale)
{
    struct Case {
        const char* start;
        const char* progress;
        uint32_t opcode;
        uint16_t id;
        std::size_t activeOffset;
        uint32_t bit;
    };
    const Case cases[] = {
        {"0 423 kind=10 id=5", "0 422 kind=14 id=5 prog=9", kPdInfo, 5, 260, 16}, // drive erase
        {"0 85 kind=10 id=5", "0 84 kind=14 id=5 prog=9", kPdInfo, 5, 260, 4},    // drive clear
        {"0 71 kind=2 id=1", "0 69 kind=7 id=1 prog=9", kLdInfo, 1, 264, 4},      // initialization
        {"0 428 kind=2 id=1", "0 427 kind=7 id=1 prog=9", kLdInfo, 1, 264, 16},   // virtual-drive erase
        {"0 53 kind=2 id=0", "0 52 kind=7 id=0 prog=9", kLdInfo, 0, 264, 2},      // background init
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        read(c.opcode, c.id);
        ASSERT_EQ(read(c.opcode, c.id), 0u);
        event(c.start);
        event(c.progress);
        EXPECT_EQ(read(c.opcode, c.id), 1u) << "the stale record is read again";
        // Once read, later progress is patched into the clean record in place.
        event(c.progress);
        EXPECT_EQ(read(c.opcode, c.id), 0u);
        EXPECT_EQ(lastU32(c.activeOffset) & c.bit, c.bit);
    }
}

TEST_F(RepositoryEvents, ProgressOfADriveWithoutAnEntry)
{
    // No progress entry at all: only a stale placeholder, so the read runs.
    event("0 52 kind=7 id=1 prog=5");
    EXPECT_EQ(read(kLdProgress, 1), 1u);

    // Entries exist but none for target 0: a patched record is created.
    event("0 53 kind=7 id=0 prog=7");
    EXPECT_EQ(read(kLdProgress, 0), 0u);
    EXPECT_EQ(lastU32(8), 7u);
    EXPECT_EQ(lastU32(0), 2u);
}

TEST_F(RepositoryEvents, PatchesNeverServeOrOverrunShortRecords)
{
    // The preloaded drive-information placeholder (key 0) is patched in its
    // record-sized buffer but stays unread.
    event("0 84 kind=14 id=0 prog=9");
    const std::size_t before = traceCount(kPdInfo);
    DcmdRead placeholder(0, kPdInfo, 512, 0);
    placeholder.run();
    EXPECT_EQ(traceCount(kPdInfo), before + 1);

    // A short cached read of the information record cannot take the patch.
    DcmdRead shortRead(0, kLdInfo, 16, 1);
    ASSERT_EQ(shortRead.run(), 0);
    event("0 52 kind=7 id=1 prog=9");
    DcmdRead again(0, kLdInfo, 16, 1);
    ASSERT_EQ(again.run(), 0);
    EXPECT_EQ(traceCount(kLdInfo), 2u);
}

TEST_F(RepositoryEvents, AlarmEventsFlipTheCachedAlarmState)
{
    ASSERT_EQ(read(kAlarm, 0), 1u);
    event("0 8");
    EXPECT_EQ(read(kAlarm, 0), 0u);
    EXPECT_EQ(last[0], 1);
    event("0 7");
    EXPECT_EQ(read(kAlarm, 0), 0u);
    EXPECT_EQ(last[0], 0);
}

TEST_F(RepositoryEvents, ConfigurationChangesAreCounted)
{
    ASSERT_EQ(read(kConfig, 0), 1u);
    const uint8_t key[12] = {};
    uint8_t first[12] = {};
    first[0] = 0xFF;
    uint32_t counter = 99;
    EXPECT_EQ(repo().getCounterFromRepository(0, kConfig, key, &counter, 0, "unknown"), 0);
    event("0 132");
    event("0 132");
    EXPECT_EQ(repo().getCounterFromRepository(0, kConfig, key, &counter, 0, "unknown"), 2);
    EXPECT_EQ(counter, 2u);
    EXPECT_EQ(repo().getCounterFromRepository(0, kConfig, first, &counter, 0, "unknown"), 2);

    counter = 99;
    EXPECT_EQ(repo().getCounterFromRepository(0, 0x05010000, key, &counter, 0, "unknown"),
              STATUS_NO_OPCODE_ENTRIES);
    EXPECT_EQ(counter, 0u);
    uint8_t other[12] = {3};
    EXPECT_EQ(repo().getCounterFromRepository(0, kConfig, other, &counter, 0, "unknown"),
              STATUS_NO_MATCHING_ENTRY);
}

struct Received {
    uint32_t ctrlField;
    uint32_t code;
    std::string serverId;
    int refresh;
    int sizeDuringCall;
};

std::mutex g_receivedMutex;
std::vector<Received> g_received;

int client(void* notice, const char* serverId, int refresh)
{
    const auto* n = static_cast<const drovex::EventNotice*>(notice);
    // Clients run outside the repository lock and may use the repository.
    uint8_t key[12] = {1};
    const int size = Repository::instance().getDataSizeFromCache(0, kLdInfo, key, 0, "unknown");
    std::lock_guard<std::mutex> guard(g_receivedMutex);
    g_received.push_back(Received{n->ctrlId, n->detail.code, serverId, refresh, size});
    return 0;
}

TEST_F(RepositoryEvents, RegisteredClientsReceiveEachEventWithTheControllerIndex)
{
    g_received.clear();
    EXPECT_EQ(repo().registerForEventCallBack(nullptr, 0), STATUS_NULL_CALLBACK);
    const int id = repo().registerForEventCallBack(client, 0);
    ASSERT_GE(id, 0);
    ASSERT_EQ(read(kLdInfo, 1), 1u);
    event("1 81 kind=8 id=0"); // the GX3: its library id carries its type byte
    event("0 81 kind=8 id=1");
    event("0 9");
    event("0 600"); // beyond the refresh-flag table
    ASSERT_EQ(repo().unRegisterForEventCallBack(static_cast<uint16_t>(id)), 0);
    EXPECT_EQ(repo().unRegisterForEventCallBack(static_cast<uint16_t>(id)), STATUS_CLIENT_NOT_REGISTERED);
    event("0 81 kind=8 id=1");

    std::lock_guard<std::mutex> guard(g_receivedMutex);
    ASSERT_EQ(g_received.size(), 4u);
    EXPECT_EQ(g_received[0].ctrlField, 1u);
    EXPECT_EQ(g_received[0].code, 81u);
    EXPECT_EQ(g_received[0].refresh, 1);
    EXPECT_EQ(g_received[0].serverId, LocalBroker::localServerId());
    EXPECT_EQ(g_received[1].ctrlField, 0u);
    EXPECT_EQ(g_received[1].sizeDuringCall, STATUS_NO_CLEAN_ENTRY)
        << "the cache was updated before the client ran";
    EXPECT_EQ(g_received[2].code, 9u);
    EXPECT_EQ(g_received[2].refresh, 0);
    EXPECT_EQ(g_received[3].code, 600u);
    EXPECT_EQ(g_received[3].refresh, 0);
}

TEST_F(RepositoryEvents, CleanUpUninitialisesEveryEditionAndLateEventsAreRefused)
{
    g_received.clear();
    const int id = repo().registerForEventCallBack(client, 0);
    stop();
    EXPECT_EQ(traceCountLegacy(0, 9), allEditions().size());
    drovex::EventNotice notice{};
    notice.detail.code = 81;
    EXPECT_EQ(Repository::AENCallBack(&notice, "0"), STATUS_NOT_INITIALISED);
    EXPECT_TRUE(g_received.empty());
    EXPECT_EQ(repo().unRegisterForEventCallBack(static_cast<uint16_t>(id)), 0);
}

} // namespace
} // namespace repository::test
