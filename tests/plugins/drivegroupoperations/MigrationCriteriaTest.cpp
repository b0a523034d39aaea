// The migration criteria: each current level against each target, the drive
// bounds from the controller's limit words.
#include "plugins/drivegroupoperations/MigrationCriteria.h"

#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using plugins::dgops::migrationCriteria;
using plugins::dgops::MigrationCriterion;
namespace ci = drovex::ctrlinfo;

// A controller with A = 32 drives per array and distinct limits per level:
// L0 = 40, L1 = 2, L5 = 256, L6 = 4095, L10 = 240.
std::vector<std::uint8_t> controller(std::uint32_t raidLevels = (1u << 0) | (1u << 1) | (1u << 2) |
                                                                (1u << 4) | (1u << 11))
{
    // Fields not set here read as 0. The limits differ from each other so that a maximum in an
    // expected result shows which word it was taken from.
    std::vector<std::uint8_t> record(ci::kSize, 0);
    drovex::MutableRecord r(record.data(), record.size());
    r.set(ci::kMaxArms, 32);
    r.set(ci::kRaidLevelsSupported, raidLevels);
    r.set(ci::kRaid0Max, 40);
    r.set(ci::kRaid0Min, 1);
    r.set(ci::kRaid1Max, 2);
    r.set(ci::kRaid5Max, 256);
    r.set(ci::kRaid6Max, 4095);
    r.set(ci::kRaid10Max, 240);
    return record;
}

// Takes the current level, the number of member drives and the number of candidates: criteria(1,
// 2, 1) is a RAID 1 pair with one candidate. The default record is a temporary that lives until
// the call's full expression ends, long enough for the view passed on below.
std::vector<MigrationCriterion> criteria(std::uint16_t level, std::uint16_t n, std::uint16_t c,
                                         const std::vector<std::uint8_t>& record = controller())
{
    return migrationCriteria(level, n, c, drovex::ConstRecord(record.data(), record.size()));
}

TEST(MigrationCriteria, EachLevelAgainstEachTarget)
{
    using C = MigrationCriterion;
    // Each expected criterion gives the target level, the least and most drives to add, then the
    // least and most to remove. {"5", 1, 256, 0, 0} means RAID 5 by adding 1 to 256 drives and
    // removing none.
    struct Case {
        std::uint16_t level, n, c;
        std::vector<C> expected;
    };
    // The maximum to add is the controller's limit, not the number of candidates: {0, 1, 1} has
    // one candidate and still expects 40 for RAID 0. Target "1" takes its maximum from different
    // words: 2 when a single RAID 0 drive gets a mirror, 240 for {0, 2, 2} and 32 for {1, 2, 2}.
    const std::vector<Case> cases = {
        // RAID 0: nothing without a candidate.
        {0, 2, 0, {}},
        {0, 1, 1, {C{"0", 1, 40, 0, 0}, C{"1", 1, 2, 0, 0}}},
        {0, 2, 2, {C{"0", 1, 40, 0, 0}, C{"1", 2, 240, 0, 0}, C{"5", 1, 256, 0, 0}, C{"6", 2, 4095, 0, 0}}},
        {0, 1, 2, {C{"0", 1, 40, 0, 0}, C{"1", 1, 2, 0, 0}, C{"5", 2, 256, 0, 0}, C{"6", 2, 4095, 0, 0}}},
        // RAID 1.
        {1, 2, 0, {C{"0", 0, 40, 0, 1}}},
        {1, 2, 1, {C{"0", 0, 40, 0, 1}, C{"5", 1, 256, 0, 0}, C{"6", 1, 4095, 0, 0}}},
        {1, 2, 2, {C{"0", 0, 40, 0, 1}, C{"1", 2, 32, 0, 0}, C{"5", 1, 256, 0, 0}, C{"6", 1, 4095, 0, 0}}},
        // RAID 5.
        {5, 3, 0, {C{"0", 0, 0, 0, 1}}},
        {5, 3, 1, {C{"0", 0, 40, 0, 1}, C{"1", 1, 32, 0, 0}, C{"5", 1, 256, 0, 0}, C{"6", 1, 4095, 0, 0}}},
        {5, 4, 1, {C{"0", 0, 40, 0, 1}, C{"1", 2, 32, 0, 0}, C{"5", 1, 256, 0, 0}, C{"6", 1, 4095, 0, 0}}},
        // RAID 6.
        {6, 4, 0, {C{"0", 0, 0, 0, 2}, C{"1", 0, 0, 0, 0}, C{"5", 0, 256, 0, 1}}},
        {6, 3, 2, {C{"0", 0, 40, 0, 2}, C{"1", 1, 240, 1, 1}, C{"5", 0, 256, 0, 0}, C{"6", 1, 4095, 0, 0}}},
        {6, 3, 0, {C{"0", 0, 0, 0, 2}, C{"1", 0, 0, 1, 1}, C{"5", 0, 0, 0, 0}}},
        {6, 6, 1, {C{"0", 0, 40, 0, 2}, C{"1", 2, 240, 0, 0}, C{"5", 0, 256, 0, 1}, C{"6", 1, 4095, 0, 0}}},
        // A level 6 group of two members is offered no RAID 5.
        {6, 2, 1, {C{"0", 0, 40, 0, 2}, C{"1", 0, 240, 0, 0}, C{"6", 1, 4095, 0, 0}}},
        // Level 17.
        {17, 4, 0, {C{"0", 0, 40, 0, 2}, C{"5", 0, 256, 0, 1}, C{"6", 0, 4095, 0, 0}}},
        {17, 4, 1, {C{"0", 0, 40, 0, 2}, C{"5", 0, 256, 0, 1}, C{"6", 0, 4095, 0, 0}}},
        {17, 8, 2, {C{"0", 0, 40, 0, 4}, C{"1", 2, 32, 0, 0}, C{"5", 0, 256, 0, 3}, C{"6", 0, 4095, 0, 2}}},
        {17, 5, 0, {C{"0", 0, 40, 0, 2}, C{"1", 0, 32, 0, 0}, C{"5", 0, 256, 0, 1}, C{"6", 0, 4095, 0, 0}}},
        // Levels without migrations.
        {10, 4, 4, {}},
        {2, 4, 4, {}},
    };
    for (const Case& c : cases) {
        // Whole vectors are compared, so the order of the targets counts as well as their bounds.
        EXPECT_EQ(c.expected, criteria(c.level, c.n, c.c))
            << "level " << c.level << " n " << c.n << " c " << c.c;
    }
}

