// The older logical-drive resource run in-process against the test table:
// the detail document from hand-built records, the flash-cache settings
// with the write-policy codes they take, and the deletion with its
// operating-system guard, which refuses a drive it cannot check.
#include "plugins/logicaldrive/LegacyDriveDetail.h"
#include "plugins/model/LegacyDriveReads.h"

#include "VirtualDriveCommandTable.h"
#include "VirtualDriveFixture.h"
#include "VirtualDriveRecords.h"

#include "support/CompactJson.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using http::RestApi;
using vdtest::Bytes;
using vdtest::names;
using vdtest::tableState;

// Checks the older logical-drive resource at two levels: the detail document filled straight from
// a record, and whole requests run through the fixture. The requests share tableState(): a test
// puts records, lists and failures there, runs a request, then reads back both the answer and what
// the table was sent. State lasts from one request to the next within a test, so loops over cases
// reset or clear it first and arrange their data afterwards. Many refusals answer HTTP 200, which
// is why the code in the body is checked as well.
const char* const PATH = "/controller/0/logicaldrive/1";

// Reads a member held as json::Number. The cast is unchecked, so members held as json::UInt64,
// such as "sizeInBlocks", need their own cast.
double number(const json::UnknownElement& element)
{
    return static_cast<const json::Number&>(element).Value();
}

// Drive 1 "data" of 2097152 blocks, every byte the document reads distinct.
Bytes record()
{
    // Unset bytes stay 0, and some tests rely on that: byte 47, for instance, is 0 here and gives
    // "isSSCD" 0, while the cache drive sets it to 1.
    Bytes b(384, 0);
    b[0] = 1;
    const std::string name = "data";
    std::copy(name.begin(), name.end(), b.begin() + 4);
    b[20] = 0x0D; // default cache policy
    b[21] = 2;    // read only
    b[22] = 1;    // disk cache
    // 0x71 comes back as three members: 0x11 (17) for the write policy, 0 for the read policy and
    // 0x60 (96) for the I/O policy.
    b[23] = 0x71; // current: write back without BBU, cached I/O
    b[24] = 1;    // no BGI
    b[25] = 0x05; // snapshot, exclusive
    b[26] = 4;
    b[27] = 8;
    b[32] = 5;
    b[35] = 7;
    b[36] = 3;
    b[37] = 1;
    b[38] = 2;
    b[39] = 1;
    b[42] = 1;
    b[43] = 1;
    b[44] = 1;
    b[48] = 2;
    b[49] = 3;
    b[50] = 1;
    b[51] = 3;
    b[52] = 0x01;
    // 2097152 blocks of 512 bytes are 2^21 * 2^9 = 2^30 bytes, exactly 1 GB, so the expected sizes
    // need no rounding.
    vdtest::put(b, 256, 2097152, 8);
    b[303] = 0x0C;
    // Four bits are set, and the document must show exactly four allowed operations as 1.
    vdtest::put(b, 368, (1U << 5) | (1U << 2) | (1U << 14) | (1U << 27), 4);
    return b;
}

