// The member documents of the drive-group lists, made from the drive and
// virtual-drive documents: what moves and what stays.
#include "plugins/drivegroup/MemberDocuments.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plugins::drivegroup::adaptVirtualDriveMember;
using plugins::drivegroup::driveGroupDriveProperties;
using plugins::drivegroup::driveMember;

// The downcast is unchecked, so the element must hold a string.
std::string text(const json::UnknownElement& element)
{
    return static_cast<const json::String&>(element).Value();
}

// Collects the names in iteration order, so comparing the result checks the order of the members
// as well as which ones are there.
std::vector<std::string> names(const json::Object& object)
{
    std::vector<std::string> out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        out.push_back(it->name);
    }
    return out;
}

const std::string kController = "/api/servers/0/controllers/0";

// Three addresses are kept apart here: the list the member appears in, the drive's own resource in
// its health, and the links. Only "self" takes the list's address; properties and links pass
// through unchanged.
TEST(DriveGroupMemberDocuments, DriveMemberNamesTheListAndKeepsTheDrivesLinks)
{
    json::Object properties;
    properties["deviceId"] = json::Number(17);
    json::Object health;
    health["uri"] = json::String(kController + "/physicalDevices/17");
    properties["health"] = health;
    json::Object links;
    links["controllers"] = json::String("/api/servers/0/controllers");
    links["enclosure"] = json::String(kController + "/enclosures/252");
    links["driveGroup"] = json::String(kController + "/driveGroups/3");
    links["spare"] = json::String(kController + "/spares/17");
    links["operations"] = json::String(kController + "/physicalDevices/17/operations");

    const std::string list = kController + "/drivegroups/3/physicaldevices1";
    const json::Object member = driveMember(properties, links, list);

    // The links sit under "uri" here, whereas a virtual drive carries its links under "uris".
    EXPECT_EQ((std::vector<std::string>{"self", "properties", "uri"}), names(member));
    EXPECT_EQ(list, text(member["self"]["uri"]));
    EXPECT_EQ("PHYSICAL-DEVICE", text(member["self"]["type"]));
    const json::Object& uri = member["uri"];
    EXPECT_EQ((std::vector<std::string>{"controllers", "enclosure", "driveGroup", "spare", "operations"}),
              names(uri));
    // The links name the resources that answer them (a singular
    // "drivegroup" or "spare" below the controller answers nothing).
    EXPECT_EQ(kController + "/driveGroups/3", text(uri["driveGroup"]));
    EXPECT_EQ(kController + "/spares/17", text(uri["spare"]));
    EXPECT_EQ(kController + "/enclosures/252", text(uri["enclosure"]));
    // The health the drive document asked for keeps naming the drive.
    EXPECT_EQ(kController + "/physicalDevices/17", text(member["properties"]["health"]["uri"]));
}

// The drive document's properties as the drive resource answers them.
json::Object driveProperties()
{
    json::Object p;
    // Each property has its own name as its value, so "bridge" starts as a plain string, and the
    // vendor, product and revision expected later can only come from the drive record.
    for (const char* name : {"displayId", "slot", "exposedAs", "state", "isTransportReady", "health", "paths",
                             "vendor", "isUsable", "serialNumber", "physicalBlockSize", "isReadyForRemoval",
                             "bridge", "status", "hostExposure"}) {
        p[name] = json::String(name);
    }
    return p;
}

