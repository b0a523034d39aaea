// The dedicated hot-spare eligibility: the member rule over media, interface
// and block size; the configuration variant over both array-record forms;
// the document variant over hand-built drive-group documents; and the span
// search that turns named drive groups into array references.
#include "DriveFixture.h"
#include "DriveRecords.h"

#include "plugins/physicaldisk/DedicatedSpareRules.h"

#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <map>
#include <memory>

namespace drivetest {
namespace {

using namespace plugins::physicaldisk;
using namespace plugins::model;
using drovex::ConstRecord;

// The record is built from the vector's pointer and length, so the bytes have to stay alive and
// keep their size while it is used. A temporary passed here lasts until the end of the full
// expression, which covers a call made in the same statement.
ConstRecord view(const Bytes& bytes)
{
    return ConstRecord(bytes.data(), bytes.size());
}

// Fields other than these three stay zero. Tests rely on that: encryption, protection information
// and the firmware state count only where a test sets them.
Bytes driveRecord(std::uint8_t media, std::uint16_t intf, std::uint16_t blockSize)
{
    Bytes pd(drovex::pdinfo::kSize, 0);
    record(pd).set(drovex::pdinfo::kMediaType, media);
    record(pd).set(drovex::pdinfo::kInterface, intf);
    record(pd).set(drovex::pdinfo::kUserDataBlockSize, blockSize);
    return pd;
}

// Each row pairs a member with a candidate and lists the mix bits that the controller grants.
// Differing interfaces need kPdMixSupportAllowMixInLD for media 0 but kPdMixSupportAllowSSDMixInLD
// for media 1, and neither bit stands in for the other. Mixing media 0 and 1 needs
// kPdMixSupportAllowMixSSDHDDInLD, which still does not excuse 512 against 4096 byte blocks. Media
// 2 on both sides passes with differing interfaces and no bit, yet is refused beside media 1 even
// with both SSD bits.
TEST(DedicatedSpareMemberRule, MediaInterfacesAndBlockSizes)
{
    using namespace drovex::ctrlinfo;
    struct Case {
        std::uint8_t memberMedia, candidateMedia;
        std::uint16_t memberIntf, candidateIntf;
        std::uint16_t memberBlock, candidateBlock;
        std::vector<drovex::BitField> mix;
        bool refused;
    };
    const std::vector<Case> cases = {
        {0, 0, 2, 2, 512, 512, {}, false},
        {0, 0, 2, 3, 512, 512, {}, true}, // SAS member, SATA candidate
        {0, 0, 2, 3, 512, 512, {kPdMixSupportAllowMixInLD}, false},
        {1, 1, 2, 3, 512, 512, {kPdMixSupportAllowMixInLD}, true},
        {1, 1, 2, 3, 512, 512, {kPdMixSupportAllowSSDMixInLD}, false},
        {0, 1, 2, 2, 512, 512, {}, true},
        {1, 0, 2, 2, 512, 512, {}, true},
        {0, 1, 2, 2, 512, 512, {kPdMixSupportAllowMixSSDHDDInLD}, false},
        {0, 1, 2, 2, 512, 4096, {kPdMixSupportAllowMixSSDHDDInLD}, true},
        {2, 2, 2, 3, 512, 512, {}, false},
        {2, 1, 2, 2, 512, 512, {kPdMixSupportAllowMixSSDHDDInLD, kPdMixSupportAllowSSDMixInLD}, true},
        {1, 2, 2, 2, 512, 512, {kPdMixSupportAllowMixSSDHDDInLD, kPdMixSupportAllowSSDMixInLD}, true},
        {0, 0, 2, 2, 512, 4096, {}, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // A new zeroed controller record for each row, so that the mix bits of one row do not
        // reach the next.
        Bytes ctrl(drovex::ctrlinfo::kSize, 0);
        for (const drovex::BitField& bit : c.mix) {
            record(ctrl).set(bit, 1);
        }
        EXPECT_EQ(c.refused,
                  memberRefuses(view(driveRecord(c.memberMedia, c.memberIntf, c.memberBlock)),
                                view(driveRecord(c.candidateMedia, c.candidateIntf, c.candidateBlock)),
                                view(ctrl)))
            << i;
    }
}

// Holds a situation in which the candidate suits, so that a test can change one thing and see the
// answer turn. The candidate lives in the fixture and is handed to the rules directly; members and
// logical drives live in state(), where the rules reach them through the command table.
class DedicatedSpare : public DriveFixture {
public:
    Bytes candidate;

protected:
    void SetUp() override
    {
        DriveFixture::SetUp();
        fresh();
    }
    // The candidate, members 4 and 5 and the RAID 1 logical drive 3.
    void fresh()
    {
        // state() is shared by the whole test program, so it is replaced as a whole: drives,
        // failures and counters left by an earlier case would otherwise carry over.
        state() = DriveCommandState();
        candidate = driveRecord(0, 2, 512);
        // Exactly the size given to array 9 in fromConfiguration(), so 1000 is the smallest size
        // that suits and 999 is one block short.
        record(candidate).set(drovex::pdinfo::kCoercedSize, 1000);
        for (std::uint16_t id : {4, 5}) {
            Bytes& pd = addDrive(id);
            // This overwrites the whole record that addDrive() prepared, including its device id
            // field and its enclosure defaults. The drive is still found, because the lookup goes
            // by the map key.
            pd = driveRecord(0, 2, 512);
        }
        logicalDrive(3, 1);
    }
    // Static, like ld() below, so that the captureless lambdas of the case table can use the
    // logical drives without a fixture object.
    static void logicalDrive(std::uint8_t targetId, std::uint8_t raid)
    {
        Bytes ld(drovex::ldinfo::kSize, 0);
        record(ld).set(drovex::ldinfo::kTargetId, targetId);
        record(ld).set(drovex::ldinfo::kPrimaryRaidLevel, raid);
        state().logicalDrives[targetId] = ld;
    }
    // The index operator would add an empty record for an unknown target, which has no room for
    // any field. Call logicalDrive() for the target first.
    static drovex::MutableRecord ld(std::uint8_t targetId) { return record(state().logicalDrives[targetId]); }
    plugins::model::DriveContext context() const
    {
        return plugins::model::DriveContext{*driveCommandTable(), plugins::ids::Controller(0), "0", "s"};
    }
    // Builds array 7 of 100 blocks without members and array 9 of 1000 blocks with members 4 and
    // 5; logical drive 2 lies on array 7 and logical drive 3 on array 9. The wrong array would
    // show: against array 7 a candidate of 999 blocks would be large enough. The extended flag
    // chooses the form of the array records.
    bool fromConfiguration(bool extended, std::uint8_t targetId = 3)
    {
        const Bytes config = configuration({{7, 100, {}}, {9, 1000, {4, 5}}}, {{2, 7}, {3, 9}}, extended);
        return isEligibleForDedicatedSpare(context(), targetId,
                                           plugins::support::ConfigDataView(config.data(), config.size()),
                                           view(state().ctrlInfo), view(candidate));
    }
};

// The last two rows show which rule comes first: RAID 0 alone refuses, but a candidate that is
// already a hot spare or has a paused rebuild is accepted in spite of it.
TEST_F(DedicatedSpare, ConfigurationVariantRules)
{
    using namespace drovex;
    struct Case {
        const char* name;
        std::function<void(DedicatedSpare&)> change;
        bool eligible;
    };
    const std::vector<Case> cases = {
        {"suits", [](DedicatedSpare&) {}, true},
        {"RAID 0", [](DedicatedSpare&) { ld(3).set(ldinfo::kPrimaryRaidLevel, 0); }, false},
        {"reconstruction", [](DedicatedSpare&) { ld(3).set(ldinfo::kProgActive, kLdProgRecon); }, false},
        {"one block short", [](DedicatedSpare& t) { record(t.candidate).set(pdinfo::kCoercedSize, 999); },
         false},
        {"encrypted group", [](DedicatedSpare&) { ld(3).set(ldinfo::kEncryptionType, 1); }, false},
        {"encrypted group, self-encrypting drive",
         [](DedicatedSpare& t) {
             ld(3).set(ldinfo::kEncryptionType, 1);
             record(t.candidate).set(pdinfo::kFdeCapable, 1);
         },
         true},
        {"protection information", [](DedicatedSpare&) { ld(3).set(ldinfo::kPiType, 1); }, false},
        {"protection information, eligible drive",
         [](DedicatedSpare& t) {
             ld(3).set(ldinfo::kPiType, 1);
             record(t.candidate).set(pdinfo::kPiEligible, 1);
         },
         true},
        {"other block size of the first member",
         [](DedicatedSpare&) { record(state().drives[4]).set(pdinfo::kUserDataBlockSize, 4096); }, false},
        {"first member unreadable, second refuses",
         [](DedicatedSpare&) {
             // Member 4 is the one compared first. Once it cannot be read, the 4096 byte blocks of
             // member 5 no longer refuse the candidate, not even in the extended form, which does
             // compare member 5 when member 4 is readable.
             state().drives.erase(4);
             record(state().drives[5]).set(pdinfo::kUserDataBlockSize, 4096);
         },
         true},
        {"logical drive unreadable", [](DedicatedSpare&) { state().logicalDrives.erase(3); }, false},
        // A hot spare or a busy drive: the controller decides.
        {"hot spare, RAID 0",
         [](DedicatedSpare& t) {
             ld(3).set(ldinfo::kPrimaryRaidLevel, 0);
             record(t.candidate).set(pdinfo::kFwState, kPdHotSpare);
         },
         true},
        {"paused rebuild, RAID 0",
         [](DedicatedSpare& t) {
             ld(3).set(ldinfo::kPrimaryRaidLevel, 0);
             record(t.candidate).set(pdinfo::kProgPause, kPdProgRebuild);
         },
         true},
    };
    // Both record forms have to give the same answer for each row; the test below holds the case
    // in which they differ.
    for (bool extended : {false, true}) {
        for (const Case& c : cases) {
            // The changes edit shared state and the candidate, so each row starts again from the
            // suitable situation.
            fresh();
            c.change(*this);
            EXPECT_EQ(c.eligible, fromConfiguration(extended)) << c.name << " extended " << extended;
        }
    }
}

TEST_F(DedicatedSpare, ShortFormComparesTheFirstMemberOnly)
{
    // Member 4 keeps 512 byte blocks and only member 5 differs, so the answer depends on whether
    // the form goes past the first member.
    record(state().drives[5]).set(drovex::pdinfo::kUserDataBlockSize, 4096);
    EXPECT_TRUE(fromConfiguration(false));
    EXPECT_FALSE(fromConfiguration(true));
}

TEST_F(DedicatedSpare, ConfigurationVariantFindsArraysByReference)
{
    // Target 3 starts on array 9, the second record; no logical drive 6.
    EXPECT_TRUE(fromConfiguration(false, 3));
    EXPECT_FALSE(fromConfiguration(false, 6));
    // A logical drive on an array no record carries.
    const Bytes config = configuration({{7, 100, {4}}}, {{3, 8}});
    // Array 7 is the only record, and both its size and its member 4 would suit the candidate.
    // Falling back to it for the missing reference 8 would therefore give true.
    EXPECT_FALSE(isEligibleForDedicatedSpare(context(), 3,
                                             plugins::support::ConfigDataView(config.data(), config.size()),
                                             view(state().ctrlInfo), view(candidate)));
}

// The drive groups' documents by request path; every request recorded.
struct Documents : GroupDocuments {
    // Looked up by the exact path; a path that is not listed answers 404.
    std::map<std::string, json::Object> answers;
    // Mutable because the overridden queries are const but still have to record their request.
    mutable std::vector<std::string> asked;

    // On a 404 the caller's document stays as it was, so callers check the status before using it.
    int answer(const std::string& path, json::Object& document) const
    {
        asked.push_back(path);
        const auto found = answers.find(path);
        if (found == answers.end()) {
            return 404;
        }
        document = found->second;
        return 200;
    }
    // properties.`member` of each document listed at `path`.
    template <class Id> std::vector<Id> idsAt(const std::string& path, const char* member) const
    {
        json::Object document;
        std::vector<Id> ids;
        // A failed request and an empty list both end as an empty vector, so callers of the two
        // list queries cannot tell them apart.
        if (answer(path, document) == 200) {
            for (const json::UnknownElement& element : static_cast<const json::Array&>(document["values"])) {
                const json::Number& id = element["properties"][member];
                // The document holds a json::Number, which is narrowed to the caller's type: 8
                // bits for a target id and 16 for a device id.
                ids.push_back(static_cast<Id>(id.Value()));
            }
        }
        return ids;
    }
    std::vector<std::uint8_t> virtualDrives(std::uint32_t group) const override
    {
        return idsAt<std::uint8_t>(kGroups + std::to_string(group) + "/virtualDrives", "targetId");
    }
    std::vector<std::uint16_t> drives(std::uint32_t group) const override
    {
        return idsAt<std::uint16_t>(kGroups + std::to_string(group) + "/physicalDevices", "deviceId");
    }
    plugins::model::ArrayHelperAnswer arrayHelper() const override
    {
        // The document exists even for a 404; it is then empty, and the status carries the
        // failure.
        auto document = std::make_shared<json::Object>();
        const int status = answer(kArrayHelper, *document);
        return {static_cast<http::HTTPCommand::HTTPStatus_>(status), document};
    }

    static const std::string kGroups;
    static const std::string kArrayHelper;
};

// One path says controllers and the other controller. Requests are matched by their full text, so
// the difference must be kept here and in the keys the tests use.
const std::string Documents::kGroups = "/servers/0/controllers/0/driveGroups/";
const std::string Documents::kArrayHelper = "/servers/0/controller/0/arrayhelper";

// Builds the list shape that idsAt() reads: each id sits under properties of an element of values.
// For example, listOf("deviceId", {4, 5}) gives two elements and a count of 2.
json::Object listOf(const char* property, const std::vector<int>& ids)
{
    json::Object list;
    json::Array values;
    for (int id : ids) {
        json::Object element;
        element["properties"][property] = json::Number(id);
        values.Insert(element);
    }
    list["count"] = json::Number(static_cast<double>(ids.size()));
    list["values"] = values;
    return list;
}

// Here the configuration is not passed in but read through the command table, so it is placed in
// state(), while the group's virtual drives and members come from the documents of drive group 1.
class DedicatedSpareDocuments : public DedicatedSpare {
protected:
    void SetUp() override
    {
        // This has to come first: it replaces the whole state and would wipe a configuration
        // stored before it.
        DedicatedSpare::SetUp();
        state().configuration = configuration({{7, 100, {}}, {9, 1000, {4, 5}}}, {{2, 7}, {3, 9}});
        docs.answers["/servers/0/controllers/0/driveGroups/1/virtualDrives"] = listOf("targetId", {3});
        docs.answers["/servers/0/controllers/0/driveGroups/1/physicalDevices"] = listOf("deviceId", {4, 5});
    }
    bool eligible()
    {
        return isEligibleForDedicatedSpare(context(), 1, view(state().ctrlInfo), view(candidate), docs);
    }
    Documents docs;
};

// The steps build on one another. The first ones undo their change before the next begins, while
// the encryption settings of members and candidate stay in force for the SSD-cache steps.
TEST_F(DedicatedSpareDocuments, DocumentVariantRules)
{
    EXPECT_TRUE(eligible());
    // Every member is compared.
    record(state().drives[5]).set(drovex::pdinfo::kUserDataBlockSize, 4096);
    EXPECT_FALSE(eligible());
    record(state().drives[5]).set(drovex::pdinfo::kUserDataBlockSize, 512);
    // A drive group without virtual drives is never offered.
    docs.answers["/servers/0/controllers/0/driveGroups/1/virtualDrives"] = listOf("targetId", {});
    EXPECT_FALSE(eligible());
    docs.answers.erase("/servers/0/controllers/0/driveGroups/1/virtualDrives");
    // A virtual drive list that cannot be read refuses just as an empty one does.
    EXPECT_FALSE(eligible());
    docs.answers["/servers/0/controllers/0/driveGroups/1/virtualDrives"] = listOf("targetId", {3});
    // Too small for the array of the first virtual drive.
    record(candidate).set(drovex::pdinfo::kCoercedSize, 999);
    EXPECT_FALSE(eligible());
    record(candidate).set(drovex::pdinfo::kCoercedSize, 1000);
    // An unencrypted group of self-encrypting drives with encryption on.
    for (std::uint16_t id : {4, 5}) {
        record(state().drives[id]).set(drovex::pdinfo::kFdeCapable, 1);
        record(state().drives[id]).set(drovex::pdinfo::kFdeEnabled, 1);
    }
    // The logical drive's encryption type is still 0 here; the refusal comes from the members
    // being self-encrypting with encryption enabled.
    EXPECT_FALSE(eligible());
    record(candidate).set(drovex::pdinfo::kFdeCapable, 1);
    EXPECT_TRUE(eligible());
    // An SSD-cache group takes SSDs that may serve one.
    ld(3).set(drovex::ldinfo::kIsSscd, 1);
    EXPECT_FALSE(eligible());
    // A new record starts from zero, so the coerced size and the self-encrypting flag set earlier
    // have to be set again.
    candidate = driveRecord(1, 2, 512);
    record(candidate).set(drovex::pdinfo::kCoercedSize, 1000);
    record(candidate).set(drovex::pdinfo::kFdeCapable, 1);
    record(candidate).set(drovex::pdinfo::kIneligibleForSscd, 1);
    EXPECT_FALSE(eligible());
}

TEST_F(DedicatedSpareDocuments, SpanSearch)
{
    json::Object helper;
    json::Array groups;
    // Builds one entry of the array-helper document: a group name and one span element for each
    // array reference.
    auto group = [](int name, const std::vector<int>& refs) {
        json::Object g;
        g["name"] = json::Number(name);
        json::Array spans;
        for (int ref : refs) {
            json::Object span;
            span["arrayRef"] = json::Number(ref);
            spans.Insert(span);
        }
        g["span"] = spans;
        return g;
    };
    groups.Insert(group(0, {7}));
    groups.Insert(group(1, {9, 10, 11}));
    // Group 1 is listed a second time, so the search has to go on after its first match.
    groups.Insert(group(1, {12}));
    helper["driveGroup"] = groups;
    docs.answers["/servers/0/controller/0/arrayhelper"] = helper;
    const std::vector<std::uint32_t> named = {1, 5}; // 5 is listed nowhere: nothing
    const std::vector<std::uint16_t> refs =
        eligibleSpanReferences(context(), named, view(state().ctrlInfo), view(candidate), docs);
    // Array 7 is missing because group 0 was not named. The references of both entries for group 1
    // follow in document order.
    EXPECT_EQ((std::vector<std::uint16_t>{9, 10, 11, 12}), refs);

    // The array-helper document or the configuration cannot be read.
    docs.answers.erase("/servers/0/controller/0/arrayhelper");
    EXPECT_TRUE(
        eligibleSpanReferences(context(), named, view(state().ctrlInfo), view(candidate), docs).empty());
    // The document is put back, so that the failing configuration command is the only reason left
    // for an empty result.
    docs.answers["/servers/0/controller/0/arrayhelper"] = helper;
    state().failures["getConfigurationData"] = 3;
    docs.asked.clear();
    EXPECT_TRUE(
        eligibleSpanReferences(context(), named, view(state().ctrlInfo), view(candidate), docs).empty());
    // No request was recorded, so the configuration is read before any document is asked for and
    // its failure ends the search.
    EXPECT_TRUE(docs.asked.empty());
    // Each configuration block that was handed out has been returned, including on the paths that
    // ended early.
    EXPECT_EQ(state().blocksHandedOut, state().blocksFreed);
}

} // namespace
} // namespace drivetest
