// The drive-type predicates: the record predicates on hand-built records, and
// the list predicates against the test command table, failures included.
#include "DriveFixture.h"
#include "DriveRecords.h"

#include "plugins/physicaldisk/DriveTypes.h"

#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"

namespace drivetest {
namespace {

using namespace plugins::physicaldisk;

drovex::ConstRecord view(const Bytes& b)
{
    return drovex::ConstRecord(b.data(), b.size());
}

TEST(DriveTypePredicates, RecordPredicates)
{
    // The first four members go into the record under test and the last two are the expected
    // answers. The ineligible flag plays both parts: it is stored as 1 or 0 and must come back
    // unchanged.
    struct Case {
        std::uint8_t scsiDevType, interfaceType, intf, media;
        bool ineligible;
        std::uint16_t type;
        bool ssd;
    };
    // The two interface fields differ in each row, so the expected type shows which one was read.
    // With scsiDevType 0 the answer is intf, as in 2 for the first row; with scsiDevType 5 it is
    // interfaceType, 7. Media 1 is the only value here that counts as an SSD.
    const std::vector<Case> cases = {
        {0, 7, 2, 0, false, 2, false}, // a disk: the pdType interface
        {5, 7, 2, 1, true, 7, true},   // no disk: interfaceType
        {0, 0, 3, 2, false, 3, false}, // SSM flash is no SSD
        {0, 0, 5, 1, false, 5, true},
    };
    for (const Case& c : cases) {
        // A new zeroed record per case keeps the fields of one row from carrying over into the
        // next.
        Bytes pd(drovex::pdinfo::kSize, 0);
        record(pd).set(drovex::pdinfo::kScsiDevType, c.scsiDevType);
        record(pd).set(drovex::pdinfo::kInterfaceType, c.interfaceType);
        record(pd).set(drovex::pdinfo::kInterface, c.intf);
        record(pd).set(drovex::pdinfo::kMediaType, c.media);
        record(pd).set(drovex::pdinfo::kIneligibleForSscd, c.ineligible ? 1 : 0);
        EXPECT_EQ(c.type, getDriveType(view(pd)));
        EXPECT_EQ(c.ssd, isSSDDrive(view(pd)));
        EXPECT_EQ(c.ineligible, isIneligibleForSSCD(view(pd)));
    }
}

class DriveListPredicates : public DriveFixture {
protected:
    PredicateContext context() const { return PredicateContext{driveCommandTable(), 0, "0", "s"}; }
    // The same context with a null command table, for the answer each predicate gives when it has
    // nothing to read through.
    PredicateContext missing() const { return PredicateContext{nullptr, 0, "0", "s"}; }

    // The two flags are set apart from each other, so a drive that is capable but not enabled can
    // be built, as drive 2 is below.
    static void fde(std::uint16_t id, bool capable, bool enabled)
    {
        Bytes& pd = addDrive(id);
        record(pd).set(drovex::pdinfo::kFdeCapable, capable ? 1 : 0);
        record(pd).set(drovex::pdinfo::kFdeEnabled, enabled ? 1 : 0);
    }
    static void logicalDrive(std::uint8_t target, bool sscd)
    {
        // The subscript creates the entry for a new target, and the assign below zeroes it again
        // for a known one. A target never passed here has no record, which is how the tests get a
        // virtual drive that cannot be read.
        Bytes& ld = state().logicalDrives[target];
        ld.assign(drovex::ldinfo::kSize, 0);
        record(ld).set(drovex::ldinfo::kIsSscd, sscd ? 1 : 0);
    }
};

TEST_F(DriveListPredicates, SelfEncryptingDriveGroups)
{
    // Having nothing to check counts as success: an empty list is true, and so is a list that
    // cannot be checked for want of a command table.
    EXPECT_TRUE(isFDEOnlyDriveGroup(context(), {}));
    EXPECT_TRUE(isFDEOnlyDriveGroup(missing(), {1}));
    fde(1, true, true);
    fde(2, true, false);
    fde(3, true, true);
    EXPECT_TRUE(isFDEOnlyDriveGroup(context(), {1, 3}));
    // The first drive that fails answers; the one after it is not read.
    state().commands = 0;
    // Drive 2 is capable but not enabled, so it fails at once. The single counted command proves
    // that drive 1 was left alone.
    EXPECT_FALSE(isFDEOnlyDriveGroup(context(), {2, 1}));
    EXPECT_EQ(1, state().commands);
    // A drive that cannot be read makes the rule strict.
    EXPECT_TRUE(isFDEOnlyDriveGroup(context(), {1, 9, 3}));
}

TEST_F(DriveListPredicates, SsdCacheVirtualDrives)
{
    logicalDrive(1, true);
    logicalDrive(2, false);
    EXPECT_FALSE(isSSCD(context(), {}));
    // The first id decides: target 1 carries the flag and target 2 does not, so the same two ids
    // give opposite answers when their order is swapped.
    EXPECT_TRUE(isSSCD(context(), {1, 2}));
    EXPECT_FALSE(isSSCD(context(), {2, 1}));
    EXPECT_FALSE(isSSCD(context(), {7})); // cannot be read
    // Target 1 would answer true if it were read. Without a command table the answer here is
    // false, the opposite of the self-encrypting rule above.
    EXPECT_FALSE(isSSCD(missing(), {1}));
}

TEST_F(DriveListPredicates, SsdCacheOnControllersWithSsm)
{
    logicalDrive(1, true);
    logicalDrive(2, false);
    // All zero, so the SSM support field starts out as 0; the second half of the test sets it to 1
    // in this same buffer.
    Bytes ctrl(state().ctrlInfo.size(), 0);
    EXPECT_FALSE(isCSATorvane(context(), view(ctrl), {1, 2}));
    EXPECT_FALSE(isCSATorvane(context(), view(ctrl), {}));
    EXPECT_TRUE(isCSATorvane(context(), view(ctrl), {2, 7})); // a failed read
    // The list is empty, as in the check two lines up, yet the answer turns to true because the
    // command table is null.
    EXPECT_TRUE(isCSATorvane(missing(), view(ctrl), {}));
    record(ctrl).set(drovex::ctrlinfo::kHwPresentSsmSupport, 1);
    state().commands = 0;
    // The list that gave false with the field at 0 now gives true, and one read settles it: target
    // 1 carries the flag, so target 2 is not asked for.
    EXPECT_TRUE(isCSATorvane(context(), view(ctrl), {1, 2}));
    EXPECT_EQ(1, state().commands);
}

} // namespace
} // namespace drivetest
