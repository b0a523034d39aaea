// Virtual drives on the free space of an existing drive group, end to end
// (VirtualDrivesCreateE2EFixture.h: the 288-byte array form on controller
// 0, the 544-byte form on controller 1): a group with one virtual drive
// made first, then two more on its free space as its list names it; the
// configuration the simulator was sent read back through its control
// program. Each test clears the configurations it uses first.
#include "e2e/VirtualDrivesCreateE2EFixture.h"
#include "e2e/support/E2EJson.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;
using vdcreatee2e::controllerPath;
using vdcreatee2e::driveUri;

// One RAID 5 group of drives 8-10 with one virtual drive of 10 GB.
std::string raid5Group(int controller)
{
    std::string drives;
    for (int d = 8; d <= 10; ++d) {
        drives += std::string(d > 8 ? "," : "") + driveUri(controller, d);
    }
    return "{\"parameters\": [{\"driveGroup\": {\"raidLevel\": \"5\", \"physicalDevices\": [" + drives +
           "], \"spanDrives\": [3]}, \"virtualDrives\": [{\"name\": \"base\", \"size\": {\"storage\":"
           " {\"value\": 10, \"unit\": \"GB\"}}, \"stripeSize\": {\"value\": 64, \"unit\": \"KB\"}}]}]}";
}

// Two virtual drives of 5 GB on the free space `uri`.
std::string onFreeSpace(const std::string& uri)
{
    std::string drives;
    for (int v = 0; v < 2; ++v) {
        drives += std::string(v ? "," : "") + "{\"name\": \"more" + std::to_string(v) +
                  "\", \"size\": {\"storage\": {\"value\": 5, \"unit\": \"GB\"}},"
                  " \"stripeSize\": {\"value\": 64, \"unit\": \"KB\"}}";
    }
    return "{\"parameters\": [{\"uponFreeSpace\": \"" + uri + "\", \"virtualDrives\": [" + drives + "]}]}";
}

class VirtualDrivesFreeSpaceE2E : public vdcreatee2e::VirtualDrivesCreateE2EBase {
protected:
    // A cleared controller with one RAID 5 group carrying one virtual
    // drive; the URI of the group's free space as its list names it.
    static std::string groupWithFreeSpace(int controller)
    {
        return groupWithFreeSpace(controller, raid5Group(controller));
    }

    // The same for the group the creation `body` makes.
    static std::string groupWithFreeSpace(int controller, const std::string& body)
    {
        clear(controller);
        const HttpResponse created = full("POST", controllerPath(controller) + "/virtualdrives", body);
        EXPECT_EQ(201, created.status) << created.body;
        control("sync");
        json::Object spaces = getDocument(controllerPath(controller) + "/drivegroups/0/freespaces");
        const json::Array& values = spaces["values"];
        if (values.Size() == 0) {
            ADD_FAILURE() << "no free space on controller " << controller;
            return std::string();
        }
        return textOf(values[0]["self"]["uri"]);
    }

    // A little-endian field of the configuration sent.
    static std::uint64_t field(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t width)
    {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            value |= std::uint64_t(b.at(at + i)) << (8 * i);
        }
        return value;
    }
};

TEST_F(VirtualDrivesFreeSpaceE2E, TwoDrivesOnTheFreeSpaceInBothArrayFormsAppearInTheLists)
{
    for (int controller : {0, 1}) {
        const std::string what = "controller " + std::to_string(controller);
        const std::string space = groupWithFreeSpace(controller);
        ASSERT_FALSE(space.empty()) << what;
        const HttpResponse created =
            full("POST", controllerPath(controller) + "/virtualdrives", onFreeSpace(space));
        ASSERT_EQ(201, created.status) << what << ": " << created.body;
        json::Object answer = parse(created);
        EXPECT_EQ(0.0, numberOf(answer["status"][0]["code"])) << what;
        EXPECT_EQ("success", textOf(answer["status"][0]["description"])) << what;

        // The group's array record again, and two records after the first drive.
        const std::vector<std::uint8_t> sent = lastConfiguration(controller);
        const std::size_t arraySize = controller == 0 ? 288 : 544;
        ASSERT_EQ(32 + arraySize + 2 * 256, sent.size()) << what;
        EXPECT_EQ(1u, field(sent, 4, 2)) << what;
        EXPECT_EQ(arraySize, field(sent, 6, 2)) << what;
        EXPECT_EQ(2u, field(sent, 8, 2)) << what;
        std::uint64_t start = 10485760; // 10 GB over two data drives
        for (unsigned v = 0; v < 2; ++v) {
            const std::size_t at = 32 + arraySize + 256 * v;
            EXPECT_EQ(1u + v, field(sent, at, 1)) << what << " target id of drive " << v;
            EXPECT_EQ(5u, field(sent, at + 0x20, 1)) << what;
            EXPECT_EQ(3u, field(sent, at + 0x21, 1)) << what;
            EXPECT_EQ(3u, field(sent, at + 0x24, 1)) << what;
            EXPECT_EQ(start, field(sent, at + 0x40, 8)) << what << " drive " << v;
            EXPECT_EQ(5242880u, field(sent, at + 0x48, 8)) << what << " drive " << v;
            start += 5242880;
        }

        control("sync");
        json::Object drives = getDocument(controllerPath(controller) + "/virtualdrives");
        EXPECT_EQ(3.0, numberOf(drives["count"])) << what;
        json::Object groups = getDocument(controllerPath(controller) + "/drivegroups");
        EXPECT_EQ(1.0, numberOf(groups["count"])) << what;
    }
}