TEST(LegacyDriveDetail, DocumentFromTheRecord)
{
    const Bytes bytes = record();
    json::Object document;
    plugins::vdrive::fillLegacyDriveDetail(document,
                                           {drovex::ConstRecord(bytes.data(), bytes.size()), 1, 4096, true});
    // names() pins the members and their order; the values are looked up by name further down,
    // where order plays no part.
    EXPECT_EQ(
        "targetId,userDataBlockSize,sizeInBlocks,tandrilVDExclusiveToPeer,storage,size,params,allowedOps,"
        "properties",
        names(document));
    EXPECT_EQ(4096, number(document["userDataBlockSize"]));
    EXPECT_EQ(2097152u, static_cast<const json::UInt64&>(document["sizeInBlocks"]).Value());
    EXPECT_EQ(1u, static_cast<const json::UInt64&>(document["tandrilVDExclusiveToPeer"]).Value());
    // 4096-byte blocks: eight times the 1 GB of 512-byte blocks.
    EXPECT_EQ(8, number(document["storage"]["size"]));
    EXPECT_EQ("GB", static_cast<const json::String&>(document["storage"]["unit"]).Value());

    const json::Object& params = document["params"];
    EXPECT_EQ(
        "initState,accessPolicyStatus,isCachePinned,rillwayWBEnabled,numSpanDrives,encryptionType,spanDepth,"
        "state,stripeSize,pRL,badBlocksExist,powerSavingOptions,piType,isSSCD",
        names(params));
    // Several values can be traced to one byte of the record: "pRL" 5 is byte 32, "stripeSize" 7
    // is byte 35 and "state" 2 is byte 38.
    const std::vector<std::pair<const char*, double>> expectedParams = {
        {"initState", 1},      {"accessPolicyStatus", 1},
        {"isCachePinned", 1},  {"rillwayWBEnabled", 1},
        {"numSpanDrives", 3},  {"encryptionType", 1},
        {"spanDepth", 1},      {"state", 2},
        {"stripeSize", 7},     {"pRL", 5},
        {"badBlocksExist", 1}, {"powerSavingOptions", 2},
        {"piType", 3},         {"isSSCD", 0}};
    for (const auto& p : expectedParams) {
        EXPECT_EQ(p.second, number(params[p.first])) << p.first;
    }

    const json::Object& ops = document["allowedOps"];
    EXPECT_EQ(17u, ops.Size());
    EXPECT_EQ("deleteLd", ops.begin()->name);
    for (auto it = ops.begin(); it != ops.end(); ++it) {
        // These four match the four bits set at byte 368; the other thirteen operations must be
        // present and read 0.
        const bool set = it->name == "deleteLd" || it->name == "startCC" || it->name == "SSCCacheable" ||
                         it->name == "enableHAShare";
        EXPECT_EQ(set ? 1 : 0, number(it->element)) << it->name;
    }

    const json::Object& properties = document["properties"];
    EXPECT_EQ("accessPolicy,currentPSPolicy,currentCachePolicy,writePolicy,readPolicy,ioCachePolicy,"
              "defaultCachePolicy,defaultPSPolicy,diskCachePolicy,name,noBGI,autoSnapshot,tandrilExclusiveVD,"
              "peerHasNoAccess,currentAccessPolicy",
              names(properties));
    // The write, read and I/O policies are parts of the current cache policy: 17 + 0 + 96 = 113 =
    // 0x71. The default policy 0x0D is reported whole.
    const std::vector<std::pair<const char*, double>> expectedProperties = {
        {"accessPolicy", 2},
        {"currentPSPolicy", 8},
        {"currentCachePolicy", 0x71},
        {"writePolicy", 17},
        {"readPolicy", 0},
        {"ioCachePolicy", 96},
        {"defaultCachePolicy", 0x0D},
        {"defaultPSPolicy", 4},
        {"diskCachePolicy", 1},
        {"noBGI", 1},
        {"autoSnapshot", 1},
        {"tandrilExclusiveVD", 1},
        // The access policy status is set: the current policy is byte 51's.
        {"currentAccessPolicy", 3}};
    for (const auto& p : expectedProperties) {
        EXPECT_EQ(p.second, number(properties[p.first])) << p.first;
    }
    EXPECT_EQ("data", static_cast<const json::String&>(properties["name"]).Value());
    // This member is a JSON boolean, so it cannot go through the table of numbers above.
    EXPECT_TRUE(static_cast<const json::Boolean&>(properties["peerHasNoAccess"]).Value());

    // Below full access every allowed operation reads 0.
    json::Object reader;
    // The same record with a block size of 0 and without full access.
    plugins::vdrive::fillLegacyDriveDetail(reader,
                                           {drovex::ConstRecord(bytes.data(), bytes.size()), 1, 0, false});
    const json::Object& readerOps = reader["allowedOps"];
    for (auto it = readerOps.begin(); it != readerOps.end(); ++it) {
        EXPECT_EQ(0, number(it->element)) << it->name;
    }
    // With no block size given, the size is worked out with 512-byte blocks: 1 GB, against 8 GB
    // above.
    EXPECT_EQ(1, number(reader["storage"]["size"]));
}

// Gives the table one complete drive, so that a test only has to add what it is about. The detail
// needs three things that fit together: the drive's record, a configuration that names its disks,
// and the record of a disk that states the block size.
class LegacyLogicalDrive : public vdtest::VirtualDriveFixture {
protected:
    void SetUp() override
    {
        VirtualDriveFixture::SetUp();
        tableState().ldInfo[1] = record();
        // Target 1 is a level 5 drive with three disks and one span of 1000 blocks on array 0. The
        // configuration's array 0 has three disks, the first being device 8.
        vdtest::Drive drive{1, 5, 0, 3, {{1000, 0}}};
        tableState().config = vdtest::configuration(false, {{0, 3, 8}}, {drive});
        Bytes pd(512, 0);
        // Device 8 states 512-byte blocks; this is where "userDataBlockSize" 512 in the detail
        // answer comes from.
        vdtest::put(pd, 404, 512, 2);
        tableState().pdInfo[8] = pd;
    }

