// The reconstruction record built for present and requested drive lists.
#include "plugins/drivegroupoperations/ReconstructionRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plugins::dgops::planReconstruction;
using plugins::dgops::ReconstructionPlan;
using Refusal = ReconstructionPlan::Refusal;

// Narrows plain int lists to the 16-bit ids that planReconstruction takes, so the case tables stay
// readable. The tests go from the change to its bytes: the first checks which requests are refused
// and what kind, count and entries an accepted one gets, the second its added and removed totals,
// and the last passes a plan to reconstructionRecord and compares the whole buffer. They share no
// state.
std::vector<std::uint16_t> ids(const std::vector<int>& list)
{
    return std::vector<std::uint16_t>(list.begin(), list.end());
}

TEST(ReconstructionRecord, PlansForPresentAndRequestedDrives)
{
    // Out of order on purpose: the expected entries are ascending, so a plan that kept the input
    // order would fail.
    const std::vector<int> present = {12, 10, 11};
    std::vector<int> tooMany = present;
    // Ids 100 to 132 make 33 new drives, one more than the largest addition accepted; the loop
    // below stops at 131 and gives exactly 32.
    for (int id = 100; id < 133; ++id) {
        tooMany.push_back(id);
    }
    std::vector<int> allAdded = present;
    for (int id = 100; id < 132; ++id) {
        allAdded.push_back(id);
    }
    struct Case {
        const char* name;
        std::vector<int> requested;
        Refusal refusal;
        int kind;
        int count;
        std::vector<std::uint16_t> entries;
    };
    const std::vector<Case> cases = {
        {"same drives", {11, 10, 12}, Refusal::NONE, 0, 3, {10, 11, 12}},
        {"two added", {10, 11, 12, 23, 22}, Refusal::NONE, 1, 2, {22, 23}},
        {"one removed", {10, 11}, Refusal::NONE, 2, 1, {12}},
        {"one swapped", {10, 11, 22}, Refusal::NONE, 0, 3, {10, 11, 22}},
        {"a drive named twice", {10, 11, 12, 22, 22}, Refusal::DRIVE_TWICE, 0, 0, {}},
        {"a present drive named twice", {10, 11, 12, 12}, Refusal::DRIVE_TWICE, 0, 0, {}},
        // No drive at all would remove every drive of the group.
        {"no drive", {}, Refusal::NO_DRIVES, 0, 0, {}},
        // More drives that leave one out: drive 12 would stay although the
        // list drops it.
        {"added and one dropped", {10, 11, 22, 23}, Refusal::MIXED_CHANGE, 0, 0, {}},
        // Fewer drives naming one the group does not hold: the record would
        // remove 11 and 12 for a count of one.
        {"removed and one new", {10, 22}, Refusal::MIXED_CHANGE, 0, 0, {}},
        {"32 added", allAdded, Refusal::NONE, 1, 32, {}},
        {"33 added", tooMany, Refusal::TOO_MANY_DRIVES, 1, 33, {}},
    };
    for (const Case& c : cases) {
        const ReconstructionPlan plan = planReconstruction(ids(present), ids(c.requested));
        EXPECT_EQ(c.refusal, plan.refusal) << c.name;
        // A refused plan is judged by its refusal alone, so the kind and count in those rows, such
        // as 1 and 33 for "33 added", are not compared.
        if (plan.refusal != Refusal::NONE) {
            continue;
        }
        EXPECT_EQ(c.kind, plan.kind) << c.name;
        EXPECT_EQ(c.count, plan.count) << c.name;
        if (!c.entries.empty()) {
            EXPECT_EQ(c.entries, plan.entries) << c.name;
        } else {
            // An accepted case with no entries listed checks just their number, which spares
            // writing out 32 ids.
            EXPECT_EQ(static_cast<std::size_t>(c.count), plan.entries.size()) << c.name;
        }
    }
}

TEST(ReconstructionRecord, CountsTheDrivesAddedAndRemoved)
{
    struct Case {
        std::vector<int> requested;
        std::size_t added, removed;
    } cases[] = {{{10, 11, 12}, 0, 0}, {{10, 11, 12, 22, 23}, 2, 0}, {{10, 11}, 0, 1}, {{10, 11, 22}, 1, 1}};
    for (const Case& c : cases) {
        // A swap counts on both sides: {10, 11, 22} against 10, 11 and 12 adds 22 and removes 12,
        // although the number of drives stays three.
        const ReconstructionPlan plan = planReconstruction(ids({12, 10, 11}), ids(c.requested));
        ASSERT_EQ(Refusal::NONE, plan.refusal);
        EXPECT_EQ(c.added, plan.added);
        EXPECT_EQ(c.removed, plan.removed);
    }
}

TEST(ReconstructionRecord, RecordBytes)
{
    const ReconstructionPlan plan = planReconstruction(ids({10, 11, 12}), ids({10, 11, 12, 23, 22}));
    const std::vector<std::uint8_t> record =
        plugins::dgops::reconstructionRecord(1, 0x0203, 6, plan, {7, 0x0908});
    // Everything behind the 16 head bytes must be zero, so unused entry space may not carry
    // leftovers.
    std::vector<std::uint8_t> expected(136, 0);
    // Values of 16 bits lie low byte first, so 0x0203 becomes 0x03, 0x02. The last argument pairs
    // with the sorted entries, not the requested order: 22 gets 7 and 23 gets 0x0908.
    const std::vector<std::uint8_t> head = {1, 0, 0x03, 0x02, 1, 6, 2, 0, 22, 0, 7, 0, 23, 0, 0x08, 0x09};
    std::copy(head.begin(), head.end(), expected.begin());
    EXPECT_EQ(expected, record);
}

} // namespace