// Drives on the free space of groups of other levels: each new record
// takes the level, qualifier, drives per span and span depth of the
// group's own first drive as it was created (a 1E group's level is 17,
// which the scan's level text "1" does not tell from RAID 1), and the group
// then lists three drives.
TEST_F(VirtualDrivesFreeSpaceE2E, TheNewDrivesTakeTheLevelOfTheGroupsFirstDrive)
{
    const struct {
        int controller;
        const char* level;
        std::vector<int> drives;
        int spans;
        const char* listedLevel;
        unsigned recordedLevel;
    } cases[] = {
        {0, "1E", {8, 9, 10}, 1, "1", 17},
        {1, "1E", {8, 9, 10}, 1, "1", 17},
        {0, "10", {8, 9, 10, 11}, 2, "10", 1},
        {1, "6", {8, 9, 10, 11}, 1, "6", 6},
        {1, "50", {8, 9, 10, 11, 12, 13}, 2, "50", 5},
    };
    for (const auto& c : cases) {
        const std::string what =
            std::string("RAID ") + c.level + " on controller " + std::to_string(c.controller);
        std::string members;
        for (std::size_t d = 0; d < c.drives.size(); ++d) {
            members += (d ? "," : "") + driveUri(c.controller, c.drives[d]);
        }
        std::string spans;
        for (int k = 0; k < c.spans; ++k) {
            spans += (k ? "," : "") + std::to_string(c.drives.size() / std::size_t(c.spans));
        }
        const std::string space = groupWithFreeSpace(
            c.controller, "{\"parameters\": [{\"driveGroup\": {\"raidLevel\": \"" + std::string(c.level) +
                              "\", \"physicalDevices\": [" + members + "], \"spanDrives\": [" + spans +
                              "]}, \"virtualDrives\": [{\"name\": \"base\", \"size\": {\"storage\":"
                              " {\"value\": 10, \"unit\": \"GB\"}}}]}]}");
        ASSERT_FALSE(space.empty()) << what;
        const std::vector<std::uint8_t> group = lastConfiguration(c.controller);
        const std::size_t arraySize = c.controller == 0 ? 288 : 544;
        const std::size_t first = 32 + std::size_t(c.spans) * arraySize;
        ASSERT_EQ(first + 256, group.size()) << what;
        EXPECT_EQ(c.recordedLevel, group.at(first + 0x20)) << what;

        const HttpResponse created =
            full("POST", controllerPath(c.controller) + "/virtualdrives", onFreeSpace(space));
        ASSERT_EQ(201, created.status) << what << ": " << created.body;
        const std::vector<std::uint8_t> sent = lastConfiguration(c.controller);
        ASSERT_EQ(first + 2 * 256, sent.size()) << what << ": the group's arrays again and two drives";
        for (unsigned v = 0; v < 2; ++v) {
            const std::size_t at = first + 256 * v;
            for (std::size_t field : {0x20, 0x21, 0x24, 0x25}) {
                EXPECT_EQ(group.at(first + field), sent.at(at + field))
                    << what << ", drive " << v << ", byte " << field;
            }
        }

        control("sync");
        const std::vector<vdcreatee2e::ScannedGroup> groups =
            vdcreatee2e::scannedConfiguration(getDocument, c.controller);
        ASSERT_EQ(1u, groups.size()) << what;
        EXPECT_EQ(c.listedLevel, groups[0].raidLevel) << what;
        EXPECT_EQ(3u, groups[0].targetIds.size()) << what;
    }
}

