// The member documents of the drive-group lists, made from the drive and
// virtual-drive documents: what moves and what stays.
#include "plugins/drivegroup/MemberDocuments.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plugins::drivegroup::adaptVirtualDriveMember;
using plugins::drivegroup::driveMember;

std::string text(const json::UnknownElement& element)
{
    return static_cast<const json::String&>(element).Value();
}

std::vector<std::string> names(const json::Object& object)
{
    std::vector<std::string> out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        out.push_back(it->name);
    }
    return out;
}

const std::string kController = "/api/servers/0/controllers/0";

TEST(DriveGroupMemberDocuments, DriveMemberNamesTheListAndSingularLinks)
{
    json::Object properties;
    properties["deviceId"] = json::Number(17);
    json::Object health;
    health["uri"] = json::String(kController + "/physicalDevices/17");
    properties["health"] = health;
    json::Object links;
    links["controllers"] = json::String("/api/servers/0/controllers");
    links["enclosure"] = json::String(kController + "/enclosures/252");
    links["driveGroup"] = json::String(kController + "/driveGroups");
    links["spare"] = json::String(kController + "/spares/17");
    links["operations"] = json::String(kController + "/physicalDevices/17/operations");

    const std::string list = kController + "/drivegroups/3/physicaldevices1";
    const json::Object member = driveMember(properties, links, list, kController, "17");

    EXPECT_EQ((std::vector<std::string>{"self", "properties", "uri"}), names(member));
    EXPECT_EQ(list, text(member["self"]["uri"]));
    EXPECT_EQ("PHYSICAL-DEVICE", text(member["self"]["type"]));
    const json::Object& uri = member["uri"];
    EXPECT_EQ((std::vector<std::string>{"controllers", "enclosure", "driveGroup", "spare", "operations"}),
              names(uri));
    EXPECT_EQ(kController + "/drivegroup", text(uri["driveGroup"]));
    EXPECT_EQ(kController + "/spare/17", text(uri["spare"]));
    EXPECT_EQ(kController + "/enclosures/252", text(uri["enclosure"]));
    // The health the drive document asked for keeps naming the drive.
    EXPECT_EQ(kController + "/physicalDevices/17", text(member["properties"]["health"]["uri"]));
}

TEST(DriveGroupMemberDocuments, VirtualDriveMovesItsOwnLinksUnderTheList)
{
    const std::string element = kController + "/virtualDrives/4";
    json::Object drive;
    json::Object self;
    self["uri"] = json::String(element);
    self["type"] = json::String("VIRTUAL-DRIVE");
    drive["self"] = self;
    json::Object properties;
    properties["displayId"] = json::String("4");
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

    const std::string list = kController + "/drivegroups/3/virtualdrives1";
    adaptVirtualDriveMember(drive, list);

    EXPECT_EQ(list + "/4", text(drive["self"]["uri"]));
    EXPECT_EQ(list + "/controllers", text(drive["uris"]["controllers"]));
    EXPECT_EQ(list + "/physicalDevices", text(drive["uris"]["physicalDevices"]));
    EXPECT_EQ(list + "/operations", text(drive["uris"]["operations"]));
    EXPECT_EQ(kController + "/driveGroups/3", text(drive["uris"]["driveGroup"]));
    EXPECT_EQ(kController + "/virtualDrives/40/virtualDrives", text(drive["uris"]["associatedvds"]));
    EXPECT_EQ(element, text(drive["properties"]["health"]["uri"]));
}

} // namespace