// The bits of the supported-levels word are not level numbers: a word with only bit 2 set offers
// RAID 5 and nothing else.
TEST(MigrationCriteria, ControllerLevelBits)
{
    // Level 17 needs bit 11 for anything.
    EXPECT_TRUE(criteria(17, 4, 4, controller((1u << 0) | (1u << 1) | (1u << 2) | (1u << 4))).empty());
    // Only RAID 5 offered.
    EXPECT_EQ((std::vector<MigrationCriterion>{{"5", 1, 256, 0, 0}}), criteria(1, 2, 2, controller(1u << 2)));
    // Limits of 0 give "max" 0.
    std::vector<std::uint8_t> bare(ci::kSize, 0);
    // 0x17 is bits 0, 1, 2 and 4, the default set without bit 11. The levels are therefore still
    // offered, but every limit, drives per array included, reads 0. The minimums stay as they were
    // for the full controller.
    drovex::MutableRecord(bare.data(), bare.size()).set(ci::kRaidLevelsSupported, 0x17);
    EXPECT_EQ((std::vector<MigrationCriterion>{
                  {"0", 0, 0, 0, 1}, {"1", 2, 0, 0, 0}, {"5", 1, 0, 0, 0}, {"6", 1, 0, 0, 0}}),
              criteria(1, 2, 2, bare));
}

TEST(MigrationCriteria, Document)
{
    json::Array out;
    plugins::dgops::appendCriteria(criteria(1, 2, 1), out);
    ASSERT_EQ(3u, out.Size());
    // The criteria for this group come in the order 0, 5, 6, so index 1 is RAID 5 with the bounds
    // 1 to 256. Its removePhysicalDevices member is expected even though both of its bounds are 0.
    const json::Object& first = out[1].CastTo<json::Object>();
    std::vector<std::string> names;
    // Names are collected in iteration order, so the check below fixes the order of the members
    // and not just their presence.
    for (const auto& member : first) {
        names.push_back(member.name);
    }
    EXPECT_EQ((std::vector<std::string>{"raidLevel", "addPhysicalDevices", "removePhysicalDevices"}), names);
    EXPECT_EQ("5", first["raidLevel"].CastTo<json::String>().Value());
    EXPECT_EQ(256, first["addPhysicalDevices"]["max"].CastTo<json::Number>().Value());
    EXPECT_EQ(1, first["addPhysicalDevices"]["min"].CastTo<json::Number>().Value());
}

} // namespace

namespace {

// A migration is admitted only into an offered level and within its bounds:
// a RAID 1 pair with one candidate may become RAID 0 losing one drive, or
// RAID 5 or 6 gaining some, but never stay RAID 1 without a drive.
TEST(MigrationCriteria, AdmitsOnlyOfferedLevelsWithinTheirBounds)
{
    using plugins::dgops::admitsMigration;
    // Offers RAID 0 with 0 to 40 drives added and 0 or 1 removed, and RAID 5 and 6 with at least
    // one added and none removed.
    const std::vector<MigrationCriterion> offered = criteria(1, 2, 1);
    // The refusals probe one bound each: 41 added passes RAID 0's limit of 40, 2 removed passes
    // its limit of 1, and {5, 1, 1} removes a drive where RAID 5 allows none. Levels 1, 10 and 2
    // are not in the list, so they fail whatever the counts.
    struct Case {
        std::uint8_t level;
        std::size_t added, removed;
        bool admitted;
    } cases[] = {
        {0, 0, 0, true},  {0, 0, 1, true},  {0, 0, 2, false},  {0, 41, 0, false},
        {1, 0, 2, false}, {1, 0, 0, false}, {5, 1, 0, true},   {5, 0, 0, false},
        {5, 1, 1, false}, {6, 1, 0, true},  {10, 0, 0, false}, {2, 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.admitted, admitsMigration(offered, c.level, c.added, c.removed))
            << int(c.level) << " +" << c.added << " -" << c.removed;
    }
    // With nothing offered, even a request that changes no drive is refused.
    EXPECT_FALSE(admitsMigration({}, 0, 0, 0));
}

} // namespace