// After a deletion the array references are sparse: the group left holds
// reference 1 in the first array record. Drives on its free space take the
// drives per span from the record of that reference, and the group's
// array goes out again in the controller's form.
TEST_F(VirtualDrivesFreeSpaceE2E, AfterADeletionTheGroupsOwnArrayRecordIsRead)
{
    for (int controller : {0, 1}) {
        const std::string what = "controller " + std::to_string(controller);
        clear(controller);
        const HttpResponse two =
            full("POST", controllerPath(controller) + "/virtualdrives",
                 "{\"parameters\": [" + vdcreatee2e::newGroupElement(controller, "5", {8, 9, 10}, 1) + "," +
                     vdcreatee2e::newGroupElement(controller, "1", {11, 12}, 1) + "]}");
        ASSERT_EQ(201, two.status) << what << ": " << two.body;
        control("sync");
        const HttpResponse deleted =
            full("DELETE", "/controller/" + std::to_string(controller) + "/logicaldrive/0");
        ASSERT_EQ(200, deleted.status) << what << ": " << deleted.body;
        control("sync");
        std::vector<vdcreatee2e::ScannedGroup> groups =
            vdcreatee2e::scannedConfiguration(getDocument, controller);
        ASSERT_EQ(1u, groups.size()) << what;
        ASSERT_EQ(std::vector<unsigned>{1}, groups[0].arrayRefs) << what;

        json::Object spaces =
            getDocument(controllerPath(controller) + "/drivegroups/" + groups[0].id + "/freespaces");
        const json::Array& holes = spaces["values"];
        ASSERT_EQ(1u, holes.Size()) << what;
        const HttpResponse created = full("POST", controllerPath(controller) + "/virtualdrives",
                                          onFreeSpace(textOf(holes[0]["self"]["uri"])));
        ASSERT_EQ(201, created.status) << what << ": " << created.body;

        const std::vector<std::uint8_t> sent = lastConfiguration(controller);
        const std::size_t arraySize = controller == 0 ? 288 : 544;
        ASSERT_EQ(32 + arraySize + 2 * 256, sent.size()) << what;
        EXPECT_EQ(2u, field(sent, 32 + 8, controller == 0 ? 1 : 2)) << what << ": the group's two drives";
        EXPECT_EQ(1u, field(sent, 32 + (controller == 0 ? 10 : 12), 2)) << what << ": its reference";
        for (unsigned v = 0; v < 2; ++v) {
            const std::size_t at = 32 + arraySize + 256 * v;
            EXPECT_EQ(1u, field(sent, at + 0x20, 1)) << what << ": RAID 1";
            EXPECT_EQ(2u, field(sent, at + 0x24, 1)) << what << ": drives per span";
            EXPECT_EQ(1u, field(sent, at + 0x50, 2)) << what << ": on the group's array";
        }
        control("sync");
        groups = vdcreatee2e::scannedConfiguration(getDocument, controller);
        ASSERT_EQ(1u, groups.size()) << what;
        EXPECT_EQ(3u, groups[0].targetIds.size()) << what;
    }
}

// Free spaces the request cannot take: none of this controller's, none
// there, a request the hole cannot hold. Each answers before anything is sent.
TEST_F(VirtualDrivesFreeSpaceE2E, RefusalsSendNothing)
{
    const std::string space = groupWithFreeSpace(0);
    ASSERT_FALSE(space.empty());
    const std::string group = space.substr(0, space.find("/freespaces"));
    const std::string tooLarge =
        "Error. volume size specified is more than max Ld size allowed for this config";
    auto sized = [](const std::string& value, const std::string& unit) {
        return "{\"name\": \"a\", \"size\": {\"storage\": {\"value\": " + value + ", \"unit\": \"" + unit +
               "\"}}}";
    };
    auto on = [](const std::string& uri, const std::string& drives) {
        return "{\"parameters\": [{\"uponFreeSpace\": \"" + uri + "\", \"virtualDrives\": [" + drives +
               "]}]}";
    };
    const struct {
        const char* what;
        std::string body;
        int status;
        double code;
        std::string description;
    } cases[] = {
        {"a path out of the free spaces", on(group + "/freespaces/../../../configuration", sized("1", "GB")),
         400, 2, "Invalid Input"},
        {"the group itself", on(group, sized("1", "GB")), 400, 2, "Invalid Input"},
        {"another server", on(vdcreatee2e::replaced(space, "/servers/0/", "/servers/7/"), sized("1", "GB")),
         400, 2, "Invalid Input"},
        {"a group that is not there",
         on(vdcreatee2e::replaced(space, "/drivegroups/0/", "/drivegroups/9/"), sized("1", "GB")), 400, 69634,
         "Requested element not found in the stack. Element Details : Logical Drive"},
        {"no virtual drive", on(space, ""), 400, 2, "Invalid Input"},
        {"a size no number", on(space, sized("\"1\"", "GB")), 400, 2, "Invalid Input"},
        {"a size unit XB", on(space, sized("1", "XB")), 400, 2, "Invalid Input"},
        {"more than the hole holds", on(space, sized("3", "TB")), 400, 32, tooLarge},
        {"two that fit one by one but not together", on(space, sized("1", "TB") + "," + sized("1", "TB")),
         400, 32, tooLarge},
    };
    for (const auto& c : cases) {
        control("trace clear");
        const HttpResponse refused = full("POST", controllerPath(0) + "/virtualdrives", c.body);
        EXPECT_EQ(c.status, refused.status) << c.what << ": " << refused.body;
        json::Object answer = parse(refused);
        EXPECT_EQ(c.code, numberOf(answer["status"][0]["code"])) << c.what << ": " << refused.body;
        EXPECT_EQ(c.description, textOf(answer["status"][0]["description"])) << c.what;
        EXPECT_EQ("0\n", control("trace count 0x04020000")) << c.what;
    }
}

