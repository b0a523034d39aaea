// Where a drive hangs: the connector location, the connector text of a port
// (PHYs or PCIe lanes, port width, wide ports and two paths), the path
// statuses, the enclosure lists of both forms and the enclosure member of a
// drive; records whose counts exceed their room are read only inside them.
#include "DriveFixture.h"
#include "DriveRecords.h"

#include "plugins/model/DriveEnclosure.h"
#include "plugins/model/DriveLocation.h"
#include "plugins/model/EnclosureEntries.h"

#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/SasTopology.h"

namespace drivetest {
namespace {

using namespace plugins::model;
namespace pdinfo = drovex::pdinfo;
namespace ctrlinfo = drovex::ctrlinfo;

std::vector<std::string> texts(const json::UnknownElement& element)
{
    std::vector<std::string> result;
    for (const json::UnknownElement& item : static_cast<const json::Array&>(element)) {
        result.push_back(static_cast<const json::String&>(item).Value());
    }
    return result;
}

std::string str(const json::Object& object, const std::string& name)
{
    return static_cast<const json::String&>(object[name]).Value();
}

class DriveLocation : public DriveFixture {
protected:
    void SetUp() override
    {
        DriveFixture::SetUp();
        setConnector(0, 2, "C0");
        setConnector(1, 3, "C1");
        setConnector(2, 2, "C2");
        m_drive = &addDrive(5);
    }

    const DriveContext& context()
    {
        static const DriveContext c{*driveCommandTable(), plugins::ids::Controller(0), "0", ""};
        return c;
    }
    drovex::ConstRecord drive() const { return drovex::ConstRecord(m_drive->data(), m_drive->size()); }
    drovex::ConstRecord controller() const
    {
        return drovex::ConstRecord(state().ctrlInfo.data(), state().ctrlInfo.size());
    }
    drovex::MutableRecord driveFields() { return record(*m_drive); }
    std::string port(std::uint8_t number, bool connectorFlag = false, std::uint8_t type = kNoEnclosureType)
    {
        return portConnectorText(context(), controller(), drive(), number, connectorFlag, type);
    }
    DriveAttachment location()
    {
        return driveAttachment(context(), drive(), state().connectors, controller());
    }

