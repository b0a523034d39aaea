// The two-step list reads against a fake controller that answers whatever a
// case gives: sizes and counts from the controller are checked against the
// header and the block that was read, and size arithmetic cannot wrap.
#include "repository/commands/Entries.h"
#include "repository/commands/EntrySupport.h"

#include "controllerlib/LibCommand.h"
#include "controllerlib/RecordAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace repository::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Records one request that reached the fake controller, so that a test can compare what an entry
// asked for with what it should have asked for. An entry under test calls through the replaced
// operations table, each fake read there hands its frame to one shared answering function, and
// that function logs the request and fills the caller's block from the answer the test has set.
// The answers and the log are globals, so they must be set up before the entry is called.
struct Read {
    uint32_t opcode;
    uint32_t length;
    uint8_t mbox[12];
    uint8_t key[12];
};

// What the fake controller answers to the n-th read (0-based) of a case.
std::function<Bytes(std::size_t n, uint32_t length)> g_answer;
std::vector<Read> g_reads;

// Builds a zeroed answer and writes the given fields into it, each as an offset with its width and
// value: {4, {4, 2}} puts the value 2 into the four bytes at offset 4. Bytes that a case doesn't
// name stay 0, so counts left out read as none.
Bytes record(std::size_t size,
             std::initializer_list<std::pair<std::size_t, std::pair<std::size_t, uint64_t>>> fields)
{
    Bytes b(size, 0);
    for (const auto& [offset, field] : fields) {
        drovex::MutableRecord(b.data(), b.size()).set(offset, field.first, field.second);
    }
    return b;
}

// Stands in for the controller: asks the case for its answer, logs the request and copies the
// answer into the caller's block. It reports success even for nonsense data, so a status of 3 in a
// case comes from the checks of the entry and not from the read.
int answerFrame(drovex::LibCommandParam* param, const uint8_t* key = nullptr)
{
    drovex::DcmdFrame frame;
    // The copy of the frame still holds the caller's data pointer, so the answer written through
    // it lands in the block the entry allocated.
    std::memcpy(&frame, param->pData, sizeof(frame));
    // Called before the request is logged, so the size of the log is the 0-based number of this
    // read.
    const Bytes bytes = g_answer(g_reads.size(), frame.length);
    // Mailbox and key start as zeros; a read without a key is therefore logged with a key of
    // zeros.
    Read read{frame.opcode, frame.length, {}, {}};
    std::memcpy(read.mbox, frame.mbox, sizeof(read.mbox));
    if (key != nullptr) {
        std::memcpy(read.key, key, sizeof(read.key));
    }
    g_reads.push_back(read);
    // An empty answer leaves the block as the entry prepared it and still counts as a successful
    // read.
    if (!bytes.empty() && frame.pData != nullptr) {
        // Cut to the length asked for, as a longer answer would overrun the block. This also lets
        // one answer serve both steps: of the 208 bytes for three profiles, the first read gets 80
        // and the second all of them.
        std::memcpy(frame.pData, bytes.data(), std::min<std::size_t>(bytes.size(), frame.length));
    }
    return 0;
}

int cachedRead(drovex::LibCommandParam* param, uint32_t, const uint8_t* key, int, const char*)
{
    return answerFrame(param, key);
}

int uncached(drovex::LibCommandParam* param, int, const char*)
{
    return answerFrame(param);
}

// Answers yes for every controller, which keeps the entries on the frame-based reads that the fake
// can log.
int passthrough(uint16_t, int, const char*)
{
    return 1;
}

int indexList(uint16_t* indexes, uint8_t* count, int, const char*)
{
    indexes[0] = 0;
    *count = 1;
    return 0;
}

// The table is static, so the pointer given to the entries stays valid between tests. A test that
// needs another behavior copies it and changes the copy.
const RepositoryOps& fakeOperations()
{
    static RepositoryOps ops{};
    ops.getQDDPassthruCmd = cachedRead;
    ops.getQDCmd = uncached;
    ops.setQDCmd = uncached;
    ops.setQDDPassthruCmd = uncached;
    ops.isDcmdPassThruSupported = passthrough;
    ops.getControllerIndexList = indexList;
    return ops;
}