// A new drive whose name, size or stripe is of another kind or out of range
// is refused on either route that creates on a free space (the older one
// names it "freeSpace"), rather than created with an empty name or the
// default stripe; nothing is sent.
TEST_F(VirtualDrivesFreeSpaceE2E, AWronglyTypedNewDriveIsInvalidInputOnBothRoutes)
{
    const std::string space = groupWithFreeSpace(0);
    ASSERT_FALSE(space.empty());
    const char* const drives[] = {
        R"({"name": 5, "size": {"storage": {"value": 1, "unit": "GB"}}})",
        R"({"name": "a", "size": {"storage": {"value": 1, "unit": 7}}})",
        R"({"name": "a", "size": "1 GB"})",
        R"({"name": "a", "size": {"storage": {"value": 1, "unit": "GB"}}, "stripeSize": {"value": "64", "unit": "KB"}})",
        R"({"name": "a", "size": {"storage": {"value": 1, "unit": "GB"}}, "stripeSize": {"value": 64, "unit": true}})",
        R"({"name": "a", "size": {"storage": {"value": 1, "unit": "GB"}}, "stripeSize": 64})",
        R"("a")",
    };
    const struct {
        std::string path;
        const char* member;
    } routes[] = {
        {controllerPath(0) + "/virtualdrives", "uponFreeSpace"},
        {"/controller/0/virtualdrives", "freeSpace"},
    };
    for (const auto& route : routes) {
        for (const char* drive : drives) {
            const std::string body = std::string(R"({"parameters": [{")") + route.member + R"(": ")" + space +
                                     R"(", "virtualDrives": [)" + drive + "]}]}";
            control("trace clear");
            const HttpResponse refused = full("POST", route.path, body);
            EXPECT_EQ(400, refused.status) << route.path << " " << drive << ": " << refused.body;
            json::Object answer = parse(refused);
            EXPECT_EQ(2.0, numberOf(answer["status"][0]["code"])) << route.path << " " << drive;
            EXPECT_EQ("Invalid Input", textOf(answer["status"][0]["description"]))
                << route.path << " " << drive;
            EXPECT_EQ("0\n", control("trace count 0x04020000")) << route.path << " " << drive;
        }
    }
}

TEST_F(VirtualDrivesFreeSpaceE2E, AnotherControllersFreeSpaceIsInvalidInputAndNothingIsSent)
{
    groupWithFreeSpace(0);
    const std::string other = groupWithFreeSpace(1);
    control("trace clear");
    const HttpResponse refused = full("POST", controllerPath(0) + "/virtualdrives", onFreeSpace(other));
    ASSERT_EQ(400, refused.status) << refused.body;
    json::Object answer = parse(refused);
    EXPECT_EQ(2.0, numberOf(answer["status"][0]["code"]));
    EXPECT_EQ("Invalid Input", textOf(answer["status"][0]["description"]));
    EXPECT_EQ("0\n", control("trace count 0x04020000"));
}

TEST_F(VirtualDrivesFreeSpaceE2E, ReadOnlySessionIsRefusedAndNothingIsSent)
{
    const std::string space = groupWithFreeSpace(0);
    control("trace clear");
    const HttpResponse refused = readOnly("POST", controllerPath(0) + "/virtualdrives", onFreeSpace(space));
    ASSERT_EQ(403, refused.status) << refused.body;
    EXPECT_EQ(5062.0, numberOf(parse(refused)["status"][0]["code"]));
    EXPECT_EQ("0\n", control("trace count 0x04020000"));
}

} // namespace
