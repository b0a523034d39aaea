// The SAS wiring and PCIe lanes of a controller: the PHY, connector, mux and
// lane records built from the hardware, and the two speed commands changing
// what a later read shows.
#include "SimFixture.h"

#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/SasTopology.h"

namespace simtest {
namespace {

using namespace drovex;

class SasTopologyTest : public SimFixture {
protected:
    Answer phys() { return readDcmd(kMain, kBkId, 0x07010000, phyconnections::kSize); }
    Answer lanes() { return readDcmd(kMain, kBkId, 0x0C010000, laneconnections::kSize); }

    static std::uint64_t phyField(const Answer& a, std::size_t n, BitField f)
    {
        ConstRecord r(a.bytes.data(), a.bytes.size());
        return r.get(BitField{phyconnections::kEntries + n * phyconnections::kEntrySize + f.offset, f.width,
                              f.first, f.count});
    }
    static std::uint64_t laneField(const Answer& a, std::size_t i, BitField f)
    {
        ConstRecord r(a.bytes.data(), a.bytes.size());
        return r.get(BitField{laneconnections::kEntries + i * laneconnections::kEntrySize + f.offset, f.width,
                              f.first, f.count});
    }
    static std::uint64_t laneNumber(const Answer& a, std::size_t i)
    {
        return a.at(laneconnections::kEntries + i * laneconnections::kEntrySize, 2);
    }
    int setLane(std::uint8_t lane, std::uint8_t code)
    {
        RawCommand command = RawCommand::dcmd(kBkId, 0x0C040000, 0, nullptr, 0, {lane, code});
        return run(kMain, command);
    }

    void loadLanes()
    {
        sim().loadHardwareText(R"({"tickMs": 0, "controllers": [{"family": "BK",
            "enclosures": [{"deviceId": 252, "connector": 1}],
            "settings": {"pcieLaneSpeeds": [7, 7, 15, 3, 1]}}]})");
    }
};

TEST_F(SasTopologyTest, PhysAreAttachedWhereAnEnclosureHangsOnTheirConnector)
{
    // Default hardware: enclosures on connectors 0 and 1, so all 8 PHYs are attached.
    const Answer a = phys();
    ASSERT_EQ(0, a.status);
    EXPECT_EQ(8u, a.at(0, 4));
    for (std::size_t n = 0; n < 8; ++n) {
        const std::size_t e = phyconnections::kEntries + n * phyconnections::kEntrySize;
        EXPECT_NE(0u, a.at(e, 8)) << n;
        EXPECT_EQ(n / 4, a.at(e + phyconnections::kConnectorIndex.offset, 1)) << n;
        EXPECT_EQ(n / 4, phyField(a, n, phyconnections::kSasPortNumber)) << n;
        EXPECT_EQ(1u, phyField(a, n, phyconnections::kSasPortNumberValid)) << n;
        EXPECT_EQ(0u, phyField(a, n, phyconnections::kMaxLinkSpeed)) << n;
    }
    loadLanes(); // one enclosure, on connector 1
    const Answer one = phys();
    EXPECT_EQ(0u, one.at(phyconnections::kEntries, 8));
    EXPECT_EQ(0u, phyField(one, 0, phyconnections::kSasPortNumberValid));
    EXPECT_NE(0u, one.at(phyconnections::kEntries + 4 * phyconnections::kEntrySize, 8));
}

