// The whole Brimlok controller document: its member order, the software-RAID
// form, and the answers when a command fails on the way.

#include "DocumentFixture.h"

#include "plugins/family/bk/ControllerPluginBK.h"
#include "plugins/family/bk/CountsSection.h"

#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "json/Elements.h"
#include "json/Find.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace bktest {
namespace {

using plugins::ControllerPluginBK;

// The controller id is given as text and as a typed id, and both have to name the same controller.
// valueTextDepth keeps its default, with which the builder returns the value as a tree.
ControllerPluginBK::DocumentRequest request(const std::string& prefix = "/veltrax/storage/bk/api/1.0")
{
    ControllerPluginBK::DocumentRequest r;
    r.serverId = "abc";
    r.controllerIdText = "0";
    r.controllerId = plugins::ids::Controller(0);
    r.requestUri = prefix + "/servers/abc/bk/controllers/0";
    r.uriPrefix = prefix;
    return r;
}

struct Built {
    json::Object response;
    http::HTTPCommand::HTTPStatus_ status;
    std::string kind;
};

// The access is passed by non-const reference because it logs the calls made during the build;
// tests read that log from the same object afterwards.
Built build(FakeBKAccess& access, const ControllerPluginBK::DocumentRequest& r = request())
{
    Built b;
    b.status = ControllerPluginBK::buildControllerDocument(access, r, b.response, b.kind);
    return b;
}

// The document of the typical controller when its read `entry` fails with
// `status`, whose error text is `errorText`.
Built buildWithFailedRead(const char* entry, int status, const char* errorText)
{
    // The text is stored under the status, not under the read, so a second read failing with the
    // same status would get it too. The access ends with this call, so its call log cannot be
    // checked.
    FakeBKAccess access = typicalController();
    access.answers[entry].status = status;
    access.errorTexts[status] = errorText;
    return build(access);
}

drovex::MutableRecord ctrlInfo(FakeBKAccess& access)
{
    // The record returned is a view of the bytes held by the access, not a copy: what is set
    // through it is what the next build reads. Fetch it again after those bytes are replaced.
    Bytes& b = record(access, "getControllerInfo");
    return drovex::MutableRecord(b.data(), b.size());
}

// A controller of the software-RAID kind "YGV": its product name, no memory, no SSM.
void makeSoftwareRaid(FakeBKAccess& access)
{
    ctrlInfo(access).setText(drovex::ctrlinfo::kProductName, "YGV Host RAID 2000");
    ctrlInfo(access).set(drovex::ctrlinfo::kHwPresent, 0);
}

const json::Object& properties(const json::Object& response)
{
    return response["value"]["properties"];
}

bool has(const json::Object& object, const std::string& member)
{
    // Find leaves the object as it is, whereas operator[] on a non-const object creates a missing
    // member. A null member counts as present here, so a test for null needs json::find.
    return object.Find(member) != object.end();
}

TEST(BKControllerDocument, TypicalControllerWholeDocument)
{
    FakeBKAccess access = typicalController();
    Built b = build(access);
    EXPECT_EQ(b.status, http::HTTPCommand::HTTP_SUCCESS_OK);
    EXPECT_EQ(b.kind, "BK");
    EXPECT_TRUE(matchesFixture(b.response, "controller-document.json"));
}

TEST(BKControllerDocument, SoftwareRaidControllerLeavesOutItsMembers)
{
    FakeBKAccess access = typicalController();
    makeSoftwareRaid(access);
    Built b = build(access);
    EXPECT_EQ(b.status, http::HTTPCommand::HTTP_SUCCESS_OK);
    EXPECT_EQ(b.kind, "YGV");
    EXPECT_TRUE(matchesFixture(b.response, "controller-document-ygv.json"));
    // The fixture can only show that members are absent. The call log also proves that these two
    // reads were not made at all, rather than made and ignored.
    EXPECT_FALSE(access.called("getControllerPersonalityInfo"));
    EXPECT_FALSE(access.called("getControllerMFCMFG"));
}

TEST(BKControllerDocument, ControllerInformationFailureAnswers500AfterTheFrame)
{
    Built b = buildWithFailedRead("getControllerInfo", 12, "0x11002");
    EXPECT_EQ(b.status, http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL);
    EXPECT_TRUE(matchesFixture(b.response, "controller-info-failure.json"));
}

TEST(BKControllerDocument, FailureWithoutACodeNeverAnswersZero)
{
    FakeBKAccess access = typicalController();
    // No text is registered for 0x7FFF, so there is no number to turn into a code. The answer
    // falls back to code 1 and "failure"; a code of 0 beside a 500 would look like success.
    access.answers["getControllerInfo"].status = 0x7FFF; // getErrorDesc gives "Error"
    Built b = build(access);
    EXPECT_EQ(b.status, http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL);
    EXPECT_EQ(static_cast<const json::UInt64&>(b.response["status"][0]["code"]).Value(), 1u);
    EXPECT_EQ(static_cast<const json::String&>(b.response["status"][0]["description"]).Value(), "failure");
}

TEST(BKControllerDocument, LogicalDriveListFailureEndsTheDocumentWith500)
{
    // The error text is read as hexadecimal, so the code is 0x11007 = 69639. Members written
    // before this read stay in the answer, and those that depend on getting past it are missing.
    Built b = buildWithFailedRead("getLogicalDriveList", 3, "0x11007");
    EXPECT_EQ(b.status, http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL);
    EXPECT_EQ(static_cast<const json::UInt64&>(b.response["status"][0]["code"]).Value(), 69639u);
    const json::Object& p = properties(b.response);
    EXPECT_TRUE(has(p, "physicalDevicesCount"));
    EXPECT_FALSE(has(p, "virtualDrivesCount"));
    EXPECT_FALSE(has(b.response["value"], "uris"));
}

TEST(BKControllerDocument, ControllerPropertiesFailureEndsAfterBios)
{
    // The members checked mark where the build stops: bios is written before this read, the others
    // would follow it. The part already built is still returned along with the 500.
    Built b = buildWithFailedRead("getControllerProp", 12, "0x11002");
    EXPECT_EQ(b.status, http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL);
    const json::Object& p = properties(b.response);
    EXPECT_TRUE(has(p, "bios"));
    EXPECT_FALSE(has(p, "SESAssociationTypeInMultiPathConfig"));
    EXPECT_FALSE(has(p, "schedule"));
    EXPECT_FALSE(has(b.response["value"], "uris"));
}

TEST(BKControllerDocument, DriveReadFailureIsReportedButTheDocumentAnswers200)
{
    FakeBKAccess access = typicalController();
    // A single unreadable drive does not stop the build, so uris is still reached. The failure
    // shows only in the status member, as 0x11002 = 69634, while the HTTP status stays 200.
    access.drives[9].status = 12;
    access.errorTexts[12] = "0x11002";
    Built b = build(access);
    EXPECT_EQ(b.status, http::HTTPCommand::HTTP_SUCCESS_OK);
    EXPECT_EQ(static_cast<const json::UInt64&>(b.response["status"][0]["code"]).Value(), 69634u);
    EXPECT_EQ(
        static_cast<const json::Number&>(properties(b.response)["physicalDevicesCount"]["disk"]["configured"])
            .Value(),
        1);
    EXPECT_TRUE(has(b.response["value"], "uris"));
}

// Without the drive list the document goes on and answers 200 with the
// failure: no drive is counted and "storageSize", in its place, is null.
TEST(BKControllerDocument, DriveListFailureLeavesTheStorageSizeNull)
{
    Built b = buildWithFailedRead("getPhysicalDevicesList", 12, "0x11002");
    EXPECT_EQ(b.status, http::HTTPCommand::HTTP_SUCCESS_OK);
    EXPECT_EQ(static_cast<const json::UInt64&>(b.response["status"][0]["code"]).Value(), 69634u);
    const json::Object& p = properties(b.response);
    EXPECT_EQ(static_cast<const json::Number&>(p["physicalDevicesCount"]["disk"]["total"]).Value(), 0);
    // The names are taken in document order, so that storageSize can be checked by its neighbours.
    // The assertions have to come before storage[-1] and storage[1], which are valid only if it is
    // neither the first nor the last member.
    const std::vector<std::string> names = memberNames(p);
    auto storage = std::find(names.begin(), names.end(), "storageSize");
    ASSERT_NE(storage, names.end());
    ASSERT_NE(storage, names.begin());
    ASSERT_NE(storage + 1, names.end());
    EXPECT_EQ(storage[-1], "ddfSize");
    EXPECT_EQ(storage[1], "metaDataSize");
    EXPECT_NE(json::find<json::Null>(p, "storageSize"), nullptr);
    EXPECT_TRUE(has(b.response["value"], "uris"));
}

// The document goes on past the reads it can do without; when more than one
// read fails it answers the last failure it met, with that failure's status.
TEST(BKControllerDocument, TheLastFailedReadIsTheAnswer)
{
    // Drives 8 and 10 failing with 12 and then 4 give "0x11001", 69633; with the statuses swapped
    // they give "0x11002", 69634. The swap rules out that the higher or lower status wins instead
    // of the later one. In the third case the list failure replaces the drive's 69634 and turns
    // the 200 into a 500.
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint16_t, int>> failedDrives; // drive, status; read in list order
        int listStatus;                                          // getLogicalDriveList; 0: read
        http::HTTPCommand::HTTPStatus_ status;
        std::uint64_t code;
    } cases[] = {
        {"two drives", {{8, 12}, {10, 4}}, 0, http::HTTPCommand::HTTP_SUCCESS_OK, 69633},
        {"two drives, other statuses", {{8, 4}, {10, 12}}, 0, http::HTTPCommand::HTTP_SUCCESS_OK, 69634},
        {"a drive, then the virtual-drive list",
         {{9, 12}},
         3,
         http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL,
         69639},
    };
    for (const Case& c : cases) {
        FakeBKAccess access = typicalController();
        access.errorTexts[12] = "0x11002";
        access.errorTexts[4] = "0x11001";
        access.errorTexts[3] = "0x11007";
        for (const auto& drive : c.failedDrives) {
            access.drives[drive.first].status = drive.second;
        }
        if (c.listStatus != 0) {
            access.answers["getLogicalDriveList"].status = c.listStatus;
        }
        Built b = build(access);
        EXPECT_EQ(b.status, c.status) << c.name;
        EXPECT_EQ(static_cast<const json::UInt64&>(b.response["status"][0]["code"]).Value(), c.code)
            << c.name;
        // A later failure overwrites the earlier one instead of being added, so the array has one
        // entry even after two failed reads.
        EXPECT_EQ(static_cast<const json::Array&>(b.response["status"]).Size(), 1u) << c.name;
    }
}

