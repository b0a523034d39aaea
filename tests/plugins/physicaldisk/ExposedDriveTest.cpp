// The helpers of an exposed drive's single-drive logical drive on hand-built
// configurations: both array-record forms, several logical drives on one
// array, drive ids above 255, and failed reads.
#include "DriveFixture.h"
#include "DriveRecords.h"

#include "plugins/physicaldisk/ExposedDrive.h"

#include "controllerlib/records/OperatingSystemDisks.h"

namespace drivetest {
namespace {

using namespace plugins::physicaldisk;

class ExposedDriveHelpers : public DriveFixture {
protected:
    const _COMMAND_HELPER_INFO& table() const { return *driveCommandTable(); }
    int id(std::uint32_t device) const { return getEPDLDId(table(), 0, "0", "s", device); }
    int remove(std::uint32_t device) const { return deleteEPDLD(table(), 0, "0", "s", device); }
    std::pair<bool, bool> partitions(std::uint32_t device) const
    {
        bool marked = false;
        bool hasTable = false;
        checkEPDLDPartitions(table(), 0, device, "0", "s", marked, hasTable);
        return {marked, hasTable};
    }
    void TearDown() override
    {
        EXPECT_EQ(state().blocksHandedOut, state().blocksFreed);
        DriveFixture::TearDown();
    }

    // Distribution entries (device id, target id).
    static void distribution(const std::vector<std::pair<std::uint16_t, std::uint8_t>>& entries)
    {
        drovex::MutableRecord r = record(state().distribution);
        r.set(drovex::distribution::kCount, entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::size_t e = drovex::distribution::kEntries + i * drovex::distribution::kEntrySize;
            r.set(e, 2, entries[i].first);
            r.set(e + drovex::distribution::kTargetId.offset, 1, entries[i].second);
        }
    }
    // The partition record the read of `target` answers.
    static void partitionRecord(std::uint8_t target, std::uint32_t kind,
                                const std::vector<std::uint8_t>& markers)
    {
        Bytes& p = state().partitions[target];
        p.assign(drovex::partitions::kSize, 0);
        record(p).set(drovex::partitions::kKind, kind);
        record(p).set(drovex::partitions::kCount, markers.size());
        for (std::size_t i = 0; i < markers.size(); ++i) {
            record(p).set(drovex::partitions::kEntries + i * drovex::partitions::kEntrySize, 1, markers[i]);
        }
    }
};

TEST_F(ExposedDriveHelpers, FindsTheFirstLogicalDriveOnTheDrivesArrayInBothForms)
{
    for (bool extended : {false, true}) {
        state().configuration = configuration({{1, 100, {4, 5}}, {2, 100, {300}}, {3, 100, {6}}},
                                              {{7, 3}, {9, 2}, {8, 1}, {255, 3}}, extended);
        EXPECT_EQ(8, id(5)) << extended;
        EXPECT_EQ(9, id(300)) << extended; // a 16-bit id
        EXPECT_EQ(7, id(6)) << extended;   // the first of two on its array
        EXPECT_EQ(kNoExposedLogicalDrive, id(44)) << extended;
        EXPECT_EQ(kNoExposedLogicalDrive, id(300 & 0xFF)) << extended; // 44: no match on the low byte
    }
    // Target 255 is a logical drive, not "none".
    state().configuration = configuration({{1, 100, {4}}}, {{255, 1}});
    EXPECT_EQ(255, id(4));
    // An array without a logical drive holds nothing.
    state().configuration = configuration({{1, 100, {4}}}, {{3, 2}});
    EXPECT_EQ(kNoExposedLogicalDrive, id(4));
    state().failures["getConfigurationData"] = 4;
    EXPECT_EQ(kNoExposedLogicalDrive, id(4));
}

TEST_F(ExposedDriveHelpers, DeletesEveryLogicalDriveOnTheArray)
{
    state().configuration = configuration({{1, 100, {4}}, {2, 100, {5}}}, {{3, 2}, {7, 1}, {8, 1}});
    EXPECT_EQ(0, remove(4));
    EXPECT_EQ((std::vector<std::string>{"deleteLogicalDrive 7 1", "deleteLogicalDrive 8 1"}), state().sent);

    state().sent.clear();
    EXPECT_EQ(kNoExposedLogicalDrive, remove(9));
    EXPECT_TRUE(state().sent.empty());

    state().failures["deleteLogicalDrive 7"] = 3;
    EXPECT_EQ(3, remove(4));
    EXPECT_EQ((std::vector<std::string>{"deleteLogicalDrive 7 1"}), state().sent);

    state().sent.clear();
    state().failures.clear();
    state().failures["getConfigurationData"] = 4;
    EXPECT_EQ(4, remove(4));
    EXPECT_TRUE(state().sent.empty());
}

TEST_F(ExposedDriveHelpers, PartitionFlags)
{
    struct Case {
        std::uint32_t kind;
        std::vector<std::uint8_t> markers;
        bool marked, hasTable;
    };
    const std::vector<Case> cases = {
        {2, {0, 0}, false, false}, {0, {0, 0}, false, true}, {1, {}, false, true},
        {2, {0, 1}, true, false},  {0, {1}, true, true},
    };
    distribution({{4, 20}});
    for (const Case& c : cases) {
        partitionRecord(20, c.kind, c.markers);
        EXPECT_EQ(std::make_pair(c.marked, c.hasTable), partitions(4)) << c.kind;
    }
}

TEST_F(ExposedDriveHelpers, PartitionsOfEveryLogicalDriveOfTheDriveOnly)
{
    // Another drive's entry is skipped; a table on the first and a mark on the second both count.
    distribution({{5, 30}, {4, 20}, {4, 21}});
    partitionRecord(30, 0, {1});
    partitionRecord(20, 0, {0});
    partitionRecord(21, 2, {0, 1});
    EXPECT_EQ(std::make_pair(true, true), partitions(4));
    EXPECT_EQ((std::vector<std::string>{"getPDDistributionForPD 4", "getPartitionInfo 4 20",
                                        "getPartitionInfo 4 21"}),
              state().sent);
}

TEST_F(ExposedDriveHelpers, ADriveThatCannotBeExaminedHoldsData)
{
    // A drive id above 255: no read can name it, and an entry for its low byte is not its own.
    distribution({{300 & 0xFF, 20}});
    partitionRecord(20, 2, {});
    EXPECT_EQ(std::make_pair(false, true), partitions(300));
    EXPECT_TRUE(state().sent.empty());
    // A failed distribution read.
    state().failures["getPDDistributionForPD"] = 4;
    EXPECT_EQ(std::make_pair(false, true), partitions(4));
    // A failed partition read.
    state().failures.clear();
    distribution({{4, 20}});
    state().failures["getPartitionInfo"] = 4;
    EXPECT_EQ(std::make_pair(false, true), partitions(4));
}

} // namespace
} // namespace drivetest
