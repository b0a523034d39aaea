// The REST table of the physical-drive plugin: 27 rows in their fixed order
// (a row's position is the index its handler is bound to), and a row whose
// handler is not written yet answering 404.
#include "DriveFixture.h"

#include "plugins/physicaldisk/PhysicalDiskPlugin.h"

#include <algorithm>

namespace drivetest {
namespace {

using plugins::PhysicalDiskPlugin;

// Walks the plugin's static route table beside a handwritten list and compares them by position:
// verb, URI template, session requirement and a non-null handler. The shared prefixes are composed
// first, so the list spells out just the part in which the operation rows differ. A row inserted
// or moved shows up as a mismatch at its index, which each check prints.
TEST(PhysicalDiskRoutes, TwentySevenRowsInTheirOrder)
{
    const plugins::RouteTable<PhysicalDiskPlugin>& routes = PhysicalDiskPlugin::routes();
    // Ends the test on a wrong size, because the loop below runs to routes.size() and also indexes
    // expected: a 28th row would read past the end of that list.
    ASSERT_EQ(27u, routes.size());
    const std::string d =
        "/servers/{server_id}/controllers/{controller_id}/physicalDevices/{physical_device_id}";
    const std::string o = d + "/operations";
    // Indices count from 0. The eight operations from REBUILD to ERASE are read at 4 to 11 and
    // posted at 12 to 19 in the same order, so a POST sits eight after its GET: REBUILD at 4 and
    // 12, ERASE at 11 and 19.
    const std::vector<std::pair<http::RestApi::RestVerb_, std::string>> expected = {
        {http::RestApi::GET, d},
        {http::RestApi::GET, "/controller/{controller_id}/physicaldevice/{physical_device_id}/support_"},
        {http::RestApi::PUT, "/controller/{controller_id}/physicaldevice/{physical_device_id}"},
        {http::RestApi::GET, o},
        {http::RestApi::GET, o + "/REBUILD"},
        {http::RestApi::GET, o + "/COPYBACK"},
        {http::RestApi::GET, o + "/STATE-CHANGE"},
        {http::RestApi::GET, o + "/CLEAR"},
        {http::RestApi::GET, o + "/LOCATE"},
        {http::RestApi::GET, o + "/REMOVAL"},
        {http::RestApi::GET, o + "/SPARE"},
        {http::RestApi::GET, o + "/ERASE"},
        {http::RestApi::POST, o + "/REBUILD"},
        {http::RestApi::POST, o + "/COPYBACK"},
        {http::RestApi::POST, o + "/STATE-CHANGE"},
        {http::RestApi::POST, o + "/CLEAR"},
        {http::RestApi::POST, o + "/LOCATE"},
        {http::RestApi::POST, o + "/REMOVAL"},
        {http::RestApi::POST, o + "/SPARE"},
        {http::RestApi::POST, o + "/ERASE"},
        {http::RestApi::GET, o + "/PATROL-READ"},
        {http::RestApi::POST, o + "/SECURITY"},
        {http::RestApi::GET, o + "/SECURITY"},
        {http::RestApi::GET, "/servers/{server_id}/controllers/{controller_id}/physicalDevices"},
        {http::RestApi::GET,
         "/servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/physicaldevices"},
        {http::RestApi::GET, o + "/INITIALIZATION"},
        {http::RestApi::POST, o + "/INITIALIZATION"},
    };
    for (std::size_t i = 0; i < routes.size(); ++i) {
        EXPECT_EQ(expected[i].first, routes[i].verb) << i;
        EXPECT_EQ(expected[i].second, routes[i].uriTemplate) << i;
        EXPECT_TRUE(plugins::sessionNeeded(routes[i].facts.access)) << i;
        EXPECT_TRUE(routes[i].handler != nullptr) << i;
    }
}

} // namespace
} // namespace drivetest