    // Drive 4, an SSD cache named "c" of 781422768 blocks.
    static void addCacheDrive()
    {
        // Starts from drive 1's record, so whatever is not overwritten here stays equal to drive
        // 1's.
        Bytes cache = record();
        cache[0] = 4;
        cache[47] = 1;
        cache[38] = 3;
        // Clears all 16 name bytes first; otherwise the "c" would replace just the first letter of
        // "data" and leave "cata".
        std::fill(cache.begin() + 4, cache.begin() + 20, 0);
        cache[4] = 'c';
        vdtest::put(cache, 256, 781422768, 8);
        tableState().ldInfo[4] = cache;
    }

    // Drive 1 in the distribution list on disk `disk`, whose partition
    // table holds an operating-system partition or not.
    static void distribution(std::uint32_t disk, bool osPartition)
    {
        // The count is at byte 0 and the entries follow from byte 4, 36 bytes apart: drive 0 at 4,
        // drive 1 at 40. In an entry the drive comes first and its disk 4 bytes later, hence 8 and
        // 44.
        Bytes& list = tableState().distribution;
        vdtest::put(list, 0, 2, 4);
        vdtest::put(list, 4, 0, 2); // drive 0 first
        // Drive 0 sits on disk 3, so a guard that took the first entry instead of the matching one
        // would read the wrong disk.
        vdtest::put(list, 8, 3, 4);
        vdtest::put(list, 40, 1, 2);
        vdtest::put(list, 44, disk, 4);
        Bytes& partitions = tableState().partitions;
        vdtest::put(partitions, 4, 2, 4);
        partitions[8 + 112] = osPartition ? 1 : 0;
    }
};

TEST_F(LegacyLogicalDrive, DetailAnswersTheDocumentThenItsLinks)
{
    // Nothing is cached here, so "additionalProp" holds a single member; the cached drive below
    // gets three.
    const testsupport::Answer answer = run(RestApi::GET, PATH);
    ASSERT_EQ(200, answer.status) << code(answer.body);
    EXPECT_EQ(
        "targetId,userDataBlockSize,sizeInBlocks,tandrilVDExclusiveToPeer,storage,size,params,allowedOps,"
        "properties,additionalProp,uri,links,physicalDisks,ldType,status",
        names(answer.body));
    EXPECT_EQ(512, number(answer.body["userDataBlockSize"]));
    EXPECT_EQ("isCacheEnabled", names(answer.body["additionalProp"]));
    EXPECT_EQ("/api/controller/0/logicaldrive/1", text(answer.body["uri"], "self"));
    EXPECT_EQ("/api/summary", text(answer.body["uri"], "root"));
    EXPECT_EQ("/api/operations/controller/0/logicaldrive/1", text(answer.body["links"], "operations"));
    EXPECT_EQ("TYPE_NORMAL", text(answer.body, "ldType"));
    EXPECT_EQ(1, number(answer.body["allowedOps"]["deleteLd"]));
    // A read-only session still gets the document, but with the operation shown as not allowed.
    EXPECT_EQ(0, number(runReadOnly(RestApi::GET, PATH).body["allowedOps"]["deleteLd"]));
}

