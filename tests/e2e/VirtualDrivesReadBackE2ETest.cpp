// A creation read back at once (VirtualDrivesCreateE2EFixture.h, over
// fixtures/read-back-hardware.json: two Brimlok controllers of 18
// unconfigured drives, the second with drives 24 and 25 of a foreign
// configuration): the controller's events of a new drive group and its
// virtual drives come later than the creation's answer, so the simulator
// holds them back while the client reads. What the lists show right after
// the answer is what they show once the events are in: the new group
// listed, the new virtual drive of that group with its operations, never one
// of a foreign configuration.
#include "e2e/VirtualDrivesCreateE2EFixture.h"
#include "e2e/support/E2EJson.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;
using vdcreatee2e::controllerPath;
using vdcreatee2e::driveUri;
using vdcreatee2e::newGroupElement;

class VirtualDrivesReadBackE2E : public vdcreatee2e::VirtualDrivesCreateE2EBase {
protected:
    static void SetUpTestSuite() { startOver("read-back-hardware.json"); }

    // The controller's documents a client reads after a creation.
    static std::vector<std::string> lists(int controller)
    {
        std::vector<std::string> bodies;
        for (const char* list : {"/drivegroups", "/virtualdrives", "/drivegroups/0/virtualdrives1"}) {
            const HttpResponse answer = full("GET", controllerPath(controller) + list);
            bodies.push_back(std::to_string(answer.status) + " " + answer.body);
        }
        return bodies;
    }
};

TEST_F(VirtualDrivesReadBackE2E, EachCreationIsReadBackAtOnceAsItsEventsLeaveIt)
{
    struct Case {
        const char* what;
        const char* path;     // "" for the older path, /controller/{c}/virtualdrives
        bool onExistingGroup; // on the free space of drive group 0, made first
    };
    const Case cases[] = {
        {"a new drive group with its virtual drive", "/virtualdrives", false},
        {"the drive-group creation", "/drivegroups", false},
        {"a virtual drive on a group's free space (older path)", "", true},
    };
    for (const int controller : {0, 1}) {
        const std::string group = "{\"parameters\": [" + newGroupElement(controller, "1", {8, 9}, 1) + "]}";
        const std::string drives = driveUri(controller, 8) + "," + driveUri(controller, 9);
        const std::string bodies[] = {
            group,
            "{\"parameters\": [{\"newDrivedriveGroup\": {\"raidLevel\": \"1\", \"physicalDevices\": [" +
                drives +
                "], \"spanDrives\": [{}]}, \"newVirtualDrives\": [{\"name\": \"rb\", \"size\": {\"storage\": "
                "{\"value\": 10, \"unit\": \"GB\"}}, \"stripeSize\": {\"value\": 64, \"unit\": \"KB\"}}], "
                "\"newSpares\": []}]}",
            "{\"parameters\": [{\"freeSpace\": \"" + std::string(e2e::E2EServer::URI_PREFIX) +
                controllerPath(controller) +
                "/drivegroups/0/freespaces/0\", \"virtualDrives\": [{\"name\": \"rb2\", \"size\": "
                "{\"storage\": {\"value\": 5, \"unit\": \"GB\"}}, \"stripeSize\": {\"value\": 64, \"unit\": "
                "\"KB\"}}]}]}",
        };
        for (std::size_t k = 0; k < std::size(cases); ++k) {
            const Case& c = cases[k];
            const std::string what = std::string(c.what) + " on controller " + std::to_string(controller);
            clear(controller);
            if (c.onExistingGroup) {
                const HttpResponse first = full("POST", controllerPath(controller) + "/virtualdrives", group);
                ASSERT_EQ(201, first.status) << what << ": " << first.body;
                control("sync");
            }
            lists(controller); // read before, as a client that then creates has them
            const std::string path = *c.path != '\0'
                                         ? controllerPath(controller) + c.path
                                         : "/controller/" + std::to_string(controller) + "/virtualdrives";
            control("events hold");
            const HttpResponse created = full("POST", path, bodies[k]);
            const std::vector<std::string> atOnce = lists(controller);
            control("events deliver");
            control("sync");
            ASSERT_LT(created.status, 300) << what << ": " << created.body;
            const std::vector<std::string> settled = lists(controller);
            ASSERT_EQ(settled.size(), atOnce.size());
            EXPECT_NE(std::string::npos, settled[0].find(controllerPath(controller) + "/drivegroups/0\""))
                << what << ": " << settled[0];
            for (std::size_t i = 0; i < settled.size(); ++i) {
                EXPECT_EQ(settled[i], atOnce[i]) << what << ": list " << i << " read right after the answer";
            }
        }
    }
}

} // namespace