// One row of the table test. The entry is a plain function pointer, so the wrappers below fix all
// arguments but the list. The lengths are compared in order, and an empty vector means that the
// request is refused before any read.
struct Case {
    const char* what;
    int (*entry)(void** list);
    std::function<Bytes(std::size_t n, uint32_t length)> answer;
    int status;
    std::vector<uint32_t> lengths; // of the reads that reach the controller
};

int driveList(void** l)
{
    return commands::getPhysicalDevicesList(0, l, "0", "unknown");
}
int modes(void** l)
{
    return commands::getBBUModes(0, l, "0", "unknown");
}
int profiles(void** l)
{
    return commands::getControllerProfileInfo(0, l, "0", "unknown");
}
int enclosures(void** l)
{
    return commands::getEnclosureListExt(0, l, "0", "unknown");
}
// Asks for two records. The read has room for three, 8 + 3 * 256 = 776 bytes, so an answer that
// counts 3 is accepted and one that counts 4 is not.
int events(void** l)
{
    return commands::getEventList(0, 0, 0, 2, l, "0", "unknown");
}
// Asks for the largest count: one record more is 0 in 32 bits, so the size must be refused before
// anything is allocated or read.
int allEvents(void** l)
{
    return commands::getEventList(0, 0, 0, 0xFFFFFFFFu, l, "0", "unknown");
}
int queryList(void** l)
{
    return commands::getLDQueryList(0, 0, 0, l, "0", "unknown");
}

// A configuration read also reads the controller information first (4
// bytes of the fake's answer are enough: the spanning bits stay clear).
int configuration(void** l)
{
    return commands::getConfigurationData(0, l, "0", "unknown");
}

// Answers `first` to the first read and `second` to every later one.
std::function<Bytes(std::size_t, uint32_t)> answers(const Bytes& first, const Bytes& second = {})
{
    // Captured by value, because the static cases outlive the temporary records they are built
    // from.
    return [first, second](std::size_t n, uint32_t) { return n == 0 || second.empty() ? first : second; };
}

// The configuration entry's first read is the controller information.
std::function<Bytes(std::size_t, uint32_t)> afterInfo(const Bytes& first, const Bytes& second)
{
    return [first, second](std::size_t n, uint32_t) { return n == 0 ? Bytes{} : n == 1 ? first : second; };
}