TEST_F(LegacyLogicalDrive, DetailOfACachedAndOfAFlashCacheDrive)
{
    // Drive 1 is cached; the controller has cached drives with write back.
    tableState().cachedDrives = {1, 4};
    vdtest::put(tableState().ctrlInfo, 1938, 1, 2);
    vdtest::put(tableState().ctrlInfo, 1528, 1U << 9, 2);
    testsupport::Answer answer = run(RestApi::GET, PATH);
    ASSERT_EQ(200, answer.status);
    // Being in the cached list adds "isCached" and "cacheType" after the member that an uncached
    // drive has too.
    EXPECT_EQ("isCacheEnabled,isCached,cacheType", names(answer.body["additionalProp"]));
    EXPECT_EQ(1, number(answer.body["additionalProp"]["cacheType"]));

    // Drive 4, an SSD cache of 781422768 blocks: the cache drives in place
    // of "additionalProp".
    addCacheDrive();
    answer = run(RestApi::GET, "/controller/0/logicaldrive/4");
    ASSERT_EQ(200, answer.status);
    EXPECT_EQ(answer.body.end(), answer.body.Find("additionalProp"));
    const json::Array& drives = answer.body["associatedVirtualDrives"];
    ASSERT_EQ(2u, drives.Size());
    // 781422768 blocks of 512 bytes are about 372.6 GB; the text drops the fraction instead of
    // rounding to 373.
    EXPECT_EQ("4, c, 372 GB", text(drives[1], "index"));
    // The 3 is byte 38 of the cache drive's own record; drive 1 would show 2.
    EXPECT_EQ(3, number(drives[1]["state"]));
    EXPECT_EQ("TYPE_TORVANE", text(answer.body, "ldType"));
}

// A failed read fails the detail at the step that runs it, after what the
// document holds by then; the reads a list runs for the drive's document
// fail exactly when the document does.
TEST_F(LegacyLogicalDrive, DetailFailsAtTheStepOfTheFailedRead)
{
    const std::string document =
        "targetId,userDataBlockSize,sizeInBlocks,tandrilVDExclusiveToPeer,storage,size,"
        "params,allowedOps,properties";
    struct Case {
        const char* entry;
        int targetId;
        bool cached;
        std::string members; // empty: the document answers
    };
    // The same command can fail at different steps. A cached drive needs the controller
    // information for "additionalProp" and stops before it; an uncached drive or a cache drive
    // first needs it after "physicalDisks". The SSD-cache list stops drive 4 but not drive 1.
    const std::vector<Case> cases = {
        {"getLogicalDriveInfo", 1, false, "status"},
        {"getConfigurationData", 1, false, "status"},
        {"getControllerInfo", 1, true, document + ",status"},
        {"getSSCDLDs", 4, false, document + ",status"},
        {"getControllerInfo", 1, false, document + ",additionalProp,uri,links,physicalDisks,status"},
        {"getControllerInfo", 4, false, document + ",associatedVirtualDrives,uri,links,physicalDisks,status"},
        // An unreadable SSD-cache list leaves a drive uncached.
        {"getSSCDLDs", 1, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " drive " + std::to_string(c.targetId));
        // Failures stay set until cleared, so without this an earlier case's command would fail in
        // the next case too.
        tableState().failures.clear();
        addCacheDrive();
        tableState().cachedDrives = c.cached ? std::vector<std::uint8_t>{1, 4} : std::vector<std::uint8_t>{4};
        tableState().failures[c.entry] = 3;
        const testsupport::Answer answer =
            run(RestApi::GET, "/controller/0/logicaldrive/" + std::to_string(c.targetId));
        // Runs the reads on their own against the same table, to show that they agree with the
        // answer about this drive. documentStatus gives the failing command's status, here 3, or 0
        // where the document succeeds.
        plugins::model::LegacyDriveReads reads(*vdtest::virtualDriveCommandTable(),
                                               plugins::ids::Controller(0), "0", "session");
        const int status = reads.documentStatus(plugins::ids::Target(static_cast<std::uint8_t>(c.targetId)));
        if (c.members.empty()) {
            EXPECT_EQ(200, answer.status);
            EXPECT_EQ(0, status);
            continue;
        }
        EXPECT_EQ(500, answer.status);
        // The members already written stay in the body of a 500, with "status" added last.
        EXPECT_EQ(c.members, names(answer.body));
        EXPECT_EQ(3, status);
    }
}

TEST_F(LegacyLogicalDrive, DetailRefusalsAnswer200WithTheirCode)
{
    // "x" is not a number. The refusal shows in the body's code alone, since the HTTP status is
    // 200.
    const testsupport::Answer answer = run(RestApi::GET, "/controller/0/logicaldrive/x");
    EXPECT_EQ(200, answer.status);
    EXPECT_EQ("status", names(answer.body));
    EXPECT_EQ(69633u, code(answer.body));
    // No command: at most the controller list the dispatch looks the controller up in.
    EXPECT_EQ(static_cast<std::size_t>(tableState().calledTimes("getControllersList")),
              tableState().calls.size());
}

