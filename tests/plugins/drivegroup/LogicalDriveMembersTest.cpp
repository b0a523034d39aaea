// The logical-drive members of a drive group: RAID level texts, power-saving
// names, the transport-ready rule and which logical drives qualify.
#include "drivegroup/ConfigBuilder.h"
#include "drivegroup/ScanCommandTable.h"

#include "plugins/model/LogicalDriveMembers.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

namespace {

using drivegrouptest::ConfigBuilder;
using drivegrouptest::LdSpec;
using drivegrouptest::scanCommandTable;
using drivegrouptest::scanState;
using plugins::model::ArrayHelperContext;
using plugins::model::ControllerReads;

// Builds a configuration with a single logical drive and no array record. The callers keep the
// returned vector in a named local for as long as they use the view, because the view is given
// only a pointer and a size.
std::vector<std::uint8_t> oneRecord(std::uint8_t prl, std::uint8_t rlq, std::uint8_t depth, std::uint8_t sscd,
                                    std::uint8_t numDrives)
{
    LdSpec spec;
    spec.prl = prl;
    spec.rlq = rlq;
    spec.isSscd = sscd;
    spec.numDrives = numDrives;
    // The span depth is not set as a number but comes from how many spans are added: depth 2 gives
    // one span on array 0 and one on array 1, each starting at block 0 and 10 blocks long.
    for (std::uint8_t s = 0; s < depth; ++s) {
        spec.span(s, 0, 10);
    }
    return ConfigBuilder().logicalDrive(spec).bytes();
}

// One row: the record's level fields, the controller generation and defaults byte they are read
// with, and the RAID level text that must result.
struct LevelCase {
    std::uint8_t prl;
    std::uint8_t rlq;
    std::uint8_t depth;
    std::uint8_t sscd;
    std::uint8_t numDrives;
    const char* generation;
    int mfc; // manufacturing-defaults byte 50; -1: the read fails
    const char* text;
};

TEST(RaidLevelText, ByLevelSpanAndGeneration)
{
    // With two or more spans the text gains a zero, so level 5 gives "50", while 23 gives an empty
    // text. The GX3 rows hold level 17 with qualifier 0 and vary the rest: byte 1 with four drives
    // gives "10", byte 1 with three drives or byte 0 gives "1E", and a failed read falls back to
    // "1". The same byte on BK changes nothing.
    const std::vector<LevelCase> cases = {
        {0, 0, 1, 0, 2, "BK", -1, "0"},        {1, 0, 1, 0, 2, "BK", -1, "1"},
        {5, 0, 1, 0, 3, "BK", -1, "5"},        {6, 0, 1, 0, 4, "BK", -1, "6"},
        {17, 1, 1, 0, 3, "BK", -1, "1"},       {17, 0, 1, 0, 4, "BK", 1, "1"},
        {17, 2, 1, 0, 4, "BK", -1, "UNKNOWN"}, {17, 1, 1, 2, 2, "BK", -1, "1-EC"},
        {0, 0, 2, 0, 2, "BK", -1, "00"},       {1, 0, 2, 0, 2, "BK", -1, "10"},
        {17, 0, 3, 0, 2, "BK", -1, "10"},      {5, 0, 2, 0, 3, "BK", -1, "50"},
        {6, 0, 2, 0, 4, "BK", -1, "60"},       {23, 0, 2, 0, 4, "BK", -1, ""},
        {17, 0, 1, 0, 4, "GX3", 1, "10"},      {17, 0, 1, 0, 3, "GX3", 1, "1E"},
        {17, 0, 1, 0, 4, "GX3", 0, "1E"},      {17, 0, 1, 0, 4, "GX3", -1, "1"},
        {17, 1, 1, 0, 4, "GX3", 1, "1"},
    };
    for (const LevelCase& c : cases) {
        // The state is shared by all tests, so it is reset before each row; otherwise a defaults
        // byte from an earlier row could still answer.
        scanState().reset();
        scanState().mfcTreatR1EAsR10 = c.mfc;
        const ControllerReads reads(*scanCommandTable(), plugins::ids::Controller(0), "0", "s");
        const ArrayHelperContext context{reads, "0", "0", "/api", c.generation};
        const std::vector<std::uint8_t> bytes = oneRecord(c.prl, c.rlq, c.depth, c.sscd, c.numDrives);
        const plugins::support::ConfigDataView view(bytes.data(), bytes.size());
        // The expected value is wrapped in an optional, so the row with an empty text demands a
        // present but empty string and would fail on an absent one.
        EXPECT_EQ(std::optional<std::string>(c.text),
                  plugins::model::getRaidLevelText(view.logicalDrive(0), context))
            << "PRL " << int(c.prl) << " RLQ " << int(c.rlq) << " depth " << int(c.depth) << " on "
            << c.generation;
    }
}

// Level 9 on a single span yields no text at all, unlike level 23 on two spans, which yields an
// empty one. The filling function turns that absence into a result that carries the level.
TEST(RaidLevelText, AnUnsupportedSingleSpanLevelHasNone)
{
    scanState().reset();
    const ControllerReads reads(*scanCommandTable(), plugins::ids::Controller(0), "0", "s");
    const ArrayHelperContext context{reads, "0", "0", "/api", "BK"};
    const std::vector<std::uint8_t> bytes = oneRecord(9, 0, 1, 0, 2);
    const plugins::support::ConfigDataView view(bytes.data(), bytes.size());
    EXPECT_FALSE(plugins::model::getRaidLevelText(view.logicalDrive(0), context).has_value());
    // The drive's members stop there, and the level is named.
    json::Object group;
    const std::optional<plugins::model::UnsupportedRaidLevel> unsupported =
        plugins::model::fillLogicalDriveInfo(view, group, {0}, 0, context);
    // An assertion that ends the test, because the next line dereferences the optional.
    ASSERT_TRUE(unsupported.has_value());
    EXPECT_EQ(9, unsupported->primary);
    EXPECT_TRUE(group.Empty());
}

TEST(PowerSaving, PolicyAndOptionNames)
{
    // Codes without a name of their own, such as 254, fall back to "NONE". They are kept as int
    // and narrowed only at the call, so a failing row prints a number; an 8-bit value would be
    // streamed as a character.
    const std::vector<std::pair<int, const char*>> policies = {{0, "DEFAULT"}, {1, "AUTO"},      {2, "MAX"},
                                                               {3, "NONE"},    {4, "DONTCACHE"}, {8, "T10"},
                                                               {254, "NONE"},  {255, "NONE"}};
    for (const auto& p : policies) {
        EXPECT_EQ(p.second, plugins::model::getPowerSavingPolicy(static_cast<std::uint16_t>(p.first)))
            << p.first;
    }
    // Code 3 is a gap between two named options and must give "NONE", not the name of a neighbour.
    const std::vector<std::pair<int, const char*>> options = {
        {0, "NONE"}, {1, "SPINUP60"}, {2, "T10SUPPORT"}, {3, "NONE"}, {4, "MAX-WITHCACHE"}};
    for (const auto& o : options) {
        EXPECT_EQ(o.second, plugins::model::getPowerSavingOptions(static_cast<std::uint8_t>(o.first)))
            << o.first;
    }
}

bool has(const json::Object& o, const char* name)
{
    return o.Find(name) != o.end();
}

// The cast is unchecked: the member must be present and hold a boolean, so optional members are
// tested with has() first.
bool flag(const json::Object& o, const char* name)
{
    return static_cast<const json::Boolean&>(o[name]).Value();
}

// One row of the transport-ready rule. In the allowed columns 1 stands for a member that is true,
// 0 for one that is false and -1 for one that must not be there.
struct TransportCase {
    std::uint8_t query;
    int word; // -1: the LDInfo read fails
    bool ready;
    int allowedSet;      // -1: absent
    int allowedClear;    // -1: absent
    int allowedClearLow; // "allowedCleartransportReady"; -1: absent
};

TEST(LogicalDriveMembers, TransportReadyRule)
{
    // With query 0 the word is ignored, and a failed read gives the same bare "not ready".
    // Otherwise the word decides: 4 is ready and may be cleared, while 5, which is 4 with the
    // lowest bit added, is not ready and may be set, just like 1. Word 0 is not ready and has only
    // the oddly spelled member.
    const std::vector<TransportCase> cases = {
        {0, 1, false, -1, -1, -1}, {1, -1, false, -1, -1, -1}, {1, 1, false, 1, 0, -1},
        {1, 5, false, 1, 0, -1},   {1, 4, true, 0, 1, -1},     {1, 0, false, -1, -1, 0},
    };
    for (const TransportCase& c : cases) {
        scanState().reset();
        scanState().transportQuery = c.query;
        // For -1 no word is stored after the reset, which is what makes the read fail; casting -1
        // would store a large, readable word instead.
        if (c.word >= 0) {
            scanState().transportWord[0] = static_cast<std::uint32_t>(c.word);
        }
        const ControllerReads reads(*scanCommandTable(), plugins::ids::Controller(0), "0", "s");
        const ArrayHelperContext context{reads, "0", "0", "/api", "BK"};
        LdSpec spec;
        spec.prl = 1;
        spec.span(0, 0, 10);
        const std::vector<std::uint8_t> bytes =
            ConfigBuilder().array(0, 10, {1, 2}).logicalDrive(spec).bytes();
        const plugins::support::ConfigDataView view(bytes.data(), bytes.size());
        json::Object group;
        plugins::model::fillLogicalDriveInfo(view, group, {0}, 0, context);
        const std::string what = "query " + std::to_string(c.query) + " word " + std::to_string(c.word);
        EXPECT_EQ(c.ready, flag(group, "isTransportReady")) << what;
        EXPECT_EQ(c.allowedSet >= 0, has(group, "allowedSetTransportReady")) << what;
        EXPECT_EQ(c.allowedClear >= 0, has(group, "allowedClearTransportReady")) << what;
        // This name differs from the one above only in its lower-case t, yet it is a separate
        // member: word 1 must show the other and not this one.
        EXPECT_EQ(c.allowedClearLow >= 0, has(group, "allowedCleartransportReady")) << what;
        // One check covers both flags, because in every row the set and clear columns are either
        // both present or both absent.
        if (c.allowedSet >= 0) {
            EXPECT_EQ(c.allowedSet == 1, flag(group, "allowedSetTransportReady")) << what;
            EXPECT_EQ(c.allowedClear == 1, flag(group, "allowedClearTransportReady")) << what;
        }
    }
}

// Logical drives above the controller's target-id bound add nothing; of two
// on one array the group shows the second and lists both in record order.
TEST(LogicalDriveMembers, QualifyingDrives)
{
    scanState().reset();
    // With a bound of 5, target ids 1 and 2 qualify and 6 does not.
    scanState().maxLds = 5;
    const ControllerReads reads(*scanCommandTable(), plugins::ids::Controller(0), "0", "s");
    const ArrayHelperContext context{reads, "0", "0", "/api", "BK"};
    LdSpec first;
    first.targetId = 1;
    first.prl = 0;
    first.span(0, 0, 10);
    LdSpec second = first;
    second.targetId = 2;
    second.prl = 5;
    LdSpec beyond = first;
    beyond.targetId = 6;
    // The drive beyond the bound sits between the two that qualify, so the walk has to skip it and
    // go on; stopping there would lose the second drive.
    const std::vector<std::uint8_t> bytes = ConfigBuilder()
                                                .array(0, 100, {1, 2, 3})
                                                .logicalDrive(first)
                                                .logicalDrive(beyond)
                                                .logicalDrive(second)
                                                .bytes();
    const plugins::support::ConfigDataView view(bytes.data(), bytes.size());
    json::Object group;
    plugins::model::fillLogicalDriveInfo(view, group, {0}, 0, context);
    // The group's own members are overwritten by each qualifying drive in turn, so the last one,
    // level 5 on target 2, is what remains.
    EXPECT_EQ("5", static_cast<const json::String&>(group["raidLevel"]).Value());
    EXPECT_EQ(2, static_cast<const json::Number&>(group["targetId"]).Value());
    const json::Array& list = static_cast<const json::Object&>(group)["logicalDriveInfo"];
    ASSERT_EQ(2u, list.Size());
    EXPECT_EQ(
        1, static_cast<const json::Number&>(static_cast<const json::Object&>(list[0])["targetId"]).Value());
    EXPECT_EQ(
        2, static_cast<const json::Number&>(static_cast<const json::Object&>(list[1])["targetId"]).Value());

    // A failed controller-information read leaves only target id 0.
    scanState().failures["getControllerInfo"] = 4;
    json::Object none;
    // The same reads object serves both calls, so the failure shows only if the controller
    // information is asked for again. Targets 1, 2 and 6 all differ from 0, hence no list.
    plugins::model::fillLogicalDriveInfo(view, none, {0}, 0, context);
    EXPECT_FALSE(has(none, "logicalDriveInfo"));
}

} // namespace
