// Several new drive groups in one virtual-drive creation request, end to
// end (VirtualDrivesCreateE2EFixture.h): both groups and their virtual
// drives in the lists afterwards, the configuration the simulator was sent
// read back through its control program.
#include "e2e/VirtualDrivesCreateE2EFixture.h"
#include "e2e/support/E2EJson.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;
using vdcreatee2e::controllerPath;
using vdcreatee2e::driveUri;
using vdcreatee2e::newGroupElement;

class VirtualDrivesSeveralGroupsE2E : public vdcreatee2e::VirtualDrivesCreateE2EBase {
protected:
    static e2e::HttpResponse create(int controller, const std::string& elements)
    {
        return full("POST", controllerPath(controller) + "/virtualdrives",
                    "{\"parameters\": [" + elements + "]}");
    }
};

// RAID 1 over 8, 9 with spare 12 and one virtual drive, then RAID 5 over
// 13 to 15 with two, in one request on each controller.
TEST_F(VirtualDrivesSeveralGroupsE2E, TwoGroupsInOneRequestInBothArrayForms)
{
    for (int controller : {0, 1}) {
        const std::string what = "controller " + std::to_string(controller);
        clear(controller);
        const HttpResponse created =
            create(controller, newGroupElement(controller, "1", {8, 9}, 1, {12}) + "," +
                                   newGroupElement(controller, "5", {13, 14, 15}, 2));
        ASSERT_EQ(201, created.status) << what << ": " << created.body;
        json::Object answer = parse(created);
        EXPECT_EQ(0.0, numberOf(answer["status"][0]["code"])) << what;
        EXPECT_EQ("success", textOf(answer["status"][0]["description"])) << what;

        // One configuration: both groups' arrays, then their drives, then the spare.
        const std::vector<std::uint8_t> sent = lastConfiguration(controller);
        const unsigned form = controller == 0 ? 288 : 544;
        const unsigned refAt = controller == 0 ? 10 : 12;
        ASSERT_EQ(32u + 2 * form + 3 * 256 + 40, sent.size()) << what;
        EXPECT_EQ(2u, u16(sent, 4)) << what;
        EXPECT_EQ(form, u16(sent, 6)) << what;
        EXPECT_EQ(3u, u16(sent, 8)) << what;
        EXPECT_EQ(1u, u16(sent, 12)) << what;
        EXPECT_EQ(0u, u16(sent, 32 + refAt)) << what;
        EXPECT_EQ(1u, u16(sent, 32 + form + refAt)) << what;
        const std::size_t lds = 32 + 2 * form;
        const unsigned levels[] = {1, 5, 5};
        const unsigned arrays[] = {0, 1, 1};
        for (unsigned v = 0; v < 3; ++v) {
            EXPECT_EQ(v, sent.at(lds + 256 * v)) << what << ": target ids in request order";
            EXPECT_EQ(levels[v], sent.at(lds + 256 * v + 0x20)) << what << " " << v;
            EXPECT_EQ(arrays[v], u16(sent, lds + 256 * v + 0x50)) << what << " " << v;
        }
        const std::size_t spare = lds + 3 * 256;
        EXPECT_EQ(12u, u16(sent, spare)) << what;
        EXPECT_EQ(1u, sent.at(spare + 7)) << what;
        EXPECT_EQ(0u, u16(sent, spare + 8)) << what;

        control("sync");
        json::Object groups = getDocument(controllerPath(controller) + "/drivegroups");
        ASSERT_EQ(2.0, numberOf(groups["count"])) << what;
        EXPECT_EQ("1", textOf(groups["values"][0]["properties"]["raidLevel"])) << what;
        EXPECT_EQ("5", textOf(groups["values"][1]["properties"]["raidLevel"])) << what;
        json::Object drives = getDocument(controllerPath(controller) + "/virtualdrives");
        EXPECT_EQ(3.0, numberOf(drives["count"])) << what;
        json::Object scan =
            getDocument("/servers/0/controller/" + std::to_string(controller) + "/arrayhelper");
        const json::Array& spares = scan["driveGroup"][0]["span"][0]["spares"];
        ASSERT_EQ(1u, spares.Size()) << what;
        EXPECT_EQ(12.0, numberOf(spares[0]["deviceId"])) << what;
    }
}

// Drive 16 named as spare by both groups: one spare record for both arrays.
TEST_F(VirtualDrivesSeveralGroupsE2E, ASpareOfBothGroupsIsOneRecord)
{
    clear(0);
    const HttpResponse created =
        create(0, newGroupElement(0, "1", {8, 9}, 1, {16}) + "," + newGroupElement(0, "0", {10}, 1, {16}));
    ASSERT_EQ(201, created.status) << created.body;
    const std::vector<std::uint8_t> sent = lastConfiguration(0);
    const std::size_t spare = 32 + 2 * 288 + 2 * 256;
    ASSERT_EQ(spare + 40, sent.size());
    EXPECT_EQ(1u, u16(sent, 12));
    EXPECT_EQ(16u, u16(sent, spare));
    EXPECT_EQ(1u, sent.at(spare + 4) & 1u) << "dedicated";
    ASSERT_EQ(2u, sent.at(spare + 7));
    EXPECT_EQ(1u, u16(sent, spare + 8)) << "the later group's array first";
    EXPECT_EQ(0u, u16(sent, spare + 10));

    control("sync");
    json::Object spareDrive = getDocument(controllerPath(0) + "/physicaldevices/16");
    EXPECT_EQ("DEDICATED-HOT-SPARE", textOf(spareDrive["value"]["properties"]["state"]));
}