TEST(DriveGroupMemberDocuments, DrivePropertiesNameTheSasAddressesAndTheBridge)
{
    namespace pd = drovex::pdinfo;
    struct Case {
        std::uint64_t interfaceCode;
        std::vector<std::string> addresses;
    };
    // Interface code 3 must list the first address alone; codes 2 and 0 list both, in record
    // order.
    for (const Case& c :
         {Case{2, {"0x500605B00000100D", "0x500605B00000200D"}}, Case{3, {"0x500605B00000100D"}},
          Case{0, {"0x500605B00000100D", "0x500605B00000200D"}}}) {
        // The record writes into this buffer, so the buffer has to outlive it. Starting from zeros
        // leaves every field that is not set below at zero.
        std::vector<std::uint8_t> bytes(pd::kSize, 0);
        const drovex::MutableRecord record(bytes.data(), bytes.size());
        // Both addresses are filled in for every case, so a missing second one is due to the
        // interface code and not to an empty field.
        record.set(pd::kSasAddress0, 0x500605B00000100DULL);
        record.set(pd::kSasAddress1, 0x500605B00000200DULL);
        record.set(pd::kInterface, c.interfaceCode);
        record.setText(pd::kBridgeVendor, "BRG");
        record.setText(pd::kBridgeProduct, "BRIDGE-PRODUCT");
        record.setText(pd::kBridgeRevision, "1.0");
        // No bridge present: the drive-group form shows the fields all the same.
        const json::Object p = driveGroupDriveProperties(driveProperties(), record);
        // Of the fifteen properties five are dropped: exposedAs, isTransportReady, isUsable,
        // isReadyForRemoval and hostExposure. The other ten keep their order, with "sasAddresses"
        // standing where "paths" stood.
        EXPECT_EQ((std::vector<std::string>{"displayId", "slot", "state", "health", "sasAddresses", "vendor",
                                            "serialNumber", "physicalBlockSize", "bridge", "status"}),
                  names(p))
            << c.interfaceCode;
        std::vector<std::string> addresses;
        for (const json::UnknownElement& a : static_cast<const json::Array&>(p["sasAddresses"])) {
            addresses.push_back(text(a));
        }
        EXPECT_EQ(c.addresses, addresses) << c.interfaceCode;
        EXPECT_EQ("BRG", text(p["bridge"]["vendor"]));
        EXPECT_EQ("BRIDGE-PRODUCT", text(p["bridge"]["product"]));
        EXPECT_EQ("1.0", text(p["bridge"]["revision"]));
    }
}

// The virtual-drive document is adapted in place rather than rebuilt: the level texts may be
// replaced and hostExposure goes, while self, links and health stay as they were.
TEST(DriveGroupMemberDocuments, VirtualDriveKeepsItsOwnSelfAndLinks)
{
    const std::string element = kController + "/virtualDrives/4";
    json::Object drive;
    json::Object self;
    self["uri"] = json::String(element);
    self["type"] = json::String("VIRTUAL-DRIVE");
    drive["self"] = self;
    json::Object properties;
    properties["displayId"] = json::String("4");
    properties["raidLevel"] = json::String("10");
    properties["displayRaidLevel"] = json::String("10");
    // Present only so that its removal can be seen in the names compared below.
    properties["hostExposure"] = json::Object();
    properties["name"] = json::String("mirrors");
    json::Object health;
    health["uri"] = json::String(element);
    properties["health"] = health;
    drive["properties"] = properties;
    json::Object uris;
    uris["controllers"] = json::String(element + "/controllers");
    uris["physicalDevices"] = json::String(element + "/physicalDevices");
    uris["driveGroup"] = json::String(kController + "/driveGroups/3");
    uris["operations"] = json::String(element + "/operations");
    // A drive whose target id only begins like this one's is not its own.
    uris["associatedvds"] = json::String(kController + "/virtualDrives/40/virtualDrives");
    drive["uris"] = uris;

    // The function changes its argument, so the case without a level works on a copy and leaves
    // the original for the call with a level.
    json::Object unread = drive;
    // A level of -1 leaves the document's own text, here "10", in place.
    adaptVirtualDriveMember(unread, -1);
    EXPECT_EQ("10", text(unread["properties"]["raidLevel"]));
    // Level 1 is written over both raidLevel and displayRaidLevel, so the two texts stay equal:
    // "10" becomes "1" in each.
    adaptVirtualDriveMember(drive, 1);
    EXPECT_EQ("1", text(drive["properties"]["raidLevel"]));
    EXPECT_EQ("1", text(drive["properties"]["displayRaidLevel"]));
    // Only hostExposure has gone; the overwritten level members keep their places, since replacing
    // a value does not move it to the end.
    EXPECT_EQ((std::vector<std::string>{"displayId", "raidLevel", "displayRaidLevel", "name", "health"}),
              names(drive["properties"]));

    // No resource answers a path below the list: the element and its links
    // name the virtual drive's own resources.
    EXPECT_EQ(element, text(drive["self"]["uri"]));
    // Links below the element itself are the ones a rewrite to the list's address would touch, so
    // each is compared in full.
    EXPECT_EQ(element + "/controllers", text(drive["uris"]["controllers"]));
    EXPECT_EQ(element + "/physicalDevices", text(drive["uris"]["physicalDevices"]));
    EXPECT_EQ(element + "/operations", text(drive["uris"]["operations"]));
    EXPECT_EQ(kController + "/driveGroups/3", text(drive["uris"]["driveGroup"]));
    EXPECT_EQ(kController + "/virtualDrives/40/virtualDrives", text(drive["uris"]["associatedvds"]));
    // The health address equals the element's own address and must also survive, as it does for a
    // physical drive.
    EXPECT_EQ(element, text(drive["properties"]["health"]["uri"]));
}

} // namespace