TEST_F(SasTopologyTest, ConnectorsAndMuxModes)
{
    const Answer c = readDcmd(kMain, kBkId, 0x07030000, sasconnectors::kSize);
    ASSERT_EQ(0, c.status);
    ASSERT_EQ(2u, c.at(0, 4));
    const ConstRecord r(c.bytes.data(), c.bytes.size());
    const struct {
        const char* name;
        std::uint8_t location;
        std::uint8_t mux;
    } expected[] = {{"Port 0 - 3", 2, 0}, {"Port 4 - 7", 3, 1}};
    for (std::size_t n = 0; n < 2; ++n) {
        const std::size_t e = sasconnectors::kEntries + n * sasconnectors::kEntrySize;
        EXPECT_EQ(expected[n].name, r.text(e + sasconnectors::kName.offset, sasconnectors::kName.width));
        EXPECT_EQ(expected[n].location, r.u8(e + sasconnectors::kLocation.offset));
        EXPECT_EQ(expected[n].mux, r.u8(e + sasconnectors::kSasMuxIndex.offset));
    }
    const Answer m = readDcmd(kMain, kBkId, 0x07020100, muxlist::kSize);
    ASSERT_EQ(0, m.status);
    EXPECT_EQ(2u, m.at(0, 1));
    EXPECT_EQ(muxlist::kModeInternal, m.at(1, 1));
    EXPECT_EQ(muxlist::kModeAuto, m.at(2, 1));
}

TEST_F(SasTopologyTest, PhyLinkSpeedShowsInTheNextRead)
{
    RawCommand set = RawCommand::dcmd(kBkId, 0x07050000, 0, nullptr, 0, {3, kLinkSpeed6G});
    ASSERT_EQ(0, run(kMain, set));
    const Answer a = phys();
    EXPECT_EQ(kLinkSpeed6G, phyField(a, 3, phyconnections::kMaxLinkSpeed));
    EXPECT_EQ(0u, phyField(a, 2, phyconnections::kMaxLinkSpeed));
    RawCommand beyond = RawCommand::dcmd(kBkId, 0x07050000, 0, nullptr, 0, {8, kLinkSpeed6G});
    EXPECT_EQ(3, run(kMain, beyond));
}

TEST_F(SasTopologyTest, LanesAreNumberedFromFourAndTheirSpeedIsSetByNumber)
{
    EXPECT_EQ(0u, lanes().at(0, 4)); // the default controller has no lanes
    loadLanes();
    const Answer before = lanes();
    ASSERT_EQ(0, before.status);
    ASSERT_EQ(5u, before.at(0, 4));
    const std::uint8_t masks[] = {7, 7, 15, 3, 1};
    const std::uint8_t highest[] = {4, 4, 8, 2, 1};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(4 + i, laneNumber(before, i)) << i;
        EXPECT_EQ(i / 4,
                  before.at(laneconnections::kEntries + i * 16 + laneconnections::kConnectorIndex.offset, 1));
        EXPECT_EQ(masks[i], laneField(before, i, laneconnections::kSupportedLaneSpeed)) << i;
        EXPECT_EQ(i / 4, laneField(before, i, laneconnections::kPcieLinkNumber)) << i;
        EXPECT_EQ(1u, laneField(before, i, laneconnections::kLinkNumberValid)) << i;
        EXPECT_EQ(highest[i], laneField(before, i, laneconnections::kMaxLaneSpeed)) << i;
    }
    EXPECT_EQ(116, setLane(6, kLaneSpeed5GT));
    const Answer after = lanes();
    EXPECT_EQ(kLaneSpeed5GT, laneField(after, 2, laneconnections::kMaxLaneSpeed));
    EXPECT_EQ(4u, laneField(after, 1, laneconnections::kMaxLaneSpeed));
    // Past the 24-entry lane table only reported lanes are taken; unknown codes never.
    for (std::uint8_t lane : {24, 27, 200}) {
        EXPECT_EQ(3, setLane(lane, kLaneSpeed2_5GT)) << int(lane);
    }
    EXPECT_EQ(3, setLane(4, 3));
    sim().loadHardwareText(R"({"tickMs": 0, "controllers": [{"family": "BK",
        "settings": {"pcieLaneSpeeds": [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]}}]})");
    const Answer full = lanes();
    EXPECT_EQ(24u, full.at(0, 4));
    EXPECT_EQ(27u, laneNumber(full, 23));
    EXPECT_EQ(116, setLane(27, kLaneSpeed2_5GT));
    EXPECT_EQ(3, setLane(28, kLaneSpeed2_5GT));
}

} // namespace
} // namespace simtest