// The text of a built response as the answer writes it (depth 1), or that
// of its value as an entry of a list (depth 2).
std::string writtenAt(int depth, json::Object response)
{
    if (depth == 1) {
        return toText(response);
    }
    // At depth 2 only the value is wrapped and written; the other members of the response, status
    // among them, are not compared. The move empties just this function's own copy of the
    // response.
    json::Object list;
    json::Array& entries = list["value"];
    entries.Insert(std::move(response["value"]));
    return toText(list);
}

// The value written as text while it is built, as the answer or a list's
// entry takes it, is the text of the value built as a tree: on every path,
// also where a failed read ends the document with its sections open.
TEST(BKControllerDocument, ValueWrittenAsItIsBuiltIsTheTreeValueText)
{
    struct Case {
        const char* name;
        void (*prepare)(FakeBKAccess&);
    };
    const Case cases[] = {
        {"typical controller", [](FakeBKAccess&) {}},
        {"software RAID", makeSoftwareRaid},
        {"software RAID without its OEM record",
         [](FakeBKAccess& a) {
             makeSoftwareRaid(a);
             a.answers["getControllerPCIOEMInfo"].status = 12;
         }},
        {"controller information failure",
         [](FakeBKAccess& a) { a.answers["getControllerInfo"].status = 12; }},
        {"personality failure",
         [](FakeBKAccess& a) { a.answers["getControllerPersonalityInfo"].status = 12; }},
        {"drive list failure", [](FakeBKAccess& a) { a.answers["getPhysicalDevicesList"].status = 12; }},
        {"drive read failure", [](FakeBKAccess& a) { a.drives[9].status = 12; }},
        {"logical-drive list failure", [](FakeBKAccess& a) { a.answers["getLogicalDriveList"].status = 3; }},
        {"controller properties failure",
         [](FakeBKAccess& a) { a.answers["getControllerProp"].status = 12; }},
    };
    for (const Case& c : cases) {
        for (int depth : {1, 2}) {
            // Each build gets its own access, prepared in the same way, so that nothing the tree
            // build leaves behind can reach the text build.
            FakeBKAccess treeAccess = typicalController();
            c.prepare(treeAccess);
            const Built tree = build(treeAccess);
            FakeBKAccess textAccess = typicalController();
            c.prepare(textAccess);
            ControllerPluginBK::DocumentRequest r = request();
            // This makes the builder write the value as text for the given nesting. It has to be
            // the same depth that writtenAt uses, or the texts would differ in layout.
            r.valueTextDepth = depth;
            Built text = build(textAccess, r);
            EXPECT_EQ(text.status, tree.status) << c.name;
            EXPECT_EQ(writtenAt(depth, std::move(text.response)), writtenAt(depth, tree.response))
                << c.name << " at depth " << depth;
        }
    }
}

