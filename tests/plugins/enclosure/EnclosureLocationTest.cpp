// Location, connector names, the phy walk and the path states of an
// enclosure from hand-built records.
#include "plugins/enclosure/EnclosureLocation.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/SasTopology.h"

#include <gtest/gtest.h>

namespace {

using plugins::enclosure::Bytes;
namespace pd = drovex::pdinfo;
namespace sc = drovex::sasconnectors;
namespace pc = drovex::phyconnections;

// Describes one connector for the record builders, which turn short lists into the zeroed binary
// records that the location functions read. The tests build a connector list, a device record and,
// for the phy walk, a phy list, then compare the text made from them. Counts are passed apart from
// the entries, so a record can claim more or fewer than it holds. The phy walk also takes its
// connector list and partner lookup through an input structure, which lets a test leave either
// out.
struct Connector {
    std::uint8_t location;
    std::string name;
};

// Entries past the capacity are dropped and names are cut to the field width. A name that fills
// the field has no terminating zero, so readers must stop at the width.
Bytes connectors(std::uint32_t count, const std::vector<Connector>& entries)
{
    Bytes record(sc::kSize);
    drovex::MutableRecord r(record.data(), record.size());
    r.set(sc::kCount, count);
    for (std::size_t i = 0; i < entries.size() && i < sc::kCapacity; ++i) {
        const std::size_t base = sc::kEntries + i * sc::kEntrySize;
        r.setU8(base + sc::kLocation.offset, entries[i].location);
        r.setBytes(base + sc::kFullName.offset, entries[i].name.data(),
                   std::min<std::size_t>(entries[i].name.size(), sc::kFullName.width));
    }
    return record;
}

// Both enclosure ids are set to 0xFFFF, meaning none; left at zero they would name device 0. Tests
// that need an enclosure or a partner overwrite them.
Bytes device(std::uint8_t connector0, std::uint8_t connector1)
{
    Bytes info(pd::kSize);
    drovex::MutableRecord r(info.data(), info.size());
    r.set(pd::kConnectorIndex0, connector0);
    r.set(pd::kConnectorIndex1, connector1);
    r.set(pd::kEnclDeviceId, 0xFFFF);
    r.set(pd::kEnclPartnerDeviceId, 0xFFFF);
    return info;
}

TEST(EnclosureLocationText, ConnectorOfTheFirstPath)
{
    const Bytes list = connectors(3, {{2, "A"}, {3, "B"}, {7, "C"}, {1, "D"}});
    struct Case {
        std::uint8_t c0, c1;
        bool written;
        const char* text;
    };
    // Connector 0 decides unless it is 0xFF, when connector 1 takes over: {0xFF, 1} reads location
    // 3, EXTERNAL. With both 0xFF the answer is INTERNAL. Index 3 has an entry but lies past the
    // count of 3, so it is UNKNOWN, and location 7 at index 2 writes no text.
    const Case cases[] = {
        {0, 1, true, "INTERNAL"},       {1, 0, true, "EXTERNAL"}, {0xFF, 1, true, "EXTERNAL"},
        {0xFF, 0xFF, true, "INTERNAL"}, {3, 0, true, "UNKNOWN"},  {2, 0, false, ""},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(plugins::enclosure::enclosureLocationText(device(c.c0, c.c1), list, text), c.written)
            << int(c.c0);
        if (c.written) {
            EXPECT_EQ(text, c.text) << int(c.c0);
        }
    }
    // a count above the 8 entries held: index 9 is no connector of the record
    std::string text;
    EXPECT_TRUE(plugins::enclosure::enclosureLocationText(device(9, 0), connectors(200, {{2, "A"}}), text));
    EXPECT_EQ(text, "UNKNOWN");
}

TEST(EnclosureConnectorNames, PhyAndPartnerLookups)
{
    const Bytes list = connectors(2, {{2, "Port 0-3"}, {2, "SIXTEEN-CHARS-XY"}, {2, "beyond"}});
    EXPECT_EQ(plugins::enclosure::connectorName(list, 0), "Port 0-3");
    EXPECT_EQ(plugins::enclosure::connectorName(list, 1), "SIXTEEN-CHARS-XY");
    EXPECT_EQ(plugins::enclosure::connectorName(list, 2), "beyond"); // below 8, beyond the count
    EXPECT_EQ(plugins::enclosure::connectorName(list, 8), "Unknown");
    EXPECT_EQ(plugins::enclosure::partnerConnectorName(list, 1), "SIXTEEN-CHARS-XY");
    // The partner lookup honours the count, so index 2 of a list counting 2 is unknown here,
    // although connectorName above still reads it.
    EXPECT_EQ(plugins::enclosure::partnerConnectorName(list, 2), "Unknown");
    EXPECT_EQ(plugins::enclosure::partnerConnectorName(list, 0xFFFF), "Internal");
    // a firmware count above 8 is bounded by the entries held
    const Bytes many = connectors(1000, {{2, "A"}});
    // Index 7 is within the entries held but has a blank name, so the result is empty rather than
    // "Unknown".
    EXPECT_EQ(plugins::enclosure::partnerConnectorName(many, 7), "");
    EXPECT_EQ(plugins::enclosure::partnerConnectorName(many, 8), "Unknown");
    EXPECT_EQ(plugins::enclosure::partnerConnectorName(many, 300), "Unknown");
}

TEST(EnclosureConnectionStatus, PathStateBits)
{
    // Bits are read from the lowest up and the list ends at the highest one set: 5 is 0101, giving
    // OK, BROKEN, OK. With none of the four low bits set, all four paths are OK.
    const std::pair<std::uint8_t, std::vector<std::string>> cases[] = {
        {0, {"OK", "OK", "OK", "OK"}},
        {1, {"OK"}},
        {2, {"BROKEN", "OK"}},
        {5, {"OK", "BROKEN", "OK"}},
        {8, {"BROKEN", "BROKEN", "BROKEN", "OK"}},
        {0xF0, {"OK", "OK", "OK", "OK"}}, // high bits are not read
    };
    for (const auto& c : cases) {
        Bytes info = device(0, 0);
        info[pd::kPathStatus.offset] = c.first;
        EXPECT_EQ(plugins::enclosure::connectionStatus(info), c.second) << int(c.first);
    }
}

// Each pair is a port number and a connector index. Port 0x3F stands for a phy without a valid
// port. The loop does not check the capacity, so callers pass at most kCapacity pairs.
Bytes phys(const std::vector<std::pair<std::uint8_t, std::uint8_t>>& portAndConnector, std::uint32_t count)
{
    Bytes record(pc::kSize);
    drovex::MutableRecord r(record.data(), record.size());
    r.set(pc::kCount, count);
    for (std::size_t i = 0; i < portAndConnector.size(); ++i) {
        const std::size_t base = pc::kEntries + i * pc::kEntrySize;
        r.setU8(base + pc::kConnectorIndex.offset, portAndConnector[i].second);
        // The field offsets are relative to one entry, so copies are moved to this entry's base
        // and the shared constants stay as they are.
        drovex::BitField port = pc::kSasPortNumber;
        drovex::BitField valid = pc::kSasPortNumberValid;
        port.offset += base;
        valid.offset += base;
        r.set(port, portAndConnector[i].first);
        r.set(valid, portAndConnector[i].first != 0x3F);
    }
    return record;
}

TEST(EnclosurePhyWalk, NamesAndCounts)
{
    const Bytes list = connectors(3, {{2, "C0"}, {2, "C1"}, {3, "C2"}});
    plugins::enclosure::PhyWalkInput input;
    input.sasConnectors = &list;
    const plugins::enclosure::PhyCapabilities none;
    Bytes single = device(0, 0xFF);
    Bytes inEnclosure = device(0, 0xFF);
    drovex::MutableRecord(inEnclosure.data(), inEnclosure.size()).set(pd::kEnclDeviceId, 5);

    using P = std::vector<std::pair<std::uint8_t, std::uint8_t>>;
    // four phys of port 1 on connector 1, one invalid phy and another port
    const Bytes four = phys({{1, 1}, {1, 1}, {0x3F, 2}, {1, 1}, {2, 2}, {1, 1}}, 6);
    // The last argument is the enclosure type: 2 appends the phy count, 4 gives the name alone.
    // Four valid phys carry port 1, hence "x4"; a port that no phy has gives an empty name and a
    // count of zero.
    EXPECT_EQ(plugins::enclosure::phyCountAndName(1, four, input, none, single, 2), "C1 x4");
    EXPECT_EQ(plugins::enclosure::phyCountAndName(1, four, input, none, single, 4), "C1");
    EXPECT_EQ(plugins::enclosure::phyCountAndName(7, four, input, none, single, 2), " x0");
    EXPECT_EQ(plugins::enclosure::phyCountAndName(7, four, input, none, single, 4), "");

    // an eight-phy wide port over connectors 0 and 2
    const Bytes wide = phys({{3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 2}, {3, 2}, {3, 2}, {3, 2}}, 8);
    // In an enclosure a port spread over two connectors is named after both, and the count covers
    // all eight phys.
    EXPECT_EQ(plugins::enclosure::phyCountAndName(3, wide, input, none, inEnclosure, 2), "C0 & C2 x8");
    // without an enclosure the last phy's connector names the port
    EXPECT_EQ(plugins::enclosure::phyCountAndName(3, wide, input, none, single, 2), "C2 x8");

    // a phy on connector index 9: "Unknown"
    EXPECT_EQ(plugins::enclosure::phyCountAndName(4, phys({{4, 9}}, 1), input, none, single, 2),
              "Unknown x1");
    // the count is bounded by the 24 entries the record holds, whatever lies behind it
    Bytes longer = phys(P(pc::kCapacity, {0, 0}), 0xFFFFFFFFu);
    // Adds room for two more matching phys behind the record's own end. A walk that trusted the
    // count or the buffer length would reach them and report x26 instead of x24.
    longer.resize(pc::kSize + 2 * pc::kEntrySize);
    const Bytes tail = phys(P(2, {0, 0}), 0);
    // Copies the entries alone, so the zero count of the second record does not get in the way.
    std::copy(tail.begin() + pc::kEntries, tail.begin() + pc::kEntries + 2 * pc::kEntrySize,
              longer.begin() + pc::kSize);
    EXPECT_EQ(plugins::enclosure::phyCountAndName(0, longer, input, none, single, 2), "C0 x24");

    // connector read failed: the name so far without a count
    plugins::enclosure::PhyWalkInput failed;
    EXPECT_EQ(plugins::enclosure::phyCountAndName(1, four, failed, none, single, 2), "");
}

TEST(EnclosurePhyWalk, MultipathPartner)
{
    const Bytes list = connectors(3, {{2, "C0"}, {2, "C1"}, {3, "C2"}});
    plugins::enclosure::PhyCapabilities caps;
    caps.multipath = true;
    Bytes info = device(1, 0xFF);
    drovex::MutableRecord(info.data(), info.size()).set(pd::kEnclPartnerDeviceId, 12);
    const Bytes ports = phys({{2, 1}, {2, 1}}, 2);
    struct Case {
        std::uint8_t c0, c1;
        const char* expected;
    };
    // The own side is always "C1 x2". The partner's first connector names the other side, its
    // second steps in when the first is 0xFF, and with both 0xFF index 0 is used. Index 5 lies
    // past the three connectors listed, hence "Unknown".
    const Case cases[] = {{2, 0, "C1 x2 & C2 x2"},
                          {0xFF, 0, "C1 x2 & C0 x2"},
                          {0xFF, 0xFF, "C1 x2 & C0 x2"},
                          {5, 0, "C1 x2 & Unknown x2"}};
    for (const Case& c : cases) {
        plugins::enclosure::PhyWalkInput input;
        input.sasConnectors = &list;
        // The callback refers to the loop's case, which is fine because it is called within the
        // same pass.
        input.partnerInfo = [&] { return device(c.c0, c.c1); };
        EXPECT_EQ(plugins::enclosure::phyCountAndName(2, ports, input, caps, info, 2), c.expected)
            << int(c.c0);
    }
}

TEST(EnclosureConnectors, PortsOfBothPaths)
{
    const auto name = [](std::uint8_t port) { return "P" + std::to_string(port); };
    struct Case {
        bool more8, more16;
        std::uint64_t sas0, sas1;
        const char* expected;
    };
    // A path with a zero SAS address adds no port, and without either capability flag the text is
    // empty. With moreThan8Phys alone the ports are the two halves of 0x10, low half first, so 0
    // and 1. When both addresses are set, moreThan16Phys takes the separate path ports 6 and 7
    // instead.
    const Case cases[] = {
        {false, false, 1, 1, ""},      {true, false, 0, 0, ""},        {true, false, 1, 1, "P0 & P1"},
        {true, false, 1, 0, "P0"},     {false, true, 1, 1, "P6 & P7"}, {true, true, 1, 1, "P6 & P7"},
        {true, true, 0, 1, "P1 & P7"}, {false, true, 0, 1, "P7"},
    };
    for (const Case& c : cases) {
        Bytes info = device(0, 0);
        drovex::MutableRecord r(info.data(), info.size());
        r.set(pd::kConnectedPorts, 0x10);
        r.set(pd::kPathPort0, 6);
        r.set(pd::kPathPort1, 7);
        r.set(pd::kSasAddress0, c.sas0);
        r.set(pd::kSasAddress1, c.sas1);
        plugins::enclosure::PhyCapabilities caps;
        caps.moreThan8Phys = c.more8;
        caps.moreThan16Phys = c.more16;
        EXPECT_EQ(plugins::enclosure::connectorsText(info, caps, name), c.expected)
            << c.more8 << c.more16 << c.sas0 << c.sas1;
    }
}

} // namespace
