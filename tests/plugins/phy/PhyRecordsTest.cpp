// The PHY, connector, mux and lane records read into values: the fields at
// their offsets, and counts above a record's room read no further than the
// record (the buffers are exactly the record's size, so a read past them is
// caught by the address sanitizer).
#include "PhyCommandTable.h"

#include "plugins/model/PhyRecords.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/SasTopology.h"

#include <gtest/gtest.h>

namespace {

using namespace plugins::model;
using phytest::Bytes;

void setCount(Bytes& record, std::size_t width, std::uint64_t count)
{
    drovex::MutableRecord(record.data(), record.size()).set(0, width, count);
}

TEST(PhyRecords, PhyFieldsAndTheCountBoundedByTheRecord)
{
    Bytes phys(drovex::phyconnections::kSize, 0);
    phytest::setPhy(phys, 0, true, 1, false, 5, false, 8);
    phytest::setPhy(phys, 1, false, 0, true, 63, true, 4);
    phytest::setPhy(phys, 23, true, 7, true, 2, true, 2);
    setCount(phys, 4, 2);
    std::vector<PhyEntry> entries = phyEntries(phys);
    ASSERT_EQ(2u, entries.size());
    EXPECT_TRUE(entries[0].attached);
    EXPECT_EQ(1, entries[0].connectorIndex);
    EXPECT_FALSE(entries[0].disabled);
    EXPECT_EQ(5, entries[0].sasPortNumber);
    EXPECT_FALSE(entries[0].sasPortNumberValid);
    EXPECT_EQ(8, entries[0].maxLinkSpeed);
    EXPECT_FALSE(entries[1].attached);
    EXPECT_TRUE(entries[1].disabled);
    EXPECT_EQ(63, entries[1].sasPortNumber);
    EXPECT_TRUE(entries[1].sasPortNumberValid);
    EXPECT_EQ(4, entries[1].maxLinkSpeed);

    for (std::uint64_t stated : {24ull, 25ull, 1000ull, 0xFFFFFFFFull}) {
        setCount(phys, 4, stated);
        entries = phyEntries(phys);
        ASSERT_EQ(24u, entries.size()) << stated;
        EXPECT_EQ(7, entries[23].connectorIndex);
        EXPECT_EQ(2, entries[23].maxLinkSpeed);
        EXPECT_EQ(stated, phyCount(phys));
    }
}

TEST(PhyRecords, ConnectorsNamesAndMuxModes)
{
    Bytes connectors(drovex::sasconnectors::kSize, 0);
    phytest::setConnector(connectors, 0, 2, 1, "Port 0 - 3");
    phytest::setConnector(connectors, 7, 3, 9, "ABCDEFGHIJKL"); // 12 characters, no zero byte
    setCount(connectors, 4, 100);
    const std::vector<ConnectorEntry> entries = connectorEntries(connectors);
    ASSERT_EQ(8u, entries.size());
    EXPECT_EQ("Port 0 - 3", entries[0].name);
    EXPECT_EQ(2, entries[0].location);
    EXPECT_EQ(1, entries[0].sasMuxIndex);
    EXPECT_EQ("ABCDEFGHIJKL", entries[7].name);
    EXPECT_EQ(9, entries[7].sasMuxIndex);

    Bytes mux(drovex::muxlist::kSize, 0);
    mux = {2, 1, 3, 2, 9};
    EXPECT_EQ(1, muxModeOf(mux, 0));
    EXPECT_EQ(3, muxModeOf(mux, 1));
    EXPECT_EQ(9, muxModeOf(mux, 3));
    // A mux index past the list's four modes, or no mux at all: none.
    for (std::uint8_t index : {4, 5, 255}) {
        EXPECT_EQ(drovex::muxlist::kModeNone, muxModeOf(mux, index)) << int(index);
    }
    mux[0] = 0;
    EXPECT_EQ(drovex::muxlist::kModeNone, muxModeOf(mux, 1));
}

TEST(PhyRecords, LanesKeepTheirNumbersAndTheCountIsBounded)
{
    Bytes lanes(drovex::laneconnections::kSize, 0);
    phytest::setLane(lanes, 0, 4, 0x07, false, 1, 4);
    phytest::setLane(lanes, 1, 300, 0x0F, true, 63, 8);
    phytest::setLane(lanes, 23, 27, 0x01, false, 5, 1);
    setCount(lanes, 4, 2);
    std::vector<LaneEntry> entries = laneEntries(lanes);
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(4, entries[0].laneNumber);
    EXPECT_EQ(7, entries[0].supportedLaneSpeed);
    EXPECT_FALSE(entries[0].disabled);
    EXPECT_EQ(1, entries[0].pcieLinkNumber);
    EXPECT_TRUE(entries[0].linkNumberValid);
    EXPECT_EQ(4, entries[0].maxLaneSpeed);
    EXPECT_EQ(300, entries[1].laneNumber); // above one byte
    EXPECT_TRUE(entries[1].disabled);
    EXPECT_EQ(63, entries[1].pcieLinkNumber);
    EXPECT_EQ(8, entries[1].maxLaneSpeed);

    setCount(lanes, 4, 40);
    entries = laneEntries(lanes);
    ASSERT_EQ(24u, entries.size());
    EXPECT_EQ(27, entries[23].laneNumber); // the last lane ends at the record's last byte
    EXPECT_EQ(5, entries[23].pcieLinkNumber);
    EXPECT_EQ(40u, laneCount(lanes));
}

} // namespace
