// The free space a creation on a free hole names is parsed, never run as
// given: only the two free-space forms under the URI prefix, decimal ids
// and this server pass.
#include "plugins/model/FreeSpaceReference.h"

#include "utils/System.h"

#include <gtest/gtest.h>

namespace {

using plugins::model::FreeSpaceReference;
using plugins::model::parseDriveGroupUri;
using plugins::model::parseFreeSpaceUri;

const std::string P = "/api/1.0";

TEST(FreeSpaceReference, OnlyTheFreeSpaceFormsOfThisServerPass)
{
    // The third row names the server by this address instead of "0"; both count as this server.
    const std::string local = utils::System::get_instance()->getMACAddress();
    // The member defaults let a refused row give only its URI and false. 70000 is refused rather
    // than cut to 16 bits, which would make it controller 4464.
    struct Case {
        std::string uri;
        bool parsed;
        bool ofDriveGroup = false;
        std::uint32_t controller = 0;
        std::uint32_t group = 0;
        std::uint64_t space = 0;
    } cases[] = {
        {P + "/servers/0/controllers/2/drivegroups/1/freespaces/0", true, true, 2, 1, 0},
        {P + "/servers/0/controllers/2/driveGroups/1/freeSpaces/3", true, true, 2, 1, 3},
        {P + "/servers/" + local + "/controllers/0/freespaces/3072", true, false, 0, 0, 3072},
        {"/servers/0/controllers/2/drivegroups/1/freespaces/0", false},         // no prefix
        {"/xyz/1.0/servers/0/controllers/2/drivegroups/1/freespaces/0", false}, // another prefix
        {P + "/servers/10.0.0.9/controllers/0/freespaces/1", false},            // another server
        {P + "/servers/0/controllers/0/configuration", false},
        {P + "/servers/0/controllers/0/drivegroups/1/freespaces/1/../../../configuration", false},
        {P + "/servers/0/controllers/0/drivegroups/x/freespaces/1", false},
        {P + "/servers/0/controllers/0/freespaces/1?foreign=1", false},
        {P + "/servers/0/controllers/0//freespaces/1", false},
        {P + "/servers/0/controllers/70000/freespaces/1", false},
        {P + "/servers/0/controllers/0/freespaces/-1", false},
    };
    for (const Case& c : cases) {
        // A fresh reference for each row, so no value left by an earlier row can satisfy the
        // checks.
        FreeSpaceReference ref;
        // ASSERT ends the test at the first wrong verdict, so the fields below are compared only
        // after a parse that succeeded; what a refused URI leaves in ref is not checked.
        ASSERT_EQ(c.parsed, parseFreeSpaceUri(c.uri, P, ref)) << c.uri;
        if (c.parsed) {
            EXPECT_EQ(c.ofDriveGroup, ref.ofDriveGroup) << c.uri;
            EXPECT_EQ(c.controller, ref.controllerId.value()) << c.uri;
            EXPECT_EQ(c.group, ref.driveGroupId.value()) << c.uri;
            EXPECT_EQ(c.space, ref.freeSpaceId.value()) << c.uri;
        }
    }
    FreeSpaceReference ref;
    ASSERT_TRUE(parseFreeSpaceUri(P + "/servers/0/controllers/2/drivegroups/1/freespaces/4", P, ref));
    // With the server id set to "0" here, the expected path does not depend on what the parse
    // stored in it; path() gives the form without the prefix P.
    ref.serverId = "0";
    EXPECT_EQ("/servers/0/controllers/2/drivegroups/1/freespaces/4", ref.path());

    std::string server;
    // Both ids start at 9, a value the URI does not contain, so a parse that returned true without
    // filling them would fail the checks for 3 and 2.
    plugins::ids::Controller controller(9);
    plugins::ids::DriveGroup group(9);
    EXPECT_TRUE(
        parseDriveGroupUri(P + "/servers/0/controllers/3/driveGroups/2", P, server, controller, group));
    EXPECT_EQ(3u, controller.value());
    EXPECT_EQ(2u, group.value());
    // The URI must end at the group id: one more segment refuses it.
    EXPECT_FALSE(parseDriveGroupUri(P + "/servers/0/controllers/3/driveGroups/2/spares", P, server,
                                    controller, group));
}

} // namespace