TEST_F(LegacyLogicalDrive, FlashCacheWritePolicyKeepsReadAndIoBits)
{
    struct Case {
        std::uint8_t before;
        const char* writePolicy;
        std::uint8_t after;
    };
    // The write policy takes bits 0 and 4 (0x11) and the other bits stay. 0x0D with "0" loses bit
    // 0 and becomes 0x0C; 0x04 with "17" gains 0x11 and becomes 0x15.
    for (const Case& c : {Case{0x0D, "1", 0x0D}, Case{0x0D, "0", 0x0C}, Case{0x61, "0", 0x60},
                          Case{0x04, "17", 0x15}, Case{0x00, "16", 0x10}}) {
        // Starts afresh, so the properties checked below come from this case's request. The record
        // has to be put back afterwards, because the current policy is read from it.
        vdtest::resetTableState();
        Bytes drive = record();
        drive[20] = c.before;
        tableState().ldInfo[1] = drive;
        json::Object request;
        // Exactly 15 characters, the longest name accepted.
        request["name"] = json::String("fifteen-letters");
        request["writePolicy"] = json::String(c.writePolicy);
        const testsupport::Answer answer = run(RestApi::POST, PATH, request);
        ASSERT_EQ(200, answer.status) << c.writePolicy;
        EXPECT_EQ("uri,status", names(answer.body));
        // The name begins at byte 4 and the default cache policy is byte 20, as in the drive
        // record. That leaves 16 bytes for the name: 15 letters and the NUL at which the string
        // below stops.
        ASSERT_EQ(32u, tableState().sentProperties.size());
        EXPECT_EQ(c.after, tableState().sentProperties[20]) << c.writePolicy;
        EXPECT_EQ("fifteen-letters",
                  std::string(reinterpret_cast<const char*>(&tableState().sentProperties[4])));
    }
}

TEST_F(LegacyLogicalDrive, FlashCacheRequestsThatSendNothing)
{
    struct Case {
        // A std::string built with its length, so that the name with a NUL inside keeps all five
        // bytes; a plain C string would end at "ab".
        std::string name;
        const char* writePolicy; // nullptr: missing
        std::uint64_t code;
    };
    // A name holding a NUL would be stored cut at it.
    for (const Case& c :
         {Case{"x", "2", 2}, Case{"x", "255", 2}, Case{"x", "1x", 2}, Case{"x", "", 2}, Case{"x", "-1", 2},
          Case{"x", nullptr, 2}, Case{"sixteen-letters!", "1", 2}, Case{std::string("ab\0cd", 5), "1", 2}}) {
        vdtest::resetTableState();
        tableState().ldInfo[1] = record();
        json::Object request;
        request["name"] = json::String(c.name);
        // A missing write policy is a case of its own, apart from the empty text; both are
        // refused.
        if (c.writePolicy != nullptr) {
            request["writePolicy"] = json::String(c.writePolicy);
        }
        const testsupport::Answer answer = run(RestApi::POST, PATH, request);
        EXPECT_EQ(400, answer.status) << c.name << " " << (c.writePolicy ? c.writePolicy : "-");
        EXPECT_EQ(c.code, code(answer.body));
        // The refusal has to come before the command, not from its result.
        EXPECT_EQ(0, tableState().calledTimes("setLogicalDriveProperties"));
    }
    // The long name's whole answer.
    json::Object request;
    request["name"] = json::String("sixteen-letters!");
    request["writePolicy"] = json::String("1");
    const testsupport::Answer answer = run(RestApi::POST, PATH, request);
    EXPECT_EQ(R"({"status":[{"code":2,"description":"Character length exceeds allowed limit of 15"}]})",
              testsupport::compactJson(answer.body));
}