const std::vector<Case>& cases()
{
    // The sizes follow from the layouts: a drive list takes 8 + 24 * n bytes (56 for two),
    // energy-pack modes 4 + 8 * n (12 for one) and profiles 16 + 64 * n (208 for three). A mode
    // count of 0x20000000 gives 8 * 0x20000000 = 2^32, which is 0 in 32 bits and would leave a
    // block of 4 bytes for a huge count.
    static const std::vector<Case> list = {
        {"drive list of a consistent size",
         driveList,
         answers(record(56, {{0, {4, 56}}, {4, {4, 2}}})),
         0,
         {4, 56}},
        {"drive list smaller than its header", driveList, answers(record(4, {{0, {4, 4}}})), 3, {4}},
        {"drive list beyond any sane size", driveList, answers(record(4, {{0, {4, 0xFFFFFFF0u}}})), 3, {4}},
        {"drive list counting more drives than its size holds",
         driveList,
         answers(record(32, {{0, {4, 32}}, {4, {4, 5}}})),
         3,
         {4, 32}},
        // A list that changed between its reads is read at the size it has
        // now: a creation or deletion beside the read never fails it.
        {"drive list grown between the two reads is read again at its new size",
         driveList,
         answers(record(4, {{0, {4, 32}}}), record(56, {{0, {4, 56}}, {4, {4, 2}}})),
         0,
         {4, 32, 56}},
        {"drive list shrunk between the two reads",
         driveList,
         answers(record(4, {{0, {4, 56}}}), record(32, {{0, {4, 32}}, {4, {4, 1}}})),
         0,
         {4, 56}},
        {"drive list growing at every read is given up after four reads of the whole list",
         driveList,
         [](std::size_t, uint32_t length) {
             // Each answer claims 24 bytes more than were asked for: 4 gives 32, 32 gives 56, 56
             // gives 80, and so on, so no read ever holds the whole list.
             const uint32_t size = length < 32 ? 32 : length + 24;
             // The count fits the claimed size, (56 - 8) / 24 = 2, so only the growth can make the
             // entry give up.
             return record(size, {{0, {4, size}}, {4, {4, (size - 8) / 24}}});
         },
         3,
         {4, 32, 56, 80, 104}},
        {"energy-pack modes: none", modes, answers(record(4, {{0, {4, 0}}})), 0, {4}},
        {"energy-pack modes: one is read with its entry",
         modes,
         answers(record(12, {{0, {4, 1}}})),
         0,
         {4, 12}},
        {"energy-pack modes: a count whose size wraps 32 bits",
         modes,
         answers(record(4, {{0, {4, 0x20000000u}}})),
         3,
         {4}},
        {"energy-pack modes grown between the two reads",
         modes,
         answers(record(4, {{0, {4, 2}}}), record(28, {{0, {4, 3}}})),
         0,
         {4, 20, 28}},
        {"profiles: none needs no second read", profiles, answers(record(80, {{6, {2, 0}}})), 0, {80}},
        {"profiles: three", profiles, answers(record(208, {{6, {2, 3}}})), 0, {80, 208}},
        {"profiles grown between the two reads",
         profiles,
         answers(record(80, {{6, {2, 2}}}), record(272, {{6, {2, 4}}})),
         0,
         {80, 144, 272}},
        {"enclosure list with an element of length 0",
         enclosures,
         answers(record(4, {{0, {4, 40}}}), record(40, {{0, {4, 40}}, {4, {4, 1}}, {8, {4, 0}}})),
         3,
         {4, 40}},
        {"enclosure list with an element past the list",
         enclosures,
         answers(record(4, {{0, {4, 40}}}), record(40, {{0, {4, 40}}, {4, {4, 1}}, {8, {4, 64}}})),
         3,
         {4, 40}},
        {"enclosure list of one element",
         enclosures,
         answers(record(4, {{0, {4, 40}}}), record(40, {{0, {4, 40}}, {4, {4, 1}}, {8, {4, 32}}})),
         0,
         {4, 40}},
        {"query list smaller than its size field", queryList, answers(record(4, {{0, {4, 2}}})), 3, {4}},
        {"configuration counting more arrays than its size holds",
         configuration,
         afterInfo(record(4, {{0, {4, 64}}}), record(64, {{0, {4, 64}}, {4, {2, 10}}, {6, {2, 288}}})),
         3,
         {2384, 4, 64}},
        {"configuration grown by a logical drive between the two reads",
         configuration,
         afterInfo(record(4, {{0, {4, 32}}}), record(288, {{0, {4, 288}}, {8, {2, 1}}})),
         0,
         {2384, 4, 32, 288}},
        {"configuration of one logical drive",
         configuration,
         afterInfo(record(4, {{0, {4, 288}}}), record(288, {{0, {4, 288}}, {8, {2, 1}}})),
         0,
         {2384, 4, 288}},
        {"event list answering more records than asked for",
         events,
         answers(record(776, {{0, {4, 4}}})),
         3,
         {776}},
        {"event list of the records asked for and one more",
         events,
         answers(record(776, {{0, {4, 3}}})),
         0,
         {776}},
        {"event list whose size would wrap", allEvents, answers(Bytes{}), 3, {}},
    };
    return list;
}

// Puts the fake table in place before each test and takes it out afterwards. The answer and the
// log are not reset here, so a test that uses them sets them itself.
class ListReadBounds : public ::testing::Test {
protected:
    void SetUp() override { commands::replaceOperationsForTest(&fakeOperations()); }
    void TearDown() override { commands::replaceOperationsForTest(nullptr); }
};

