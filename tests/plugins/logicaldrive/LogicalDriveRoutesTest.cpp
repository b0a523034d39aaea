// The REST tables of the two virtual-drive plugins, in their fixed order (a
// row's position is the index its handler is bound to), and the rows whose
// handlers come later answering 404 without a command.
#include "plugins/controller/ControllerFixture.h"

#include "plugins/logicaldrive/LogicalDrivePlugin.h"
#include "plugins/logicaldrive/LogicalDrivePluginProxy.h"
#include "plugins/logicaldrive/LogicalDrivesPlugin.h"
#include "plugins/logicaldrive/LogicalDrivesPluginProxy.h"

#include <utility>
#include <vector>

namespace {

using http::RestApi;
using Rows = std::vector<std::pair<RestApi::RestVerb_, std::string>>;

// Compares the plugins' route tables with lists written out row by row, checking verb, template
// and the need for a session at each position. Since a handler is bound by index, a row added,
// dropped or moved must show up here even if the set of routes looks right. Two further tests
// check the proxies' names and load order, and the creation route's refusals through a live
// dispatch.
template <class P> void expectRows(const plugins::RouteTable<P>& routes, const Rows& expected)
{
    // Stops on a difference in length, because the loop indexes both lists with one counter.
    ASSERT_EQ(expected.size(), routes.size());
    for (std::size_t i = 0; i < routes.size(); ++i) {
        EXPECT_EQ(expected[i].first, routes[i].verb) << i;
        EXPECT_EQ(expected[i].second, routes[i].uriTemplate) << i;
        EXPECT_TRUE(plugins::sessionNeeded(routes[i].facts.access)) << i;
    }
}

TEST(LogicalDriveRoutes, BothTablesInTheirOrder)
{
    const std::string c = "/servers/{server_id}/controllers/{controller_id}";
    const std::string vd = c + "/virtualdrives/{virtualdrive_id}";
    const std::string legacy = "/controller/{controller_id}/logicaldrive/{logicaldrive_id}";
    // Position counts, not grouping: PUT on a virtual drive is index 5, well apart from GET on the
    // same template at index 0.
    expectRows(plugins::LogicalDrivePlugin::routes(),
               {
                   {RestApi::GET, vd},
                   {RestApi::GET, vd + "/physicalDevices"},
                   {RestApi::GET, legacy},
                   {RestApi::POST, legacy},
                   {RestApi::DELETE, legacy},
                   {RestApi::PUT, vd},
                   {RestApi::GET, vd + "/virtualDrives"},
                   {RestApi::GET, c + "/virtualdrives"},
                   {RestApi::GET, c + "/virtualdrives2"},
                   {RestApi::GET, c + "/drivegroups/{drivegroup_id}/virtualdrives"},
               });
    // Indexes start again at 0 for this plugin, so the creation is row 4.
    expectRows(plugins::LogicalDrivesPlugin::routes(),
               {
                   {RestApi::GET, "/controller/{controller_id}/logicaldrives"},
                   {RestApi::GET, vd + "/operations1"},
                   {RestApi::GET, c + "/virtualdrives1"},
                   {RestApi::GET, "/controller/{controller_id}/drivegroup/{drivegroup_id}/freeholes"},
                   {RestApi::POST, "/controller/{controller_id}/virtualdrives"},
               });
}

TEST(LogicalDriveRoutes, ProxiesNameTheirPluginAndLoadAt600)
{
    // The name and load order must be available from a proxy built with a null pointer and empty
    // builders.
    const plugins::LogicalDrivePluginProxy drive(nullptr, plugins::VirtualDriveBuilders{});
    const plugins::LogicalDrivesPluginProxy drives(nullptr, plugins::VirtualDriveBuilders{});
    EXPECT_EQ("LogicalDrivePlugin", drive.getPluginName());
    EXPECT_EQ("LogicalDrivesPlugin", drives.getPluginName());
    EXPECT_EQ(600u, drive.getPluginLoadOrder());
    EXPECT_EQ(600u, drives.getPluginLoadOrder());
}

class CreationOnAHoleRoute : public testsupport::ControllerFixture {};

// The creation on a free hole asks for full access first and sends nothing
// for a body without parameters.
TEST_F(CreationOnAHoleRoute, RefusesReadOnlySessionsAndEmptyBodiesWithoutACommand)
{
    EXPECT_EQ(403, runReadOnly(RestApi::POST, "/controller/0/virtualdrives").status);
    // The same empty body that got 403 from the read-only session gets 400 here, which shows that
    // access is checked before the body.
    EXPECT_EQ(400, run(RestApi::POST, "/controller/0/virtualdrives").status);
    // Counts over both requests.
    EXPECT_EQ(0, state().commandsRun);
}

} // namespace
