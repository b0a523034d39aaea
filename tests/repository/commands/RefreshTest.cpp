// The refreshes the monitor runs: the hourly volatile refresh and the
// re-reads after a controller event, counted from the simulator's trace.
#include "CommandTableFixture.h"

#include "repository/commands/Entries.h"
#include "simulator/core/Simulator.h"

#include "controllerlib/RecordAccess.h"

#include <cstdlib>
#include <vector>

namespace repository::test {
namespace {

// Checks which commands the refreshes send by counting them in the simulator's trace. A test first
// brings the cache into a known state, clears the trace, runs one refresh or read, and then
// compares the counts. The order matters: whatever is sent before the trace is cleared doesn't
// count. Exact counts are used where a read must happen, upper limits where the cache may answer
// instead.
class Refresh : public CommandTableTest {
protected:
    void TearDown() override
    {
        // Reset here and not in the test, so that a failed ASSERT can't leave the mode on for
        // later tests. It comes before the base class tears down.
        table().setRepositoryCacheMode(0);
        CommandTableTest::TearDown();
    }

    // Entries of a controller's drive list (drives and enclosures).
    uint32_t listedIds(uint32_t index)
    {
        void* list = nullptr;
        EXPECT_EQ(table().getPhysicalDevicesList(index, &list, "0", "unknown"), 0);
        // The count sits behind the 4-byte size, so the first 8 bytes are enough. It is taken
        // before the list is freed.
        const uint32_t count = drovex::ConstRecord(list, 8).u32(4);
        table().freePhysicalDevicesList(list);
        return count;
    }

    static std::size_t scsiReads(drovexsim::Edition edition)
    {
        std::size_t n = 0;
        for (const drovexsim::TraceEntry& e : sent()) {
            n += e.form == drovexsim::Form::Scsi && e.edition == edition ? 1 : 0;
        }
        return n;
    }

    // Builds the 256-byte event record that the event refresh takes: code at offset 8, device id
    // at 32, previous and new state at 36 and 40. The rest stays 0.
    static std::vector<uint8_t> eventDetail(uint32_t code, uint16_t id = 0, uint32_t previous = 0,
                                            uint32_t next = 0)
    {
        std::vector<uint8_t> detail(256, 0);
        drovex::MutableRecord r(detail.data(), detail.size());
        r.setU32(8, code);
        r.setU16(32, id);
        r.setU32(36, previous);
        r.setU32(40, next);
        return detail;
    }
};

TEST_F(Refresh, TheVolatileRefreshReadsEachControllerOnceAndEveryDriveTemperatureOnce)
{
    const uint32_t passthroughIds = listedIds(kPassthrough);
    const uint32_t legacyIds = listedIds(kLegacy);
    // The first run settles the cache, so the second one, counted below, shows what a repeated
    // refresh costs.
    ASSERT_EQ(table().updateVolatileData(), 0);
    clearTrace();
    ASSERT_EQ(table().updateVolatileData(), 0);

    EXPECT_EQ(traceCount(0x01010000), 1u) << "information of the pass-through controller";
    EXPECT_EQ(traceCountLegacy(1, 0), 1u) << "information of the legacy controller";
    EXPECT_EQ(traceCount(0x01080101), 2u) << "each controller's clock";
    EXPECT_LE(traceCount(0x02010000), 2u) << "drive list: its size, then the list";
    EXPECT_LE(traceCountLegacy(1, 4), 2u);
    EXPECT_EQ(scsiReads(drovexsim::Edition::Main), passthroughIds);
    EXPECT_EQ(scsiReads(drovexsim::Edition::GX3), legacyIds);
    // Four commands per controller are accounted for above (information, clock, two for the list);
    // the limit of six leaves room for two more, besides one read per listed id.
    EXPECT_LE(sent().size(), 2u * 6 + passthroughIds + legacyIds) << "nothing else is read";
}

TEST_F(Refresh, DataThatChangesByItselfIsReadAgainAfterTheVolatileRefresh)
{
    const ControllerIds c = ids(kPassthrough);
    std::vector<uint8_t> b(4096, 0);
    ASSERT_EQ(table().getPdSMARTInfo(0, c.spareDrive, b.data(), "0", "unknown"), 0);
    ASSERT_EQ(table().getBBUCapacity(0, b.data(), "0", "unknown"), 0);
    ASSERT_EQ(table().getBBUTtyState(0, b.data(), "0", "unknown"), 0);
    ASSERT_EQ(table().getEnclosureStatus(0, c.enclosure, b.data(), "0", "unknown"), 0);
    ASSERT_EQ(table().updateVolatileData(), 0);
    // Cleared after the refresh, so the counts below belong to the reads that follow. Exactly 1
    // means the refresh dropped the record without reading it again itself; otherwise the cache
    // would answer and the count would be 0.
    clearTrace();
    ASSERT_EQ(table().getPdSMARTInfo(0, c.spareDrive, b.data(), "0", "unknown"), 0);
    ASSERT_EQ(table().getBBUCapacity(0, b.data(), "0", "unknown"), 0);
    ASSERT_EQ(table().getBBUTtyState(0, b.data(), "0", "unknown"), 0);
    ASSERT_EQ(table().getEnclosureStatus(0, c.enclosure, b.data(), "0", "unknown"), 0);
    EXPECT_EQ(traceCount(0x02020100), 1u);
    EXPECT_EQ(traceCount(0x05020000), 1u);
    EXPECT_EQ(traceCount(0x010A0100), 1u);
    // Enclosure status goes out in the legacy form even on the pass-through controller, so it is
    // looked up separately.
    const auto status = sentLegacy(8, 1);
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].length, 2048u);
}