TEST_F(LegacyLogicalDrive, DeletionGuardedByTheOperatingSystemProbe)
{
    const std::string refused =
        "Operation is either not allowed or not supported. Operation Details :  DELETE";
    struct Case {
        const char* what;
        // Runs after the reset in the loop below, which would otherwise wipe out what it sets.
        std::function<void()> arrange;
        bool deleted;
    };
    // Deletion goes ahead where the guard has an answer, including a drive that is in no entry. It
    // is refused when either read fails, or when the disk key does not fit: 0x109 cut to eight
    // bits would be disk 9, whose table holds no system partition here.
    const std::vector<Case> cases = {
        {"not in the distribution list", [] {}, true},
        {"on a disk without the operating system", [] { distribution(9, false); }, true},
        {"on the operating system's disk", [] { distribution(9, true); }, false},
        {"distribution unreadable", [] { tableState().failures["getLDDistributionForLD"] = 12; }, false},
        {"partitions unreadable",
         [] {
             // No system partition is set, so the refusal can only come from the failed read.
             distribution(9, false);
             tableState().failures["getPartitionInfo"] = 12;
         },
         false},
        {"disk key beyond 8 bits", [] { distribution(0x109, false); }, false},
    };
    for (const Case& c : cases) {
        vdtest::resetTableState();
        tableState().ldInfo[1] = record();
        c.arrange();
        const testsupport::Answer answer = run(RestApi::DELETE, PATH);
        // Deleted and refused both answer 200; the code tells them apart.
        EXPECT_EQ(200, answer.status) << c.what;
        if (c.deleted) {
            EXPECT_EQ(0u, code(answer.body)) << c.what;
            EXPECT_EQ(std::vector<int>{1 * 256 + 0}, tableState().deleted) << c.what;
        } else {
            EXPECT_EQ(69637u, code(answer.body)) << c.what;
            EXPECT_EQ(refused, description(answer.body)) << c.what;
            EXPECT_TRUE(tableState().deleted.empty()) << c.what;
        }
    }
    // The partition table read is the one of the matching entry's disk.
    vdtest::resetTableState();
    tableState().ldInfo[1] = record();
    distribution(9, false);
    run(RestApi::DELETE, PATH);
    // The low byte is disk 9 from drive 1's entry, not disk 3 from drive 0's.
    EXPECT_EQ(std::vector<int>{1 * 256 + 9}, tableState().partitionReads);
}

TEST_F(LegacyLogicalDrive, DeletionGuardWalksNoFurtherThanTheRecords)
{
    // Counts far beyond the 300 distribution entries and the 128 partitions:
    // the walks stop at the records' ends (the sanitizer sees any read
    // beyond), find the drive on disk 9 and no system partition in the table.
    distribution(9, false);
    // Written after distribution(), which puts the true count of 2 in the same place.
    vdtest::put(tableState().distribution, 0, 0xFFFFFFFF, 4);
    vdtest::put(tableState().partitions, 4, 0xFFFFFFFF, 4);
    testsupport::Answer answer = run(RestApi::DELETE, PATH);
    EXPECT_EQ(200, answer.status);
    EXPECT_EQ(0u, code(answer.body));
    EXPECT_EQ(1u, tableState().deleted.size());

    // The drive in no entry of a list that states more than it holds: checked, not the system's.
    vdtest::resetTableState();
    tableState().ldInfo[1] = record();
    vdtest::put(tableState().distribution, 0, 0xFFFFFFFF, 4);
    answer = run(RestApi::DELETE, PATH);
    EXPECT_EQ(0u, code(answer.body));
    // No entry names the drive, so there is no disk whose partitions could be read.
    EXPECT_TRUE(tableState().partitionReads.empty());
}

TEST_F(LegacyLogicalDrive, DeletionRefusals)
{
    testsupport::Answer answer = runReadOnly(RestApi::DELETE, PATH);
    EXPECT_EQ(403, answer.status);
    EXPECT_EQ(5062u, code(answer.body));
    answer = runReadOnly(RestApi::POST, PATH);
    EXPECT_EQ(403, answer.status);
    // No command: at most the controller list the dispatch looks the controller up in.
    EXPECT_EQ(static_cast<std::size_t>(tableState().calledTimes("getControllersList")),
              tableState().calls.size());

    // The id must be plain digits: "+1" is not taken as drive 1.
    answer = run(RestApi::DELETE, "/controller/0/logicaldrive/+1");
    EXPECT_EQ(404, answer.status);
    // A drive the controller does not know: its failure, nothing deleted.
    answer = run(RestApi::DELETE, "/controller/0/logicaldrive/9");
    EXPECT_EQ(500, answer.status);
    EXPECT_EQ(69633u, code(answer.body));
    // Drive 1 is in no distribution entry here, so the guard lets it through and the deletion
    // command itself fails.
    tableState().failures["deleteLogicalDrive"] = 77;
    answer = run(RestApi::DELETE, PATH);
    EXPECT_EQ(500, answer.status);
    EXPECT_EQ(69636u, code(answer.body));
}

} // namespace
