// Element URIs of request bodies: the whole URI is the template of its kind
// under the prefix, with ids read as the path's are, of the request's own
// server and controller; nothing is read loosely.
#include "plugins/support/ElementUri.h"

#include "utils/System.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace plugins::support;

// Runs two tables of cases through the element URI readers. parseElementUri matches a whole URI
// against the template of one kind and gives the controller's and the element's ids;
// readOwnElementUri also holds the URI to the server and controller of the request and gives the
// element's id alone. The tests pass this prefix to the reader and build most URIs from it, so a
// row that spells out its own prefix tests the prefix itself.
const std::string P = "/api/1.0";

TEST(ElementUri, OnlyTheWholeTemplateWithIdsInRangeReads)
{
    // Rows built on this vary only the element part; the others spell out the start of the URI to
    // test its prefix, its letter case or its parent ids.
    const std::string c = P + "/servers/0/controllers/2";
    struct Case {
        std::string uri;
        UriKind kind;
        bool read;
        // The last id of the URI: /driveGroups/1/freeSpaces/4 gives 4, not the group's 1. Each
        // kind has its own upper bound, such as 255 for a virtual drive and 65535 for a drive. The
        // refused 65556 is 65536 + 20 and 4294967316 is 2^32 + 20, so both would pass for drive 20
        // if cut to 16 or 32 bits.
        std::uint32_t id;
    } cases[] = {
        {c + "/physicalDevices/20", UriKind::Drive, true, 20},
        {P + "/SERVERS/0/CONTROLLERS/02/PHYSICALDEVICES/020", UriKind::Drive, true, 20},
        {"/API/1.0/servers/0/controllers/2/physicaldevices/65535", UriKind::Drive, true, 65535},
        {c + "/physicalDevices/65556", UriKind::Drive, false, 0}, // never drive 20
        {c + "/physicalDevices/4294967316", UriKind::Drive, false, 0},
        {c + "/physicalDevices/20abc", UriKind::Drive, false, 0},
        {c + "/physicalDevices/ 20", UriKind::Drive, false, 0},
        {c + "/physicalDevices/20 ", UriKind::Drive, false, 0},
        {c + "/physicalDevices/\t20", UriKind::Drive, false, 0},
        {c + "/physicalDevices/+20", UriKind::Drive, false, 0},
        {c + "/physicalDevices/-1", UriKind::Drive, false, 0},
        {c + "/physicalDevices/", UriKind::Drive, false, 0},
        {c + "/physicalDevices/20/", UriKind::Drive, false, 0},
        {c + "/physicalDevices/20/x", UriKind::Drive, false, 0},
        {c + "/physicalDevices/20?x=1", UriKind::Drive, false, 0},
        {c + "//physicalDevices/20", UriKind::Drive, false, 0},
        {c + "/physicalDevices/{physical_device_id}", UriKind::Drive, false, 0},
        {c + "/driveGroups/20", UriKind::Drive, false, 0},
        {P + "/servers/0/controllers/65536/physicalDevices/20", UriKind::Drive, false, 0},
        {P + "/servers//controllers/2/physicalDevices/20", UriKind::Drive, false, 0},
        {"/servers/0/controllers/2/physicalDevices/20", UriKind::Drive, false, 0}, // no prefix
        {"/api/1.1/servers/0/controllers/2/physicalDevices/20", UriKind::Drive, false, 0},
        {"20", UriKind::Drive, false, 0},
        {"", UriKind::Drive, false, 0},
        {c + "/driveGroups/4294967295", UriKind::DriveGroup, true, 4294967295u},
        {c + "/driveGroups/4294967296", UriKind::DriveGroup, false, 0},
        {c + "/driveGroups/0/spares", UriKind::DriveGroup, false, 0},
        {c + "/virtualDrives/255", UriKind::VirtualDrive, true, 255},
        {c + "/virtualDrives/256", UriKind::VirtualDrive, false, 0},
        {c + "/freeSpaces/3072", UriKind::FreeSpace, true, 3072},
        {c + "/driveGroups/1/freeSpaces/4", UriKind::DriveGroupFreeSpace, true, 4},
        {c + "/driveGroups/1a/freeSpaces/4", UriKind::DriveGroupFreeSpace, false, 0},
    };
    for (const Case& k : cases) {
        ElementUri element;
        // A wrong result ends the test here, so the ids below are looked at only after a read that
        // succeeded.
        ASSERT_EQ(k.read, parseElementUri(k.uri, P, k.kind, element)) << k.uri;
        if (k.read) {
            // Each accepted row names controller 2, once as "02", which must read as the same
            // number.
            EXPECT_EQ(2u, element.controllerId) << k.uri;
            EXPECT_EQ(k.id, element.id) << k.uri;
        }
    }
}

TEST(ElementUri, OnlyTheRequestsOwnServerAndController)
{
    // Server "0" and this address name the same server, so either may stand in the URI while the
    // other stands in the request.
    const std::string local = utils::System::get_instance()->getMACAddress();
    struct Case {
        std::string uriServer;
        std::string uriController;
        std::string requestServer;
        std::uint32_t requestController;
        bool read;
    } cases[] = {
        {"0", "2", "0", 2, true},      {local, "2", "0", 2, true},       // this server by either of its names
        {"0", "2", local, 2, true},    {"AB:CD", "2", "ab:cd", 2, true}, // a server by its own name
        {"0", "3", "0", 2, false},                                       // another controller's element
        {"ab:cd", "2", "0", 2, false},                                   // another server's
        {"0", "2", "ab:cd", 2, false},
    };
    for (const Case& k : cases) {
        const std::string uri =
            P + "/servers/" + k.uriServer + "/controllers/" + k.uriController + "/physicalDevices/20";
        // No URI here names drive 7, so finding 7 afterwards shows that a refused read left the
        // caller's id alone.
        std::uint32_t id = 7;
        EXPECT_EQ(k.read, readOwnElementUri(uri, P, UriKind::Drive, k.requestServer, k.requestController, id))
            << uri << " for " << k.requestServer;
        EXPECT_EQ(k.read ? 20u : 7u, id) << uri;
    }
}

} // namespace