    Bytes* m_drive = nullptr;
};

TEST_F(DriveLocation, ConnectorLocation)
{
    struct Row {
        std::uint8_t index0;
        std::uint8_t index1;
        std::uint32_t connectorCount;
        std::uint8_t locationOfFirst;
        const char* expected; // nullptr: no member
    };
    const Row rows[] = {
        {0xFF, 0xFF, 0, 2, "INTERNAL"},
        {3, 0xFF, 2, 2, "UNKNOWN"},
        {0xFF, 1, 2, 2, "EXTERNAL"},
        {0, 1, 2, 7, nullptr},
        {0, 0xFF, 2, 1, "RESERVED"},
        {0, 0xFF, 2, 0, "UNKNOWN"},
        // A count beyond the record's eight connectors: index 9 is not read.
        {9, 0xFF, 1000, 2, "UNKNOWN"},
    };
    for (const Row& row : rows) {
        state().connectors.assign(drovex::sasconnectors::kSize, 0);
        setConnector(0, row.locationOfFirst, "C0");
        setConnector(1, 3, "C1");
        record(state().connectors).set(drovex::sasconnectors::kCount, row.connectorCount);
        driveFields().set(pdinfo::kConnectorIndex0, row.index0);
        driveFields().set(pdinfo::kConnectorIndex1, row.index1);
        const char* found = location().location;
        ASSERT_EQ(row.expected != nullptr, found != nullptr) << int(row.index0);
        if (row.expected != nullptr) {
            EXPECT_EQ(std::string(row.expected), found) << int(row.index0);
        }
    }
}

TEST_F(DriveLocation, PathStatusesAndCombinedTexts)
{
    const std::vector<std::pair<std::uint8_t, std::vector<std::string>>> rows = {
        {0, {"OK", "OK", "OK", "OK"}},
        {1, {"OK"}},
        {2, {"BROKEN", "OK"}},
        {5, {"OK", "BROKEN", "OK"}},
        {8, {"BROKEN", "BROKEN", "BROKEN", "OK"}},
        {0xF1, {"OK"}}};
    for (const auto& row : rows) {
        EXPECT_EQ(row.second, texts(connectionStatus(row.first))) << int(row.first);
    }
    EXPECT_EQ("A & B", combinePathTexts("A", "B"));
    EXPECT_EQ("B & P4", combinePathTexts("P4", "B"));
    EXPECT_EQ("B", combinePathTexts("", "B"));
}

TEST_F(DriveLocation, PortWidthAndConnectorNames)
{
    // One PHY of C0 carries port 3.
    setPhy(0, 0, 3);
    setPhy(1, 0, 4);
    EXPECT_EQ("C0 x1", port(3));
    EXPECT_EQ("C0", port(3, false, drovex::kEnclSc));
    EXPECT_EQ("C0", port(3, true));
    // Four PHYs on connectors 2 and 0 for one port: both names, sorted, and the width.
    state().phys.assign(drovex::phyconnections::kSize, 0);
    setPhy(0, 2, 6);
    setPhy(1, 2, 6);
    setPhy(2, 0, 6);
    setPhy(3, 0, 6);
    setPhy(4, 1, 6, false); // not valid: not counted
    EXPECT_EQ("C0& C2 x4", port(6));
    // A PHY whose connector lies outside the record names no connector.
    setPhy(5, 200, 9);
    EXPECT_EQ(" x1", port(9));
    // Unreadable PHY or connector records give no text.
    state().failures["getSASConnectors"] = 3;
    EXPECT_EQ("", port(6));
}

TEST_F(DriveLocation, WidePortOfADriveInAnEnclosure)
{
    driveFields().set(pdinfo::kEnclDeviceId, 20);
    for (std::size_t n = 0; n < 8; ++n) {
        setPhy(n, n < 4 ? 0 : 1, 2);
    }
    setConnector(0, 2, "P0-3");
    setConnector(1, 2, "P4-7");
    EXPECT_EQ("P0-3 & P4-7", port(2, true));
    // The digit 4 puts a text last.
    setConnector(0, 2, "X4");
    setConnector(1, 2, "Y");
    EXPECT_EQ("Y & X4", port(2, true));
}

TEST_F(DriveLocation, NvmeDrivesCountTheirLanes)
{
    driveFields().set(pdinfo::kInterface, 5);
    for (std::size_t n = 0; n < 4; ++n) {
        setLane(n, 1, 2);
    }
    setLane(4, 1, 3);
    EXPECT_EQ("C1 x4", port(2));
    state().failures["getLaneConnections"] = 3;
    EXPECT_EQ(" x0", port(2));
    EXPECT_EQ("", port(2, false, drovex::kEnclSc));
}

TEST_F(DriveLocation, CountsBeyondTheRecordsStayInside)
{
    for (std::size_t n = 0; n < 24; ++n) {
        setPhy(n, static_cast<std::uint8_t>(n % 3), 1);
        setLane(n, 2, 1);
    }
    record(state().phys).set(drovex::phyconnections::kCount, 0xFFFFFFFF);
    record(state().lanes).set(drovex::laneconnections::kCount, 0xFFFFFFFF);
    record(state().connectors).set(drovex::sasconnectors::kCount, 0xFFFFFFFF);
    EXPECT_EQ("C0& C1 x24", port(1));
    driveFields().set(pdinfo::kInterface, 5);
    EXPECT_EQ("C2 x24", port(1));
    // A PHY record of one entry still offers the five slot positions.
    driveFields().set(pdinfo::kInterface, 2);
    state().phys.assign(drovex::phyconnections::kSize, 0);
    setPhy(0, 1, 4);
    EXPECT_EQ("C1", port(4, true));
}

TEST_F(DriveLocation, TextsOfTheDrivesPlace)
{
    record(state().ctrlInfo).setFlag(ctrlinfo::kAdapterOperationsSupportMoreThan8Phys, true);
    setPhy(0, 0, 1);
    setPhy(1, 1, 0x21);
    // No enclosure: the whole port byte, even with more than 8 PHYs.
    driveFields().set(pdinfo::kConnectedPorts, 0x21);
    EXPECT_EQ("C1 x1", location().connector);

    // In an SES enclosure on a controller with neither PHY capability: no text.
    driveFields().set(pdinfo::kEnclDeviceId, 20);
    driveFields().set(pdinfo::kConnectorIndex0, 0);
    driveFields().set(pdinfo::kSasAddress0, 1);
    setPlainEnclosure(0, {20, drovex::kEnclSes, 8, 1, 0, 0, 1});
    record(state().ctrlInfo).setFlag(ctrlinfo::kAdapterOperationsSupportMoreThan8Phys, false);
    EXPECT_EQ("", location().connector);

    // Both capability bits, both paths: the second rule's texts.
    record(state().ctrlInfo).setFlag(ctrlinfo::kAdapterOperationsSupportMoreThan8Phys, true);
    record(state().ctrlInfo).setFlag(ctrlinfo::kAdapterOperations3SupportMoreThan16Phys, true);
    driveFields().set(pdinfo::kSasAddress1, 2);
    driveFields().set(pdinfo::kPathPort0, 0x21);
    driveFields().set(pdinfo::kPathPort1, 1);
    EXPECT_EQ("C1 & C0", location().connector);

    // An SGPIO backplane: the whole byte and the width.
    setPlainEnclosure(0, {20, drovex::kEnclSgpio, 4, 0, 0, 0, 1});
    EXPECT_EQ("C1 x1", location().connector);
}

TEST_F(DriveLocation, EnclosureListsStayInsideThemselves)
{
    // A plain list whose count exceeds its 32 entries.
    for (std::size_t n = 0; n < 32; ++n) {
        setPlainEnclosure(n, {static_cast<std::uint16_t>(100 + n), 2, 8, 1, 0, 0, 0});
    }
    record(state().enclosureList).set(drovex::encllist::kCount, 5000);
    EXPECT_EQ(32u, plainEnclosureEntries(state().enclosureList).size());

    // Extended entries: a short entry reads zeros past its length; a length
    // of 0 or one that leads past the list ends the walk.
    setExtendedEnclosures({{7, 2, 8, 1, 0, 0, 3}, {8, 3, 4, 2, 0, 0, 1}}, 32);
    Bytes& list = state().enclosureListExt;
    std::vector<EnclosureEntry> entries = extendedEnclosureEntries(list.data(), list.size());
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(8, entries[1].deviceId);
    EXPECT_EQ(drovex::kEnclSgpio, entries[1].type);
    EXPECT_EQ(1, entries[1].driveCount);

    record(list).set(drovex::encllistext::kCount, 1000);
    EXPECT_EQ(2u, extendedEnclosureEntries(list.data(), list.size()).size());
    record(list).set(8 + 32, 4, 0); // second length 0
    EXPECT_EQ(1u, extendedEnclosureEntries(list.data(), list.size()).size());
    record(list).set(8, 4, 0xFFFFFFF0); // first length past the list
    EXPECT_TRUE(extendedEnclosureEntries(list.data(), list.size()).empty());
    record(list).set(8, 4, 12); // a 12-byte entry: its type and drive count lie past it
    entries = extendedEnclosureEntries(list.data(), 8 + 12);
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(7, entries[0].deviceId);
    EXPECT_EQ(0, entries[0].type);
    EXPECT_EQ(0, entries[0].driveCount);
}

class EnclosureMember : public DriveLocation {
protected:
    void SetUp() override
    {
        DriveLocation::SetUp();
        addEnclosureDevice(20, "SES-12G", 4);
        addEnclosureDevice(252, "VIRTUAL", 0);
        driveFields().set(pdinfo::kConnectorIndex0, 1);
        driveFields().set(pdinfo::kSlotNumber, 3);
        // In enclosure 20 on port 2, which a PHY of connector C1 carries.
        driveFields().set(pdinfo::kEnclDeviceId, 20);
        driveFields().set(pdinfo::kSasAddress0, 1);
        driveFields().set(pdinfo::kConnectedPorts, 2);
        record(state().ctrlInfo).setFlag(ctrlinfo::kAdapterOperationsSupportMoreThan8Phys, true);
        setPhy(0, 1, 2);
        setPlainEnclosure(0, {20, drovex::kEnclSes, 12, 6, 1, 9, 2});
        setPlainEnclosure(1, {252, drovex::kEnclUnknown, 8, 0, 0, 0, 0});
        setExtendedEnclosures({{20, drovex::kEnclSc, 16, 5, 1, 0, 2}});
    }
    // The member of the fixture's drive in enclosure `id`.
    json::Object member(std::uint16_t id, bool found = true)
    {
        const EnclosurePart part = readEnclosurePart(context(), plugins::ids::Enclosure(id));
        EXPECT_EQ(found, part.found) << id;
        json::Object member;
        json::ObjectBuilder builder(member);
        addDriveEnclosure(builder, context(), part, drive(), state().connectors, controller());
        return member;
    }
};

TEST_F(EnclosureMember, PlainAndExtendedPaths)
{
    const std::vector<std::string> shared = {"deviceId",     "connectors", "connectionStatus", "position",
                                             "location",     "vendor",     "product",          "revision",
                                             "serialNumber", "type"};
    json::Object plain = member(20);
    EXPECT_EQ(shared, Answer::names(plain));
    EXPECT_EQ("SES", str(plain, "type"));
    EXPECT_EQ("EXTERNAL", str(plain, "location"));
    EXPECT_EQ((std::vector<std::string>{"C1"}), texts(plain["connectors"]));
    EXPECT_EQ(6u, static_cast<const json::UInt64&>(plain["position"]).Value());

    // The virtual enclosure stays on the plain path and is internal.
    record(state().ctrlInfo).setFlag(ctrlinfo::kAdapterOperations2SupportExtEnclDrvCount, true);
    EXPECT_EQ("INTERNAL", str(member(252), "location"));

    // The extended path: an SC enclosure with the drive's box.
    json::Object extended = member(20);
    std::vector<std::string> withBox = shared;
    withBox.push_back("box");
    EXPECT_EQ(withBox, Answer::names(extended));
    EXPECT_EQ("SC", str(extended, "type"));
    EXPECT_EQ("EXTERNAL", str(extended, "location"));
    EXPECT_EQ(4u,
              static_cast<const json::UInt64&>(extended["position"]).Value()); // the enclosure's own record
    // The box: the drive's display id and its slot.
    EXPECT_EQ("0", str(extended["box"], "displayId"));
    EXPECT_EQ(3u, static_cast<const json::UInt64&>(extended["box"]["slotCount"]).Value());
    EXPECT_EQ(state().blocksHandedOut, state().blocksFreed);

    // Another generation: the drive's connectors, but no location.
    state().generation = "GX3";
    json::Object other = member(20);
    EXPECT_EQ(withBox, Answer::names(other));
    EXPECT_EQ((std::vector<std::string>{"C1"}), texts(other["connectors"]));
    EXPECT_TRUE(other["location"].Is<json::Null>());
    // There an SGPIO backplane shows neither.
    setExtendedEnclosures({{20, drovex::kEnclSgpio, 16, 5, 1, 0, 2}});
    json::Object backplane = member(20);
    EXPECT_EQ(shared, Answer::names(backplane));
    EXPECT_TRUE(backplane["connectors"][0].Is<json::Null>());
    EXPECT_TRUE(backplane["connectionStatus"].Is<json::Null>());
    EXPECT_TRUE(backplane["location"].Is<json::Null>());
    EXPECT_EQ("SGPIO", str(backplane, "type"));
}

TEST_F(EnclosureMember, FailuresLeaveTheMemberEmpty)
{
    EXPECT_TRUE(member(99, false).Empty()); // in no list
    state().failures["getEnclosureList"] = 3;
    EXPECT_TRUE(member(20, false).Empty());
    state().failures.clear();
    state().failures["getControllerInfo"] = 3;
    EXPECT_TRUE(member(20, false).Empty());
    state().failures.clear();
    // The extended path: the connectors of a BK controller, or its generation, cannot be read.
    record(state().ctrlInfo).setFlag(ctrlinfo::kAdapterOperations2SupportExtEnclDrvCount, true);
    for (const char* failing : {"getSASConnectors", "getControllerGenName"}) {
        state().failures = {{failing, 3}};
        EXPECT_TRUE(member(20, false).Empty()) << failing;
    }
    state().failures.clear();
    EXPECT_FALSE(member(20).Empty());
}

} // namespace
} // namespace drivetest
