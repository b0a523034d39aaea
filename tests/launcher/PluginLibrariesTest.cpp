// The plugin manager against the built test plugin libraries: loaded in name
// order, started by library identifier, dispatched to, stopped in reverse,
// unloaded, and nothing of them left in the maps.
#include "http/FCGIHTTPCommand.h"
#include "http/RestApi.h"
#include "launcher/Hubrex.h"
#include "support/TempHome.h"
#include "json/Elements.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace {

namespace fs = boost::filesystem;

void copyPlugin(const std::string& target, const std::string& asName)
{
    fs::copy_file(std::string(ORVIK_TEST_PLUGIN_DIR) + "/lib" + target + ".so",
                  testsupport::processHome().file("plugins/" + asName), fs::copy_option::overwrite_if_exists);
}

http::HTTPCommand::HTTPStatus_ getStatus(const std::string& uri, std::string* plugin = nullptr)
{
    std::unique_ptr<http::HTTPCommand> parent(
        http::FCGIHTTPCommand::create(static_cast<http::Cookie*>(nullptr), "/prefix"));
    std::unique_ptr<http::HTTPCommand> child(parent->clone(http::RestApi(http::RestApi::GET, uri, true)));
    launcher::Hubrex::get_instance()->execute(child.get());
    if (plugin != nullptr && child->getResponseStatus() == http::HTTPCommand::HTTP_SUCCESS_OK) {
        *plugin = static_cast<const json::String&>(child->getResponseBody()["plugin"]).Value();
    }
    return child->getResponseStatus();
}

TEST(PluginLibraries, LoadStartDispatchStopUnload)
{
    // alpha (id 300) sorts before beta (id 200); a file that is no library is skipped.
    copyPlugin("TestPluginAlpha", "a_alpha.so");
    copyPlugin("TestPluginBeta", "b_beta.so");
    testsupport::processHome().write("plugins/c_readme.so", "not a library");
    const std::string events = testsupport::processHome().file("plugin-events.txt");
    fs::remove(events);

    launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
    hubrex->startup();
    EXPECT_NE(nullptr, hubrex->getLibPtr(200));
    EXPECT_NE(nullptr, hubrex->getLibPtr(300));
    EXPECT_EQ(nullptr, hubrex->getLibPtr(100));
    EXPECT_EQ(nullptr, hubrex->getGatewayManagerInstance());
    EXPECT_EQ("beta start\nalpha start\n", testsupport::processHome().read("plugin-events.txt"));

    std::string plugin;
    EXPECT_EQ(http::HTTPCommand::HTTP_SUCCESS_OK, getStatus("/servers/5/testplugin/beta", &plugin));
    EXPECT_EQ("beta", plugin);
    EXPECT_EQ(http::HTTPCommand::HTTP_SUCCESS_OK, getStatus("/servers/5/testplugin/alpha", &plugin));
    EXPECT_EQ("alpha", plugin);

    hubrex->shutdown();
    // Highest load order first; libraries are freed in identifier order.
    EXPECT_EQ("beta start\nalpha start\nalpha stop\nbeta stop\nbeta unload\nalpha unload\n",
              testsupport::processHome().read("plugin-events.txt"));
    EXPECT_EQ(nullptr, hubrex->getLibPtr(200));
    EXPECT_TRUE(hubrex->getApiList().empty());
    // Nothing of the unloaded libraries answers any more.
    EXPECT_EQ(http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, getStatus("/servers/5/testplugin/alpha"));
}

} // namespace