TEST(BKControllerDocument, LinksFollowTheConfiguredPrefix)
{
    FakeBKAccess access = typicalController();
    access.children["/servers/abc/controllers/0/health"] = json::Object();
    Built b = build(access, request("/x"));
    // The links are put together from the prefix and the server id, not by extending the request
    // URI: that one is /x/servers/abc/bk/controllers/0, while the links have no /bk/ part.
    const json::Object& uris = b.response["value"]["uris"];
    EXPECT_EQ(static_cast<const json::String&>(uris["physicalDevices"]).Value(),
              "/x/servers/abc/controllers/0/physicalDevices");
    EXPECT_EQ(static_cast<const json::String&>(uris["cluster"]).Value(), "/x/servers/abc/clusters");
    EXPECT_EQ(static_cast<const json::String&>(uris["systemdetail"]).Value(), "/x/servers/abc");
}

TEST(BKControllerDocument, ListsAreWalkedOnlyAsFarAsTheirBuffers)
{
    FakeBKAccess access = typicalController();
    // A drive list that claims more entries than it holds.
    Bytes& list = record(access, "getPhysicalDevicesList");
    // Only the count field is raised; the buffer keeps its size. The walk has to end with the
    // buffer, which leaves the total at 4.
    drovex::MutableRecord(list.data(), list.size()).set(drovex::pdlist::kCount, 100000);
    // A logical-drive list above its 256 entries.
    Bytes& lds = record(access, "getLogicalDriveList");
    drovex::MutableRecord(lds.data(), lds.size()).set(drovex::ldlist::kCount, 0xFFFFFFFF);
    Built b = build(access);
    EXPECT_EQ(b.status, http::HTTPCommand::HTTP_SUCCESS_OK);
    const json::Object& disk = properties(b.response)["physicalDevicesCount"]["disk"];
    EXPECT_EQ(static_cast<const json::Number&>(disk["total"]).Value(), 4);
    // How far the walk went is counted from the call log. Calling rfind with position 0 tests
    // whether an entry starts with the read's name, whatever follows the colon.
    std::size_t ldReads = 0;
    for (const auto& call : access.calls) {
        ldReads += call.rfind("getLogicalDriveInfo:", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(ldReads, 256u);
}

// The extended enclosure list: each entry starts with its own length.
Bytes enclosureListExt(const std::vector<std::pair<std::uint32_t, std::uint8_t>>& entries,
                       std::uint32_t count, std::uint32_t totalSize = 0)
{
    std::size_t size = drovex::encllistext::kEntries;
    for (const auto& e : entries) {
        // An entry takes up at least 32 bytes even if its stated length is smaller. With lengths
        // 32, 0 and 32 the entries start 0, 32 and 64 bytes after kEntries, so a real entry lies
        // behind the bad one and would be counted if the walk went on.
        size += std::max<std::uint32_t>(e.first, 32);
    }
    Bytes b(size, 0);
    drovex::MutableRecord r(b.data(), b.size());
    r.set(drovex::encllistext::kTotalSize, totalSize != 0 ? totalSize : size);
    r.set(drovex::encllistext::kCount, count);
    std::size_t offset = drovex::encllistext::kEntries;
    for (const auto& e : entries) {
        // The length is written as stated, without the minimum of 32, or the bad value would never
        // reach the walk.
        r.setU32(offset, e.first);
        r.setU8(offset + drovex::encllistext::kType.offset, e.second);
        offset += std::max<std::uint32_t>(e.first, 32);
    }
    return b;
}

TEST(BKEnclosureCount, ExtendedListWalkStopsAtBadEntryLengths)
{
    // Across the cases type 3 counts as a backplane, types 2 and 4 as enclosures. With a total
    // size of 8 + 32 + 100 = 140 the second entry has 100 bytes left, so its length of 4000 ends
    // the walk before it is counted. With a total of 40 the second entry lies outside the list,
    // although the buffer holds it.
    struct Case {
        const char* name;
        Bytes list;
        std::uint16_t enclosures;
        std::uint16_t backplanes;
    };
    const Case cases[] = {
        {"all entries", enclosureListExt({{32, 2}, {48, 3}, {32, 4}}, 3), 2, 1},
        {"count above the entries", enclosureListExt({{32, 2}, {32, 3}}, 50), 1, 1},
        {"zero length ends the walk", enclosureListExt({{32, 2}, {0, 3}, {32, 4}}, 3), 1, 0},
        {"length past the total size", enclosureListExt({{32, 2}, {4000, 3}}, 2, 8 + 32 + 100), 1, 0},
        {"total size below the buffer", enclosureListExt({{32, 2}, {32, 3}}, 2, 8 + 32), 1, 0},
    };
    for (const Case& c : cases) {
        FakeBKAccess access = typicalController();
        // This bit makes the count come from the extended list; the plain-list test below does not
        // set it.
        ctrlInfo(access).set(drovex::ctrlinfo::kAdapterOperations2SupportExtEnclDrvCount, 1);
        access.answers["getEnclosureListExt"].record = c.list;
        std::uint16_t enclosures = 0;
        std::uint16_t backplanes = 0;
        // A bad length ends the walk but is not a failure: the result stays 0 and the counts
        // reached so far are kept.
        EXPECT_EQ(plugins::bk::getEnclosureAndBackplaneCount(access, enclosures, backplanes), 0) << c.name;
        EXPECT_EQ(enclosures, c.enclosures) << c.name;
        EXPECT_EQ(backplanes, c.backplanes) << c.name;
    }
}

TEST(BKEnclosureCount, PlainListCountIsClampedToItsEntries)
{
    FakeBKAccess access = typicalController();
    Bytes& list = record(access, "getEnclosureList");
    drovex::MutableRecord r(list.data(), list.size());
    r.set(drovex::encllist::kCount, 1000);
    // Each entry the record has room for is made an enclosure, so the result shows how many were
    // walked: kMaxEntries, not the claimed 1000.
    for (std::size_t i = 0; i < drovex::encllist::kMaxEntries; ++i) {
        r.setU8(drovex::encllist::kEntries + i * drovex::encllist::kEntrySize +
                    drovex::encllist::kType.offset,
                drovex::kEnclSes);
    }
    std::uint16_t enclosures = 0;
    std::uint16_t backplanes = 0;
    EXPECT_EQ(plugins::bk::getEnclosureAndBackplaneCount(access, enclosures, backplanes), 0);
    EXPECT_EQ(enclosures, drovex::encllist::kMaxEntries);
}

} // namespace
} // namespace bktest