TEST_F(Refresh, TheEventRefreshReadsWhatIsStaleOnly)
{
    const std::vector<uint8_t> detail = eventDetail(0);
    ASSERT_EQ(table().updateFrequentUsedData(0, detail.data(), "0", "unknown"), 0);
    clearTrace();
    ASSERT_EQ(table().updateFrequentUsedData(0, detail.data(), "0", "unknown"), 0);
    EXPECT_TRUE(sent().empty()) << "a clean cache answers every re-read";

    event("0 91 kind=10 dev=7");
    clearTrace();
    // The temporary record lives until the end of the full expression, so its pointer is valid for
    // the whole call.
    ASSERT_EQ(table().updateFrequentUsedData(0, eventDetail(91, 7).data(), "0", "unknown"), 0);
    EXPECT_EQ(traceCount(0x04060100), 1u) << "foreign scan (uncached)";
    EXPECT_LE(traceCount(0x02010000), 2u);
    EXPECT_EQ(traceCount(0x01010000), 1u);
    EXPECT_LE(sent().size(), 7u);
}

TEST_F(Refresh, ADriveStateEventScansForeignDrivesOnlyWhenTheDriveTurnsGoodOrBad)
{
    clearTrace();
    ASSERT_EQ(table().updateFrequentUsedData(0, eventDetail(114, 7, 1, 0).data(), "0", "unknown"), 0);
    EXPECT_EQ(traceCount(0x04060100), 1u);
    clearTrace();
    // The new state is 0 as before and only the previous one differs, 2 in place of 1, so the
    // change decides and not the state reached.
    ASSERT_EQ(table().updateFrequentUsedData(0, eventDetail(114, 7, 2, 0).data(), "0", "unknown"), 0);
    EXPECT_EQ(traceCount(0x04060100), 0u);
}

TEST_F(Refresh, TheCacheModeStopsTheEventRefresh)
{
    table().setRepositoryCacheMode(1);
    clearTrace();
    // Still returns 0: the status doesn't tell a caller that the refresh was skipped.
    ASSERT_EQ(table().updateFrequentUsedData(0, eventDetail(0).data(), "0", "unknown"), 0);
    EXPECT_TRUE(sent().empty());
}

} // namespace
} // namespace repository::test