// A request that names nothing would create nothing: it is refused, no
// configuration reaches the controller, and the controller keeps what it has
// (an empty configuration once answered 201 for no virtual drive).
TEST_F(VirtualDrivesSeveralGroupsE2E, ARequestNamingNothingIsRefusedAndChangesNothing)
{
    for (int controller : {0, 1}) {
        clear(controller);
        control("trace clear");
        for (const std::string& elements :
             {std::string("{\"virtualDrives\": []}, {}"), std::string(""), std::string("{}"),
              std::string("{\"driveGroup\": {}}"), std::string("{\"uponFreeSpace\": \"\"}")}) {
            const HttpResponse refused = create(controller, elements);
            EXPECT_EQ(400, refused.status) << elements << ": " << refused.body;
            EXPECT_EQ(2.0, numberOf(parse(refused)["status"][0]["code"])) << elements;
        }
        EXPECT_EQ(std::string::npos, control("trace dump").find("0x04020000")) << "no configuration was sent";
        control("sync");
        EXPECT_EQ(0.0, numberOf(getDocument(controllerPath(controller) + "/drivegroups")["count"]));
        EXPECT_EQ(0.0, numberOf(getDocument(controllerPath(controller) + "/virtualdrives")["count"]));
    }
}

// Creations of every kind posted at once on one controller: new groups,
// several groups in one request, an SSD cache, drives on an existing
// group's free space. Each reads the configuration and chooses its target
// ids and array references under the controller's lock, so the controller
// accepts every one and the configuration holds each id once.
TEST_F(VirtualDrivesSeveralGroupsE2E, ParallelCreationsOnOneControllerTakeDistinctIdsAndReferences)
{
    for (int controller : {0, 1}) {
        const std::string what = "controller " + std::to_string(controller);
        clear(controller);
        ASSERT_EQ(201, create(controller, newGroupElement(controller, "5", {8, 9, 10}, 1)).status) << what;
        control("sync");
        json::Object spaces = getDocument(controllerPath(controller) + "/drivegroups/0/freespaces");
        const json::Array& holes = spaces["values"];
        ASSERT_EQ(1u, holes.Size()) << what;
        const std::string hole = textOf(holes[0]["self"]["uri"]);

        const std::vector<std::string> bodies = {
            newGroupElement(controller, "1", {11, 12}, 2),
            newGroupElement(controller, "1", {13, 14}, 2),
            newGroupElement(controller, "0", {15}, 1) + "," + newGroupElement(controller, "0", {16}, 1),
            newGroupElement(controller, "1", {17, 18}, 1, {}, "TORVANE2"),
            "{\"uponFreeSpace\": \"" + hole +
                "\", \"virtualDrives\": [{\"name\": \"more0\", \"size\": {\"storage\": {\"value\": 1,"
                " \"unit\": \"GB\"}}}, {\"name\": \"more1\", \"size\": {\"storage\": {\"value\": 1,"
                " \"unit\": \"GB\"}}}]}",
            newGroupElement(controller, "5", {19, 20, 21}, 2, {22}),
        };
        std::vector<HttpResponse> answers(bodies.size());
        std::vector<std::thread> posts;
        for (std::size_t k = 0; k < bodies.size(); ++k) {
            posts.emplace_back([&, k] { answers[k] = create(controller, bodies[k]); });
        }
        for (std::thread& post : posts) {
            post.join();
        }
        for (std::size_t k = 0; k < bodies.size(); ++k) {
            EXPECT_EQ(201, answers[k].status) << what << ", creation " << k << ": " << answers[k].body;
        }

        control("sync");
        const std::vector<vdcreatee2e::ScannedGroup> groups =
            vdcreatee2e::scannedConfiguration(getDocument, controller);
        ASSERT_EQ(7u, groups.size()) << what;
        std::size_t drives = 0;
        for (const vdcreatee2e::ScannedGroup& group : groups) {
            drives += group.targetIds.size();
        }
        EXPECT_EQ(12u, drives) << what;
        EXPECT_EQ(3u, groups[0].targetIds.size())
            << what << ": the first group with the two on its free space";
    }
}

TEST_F(VirtualDrivesSeveralGroupsE2E, ReadOnlySessionIsRefusedAndNothingIsSent)
{
    clear(0);
    control("trace clear");
    const HttpResponse refused = readOnly("POST", controllerPath(0) + "/virtualdrives",
                                          "{\"parameters\": [" + newGroupElement(0, "1", {8, 9}, 1) + "," +
                                              newGroupElement(0, "0", {10}, 1) + "]}");
    ASSERT_EQ(403, refused.status) << refused.body;
    EXPECT_EQ(5062.0, numberOf(parse(refused)["status"][0]["code"]));
    EXPECT_EQ("", control("trace dump"));
}

} // namespace