TEST_F(ListReadBounds, SizesAndCountsFromTheControllerAreChecked)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        // Must be empty before the entry runs: the read number comes from the log's size, and
        // leftovers would make the first read get the answer meant for a later one.
        g_reads.clear();
        g_answer = c.answer;
        void* list = nullptr;
        EXPECT_EQ(c.entry(&list), c.status);
        std::vector<uint32_t> lengths;
        lengths.reserve(g_reads.size());
        for (const Read& r : g_reads) {
            lengths.push_back(r.length);
        }
        // Shows more than the status does: a refused size must not appear here as a read.
        EXPECT_EQ(lengths, c.lengths);
        // Holds for failures too: once a read was made, the caller owns a block even when the
        // status is 3, and has to free it.
        if (!c.lengths.empty()) {
            EXPECT_NE(list, nullptr) << "the block stays with the caller";
        }
        std::free(list);
    }
}

TEST_F(ListReadBounds, FreeEntriesRefuseNull)
{
    for (int (*release)(void*) :
         {commands::freePhysicalDevicesList, commands::freeLDQueryList, commands::freeSSCDLDs,
          commands::freeEnclosureListExt, commands::freeBBUModes, commands::freeConfigurationData,
          commands::freeConfigAfterImport, commands::freeEventList}) {
        EXPECT_EQ(release(nullptr), 1045);
        // The release function takes the block over, so the test doesn't free it again.
        EXPECT_EQ(release(std::malloc(8)), 0);
    }
}

int failingRead(drovex::LibCommandParam*, uint32_t, const uint8_t*, int, const char*)
{
    // Wider than 16 bits on purpose: 0x12345 & 0xFFFF is 0x2345, so an uncut status would show.
    return 0x12345;
}

TEST_F(ListReadBounds, StatusesAreCutTo16Bits)
{
    RepositoryOps failing = fakeOperations();
    failing.getQDDPassthruCmd = failingRead;
    commands::replaceOperationsForTest(&failing);
    std::vector<uint8_t> info(2384);
    EXPECT_EQ(commands::getControllerInfo(0, info.data(), "0", "unknown"), 0x2345);
    // Put back while the local table still exists. The check above is an EXPECT, so a failure
    // there doesn't skip this line.
    commands::replaceOperationsForTest(&fakeOperations());
}

// With both spanning bits of the controller information set, the
// configuration reads ask for the spanned form: the plain read in mailbox
// byte 0 (key zero), the preview beside the index it keeps in byte 0 (its key).
TEST_F(ListReadBounds, SpanningControllersAskForTheSpannedForm)
{
    const Bytes info = record(2384, {{0x7FC, {2, 1}}, {0x848, {4, 1}}});
    const Bytes config = record(32, {{0, {4, 32}}});
    // Chosen by length and not by read number: 2384 bytes is the controller information, while the
    // 4-byte size read and the full read both get the configuration.
    g_answer = [&](std::size_t, uint32_t length) { return length == 2384 ? info : config; };

    g_reads.clear();
    void* list = nullptr;
    ASSERT_EQ(commands::getConfigurationData(0, &list, "0", "unknown"), 0);
    std::free(list);
    ASSERT_EQ(g_reads.size(), 3u);
    EXPECT_EQ(g_reads[1].opcode, 0x04010000u);
    EXPECT_EQ(g_reads[1].mbox[0], 2);
    EXPECT_EQ(g_reads[1].key[0], 0);

    g_reads.clear();
    list = nullptr;
    ASSERT_EQ(commands::readConfigAfterImport(0, 3, &list, "0", "unknown"), 0);
    std::free(list);
    // The controller information is read again, as the fake caches nothing; then come the size and
    // the list.
    ASSERT_EQ(g_reads.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(g_reads[i].opcode, 0x04060300u);
        EXPECT_EQ(g_reads[i].mbox[0], 3) << "the index stays in byte 0";
        EXPECT_EQ(g_reads[i].mbox[1], 2) << "the spanning value rides in byte 1";
        EXPECT_EQ(g_reads[i].key[0], 3);
    }
}

} // namespace
} // namespace repository::test
