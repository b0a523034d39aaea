// The Gateway plugin library as the plugin manager sees it: loaded from the
// plugins folder, started (its gateway manager handed out, an error line for
// the built-in list key), its REST APIs registered (the managed-server and
// users resources, and nothing more), stopped and unloaded.
#include "GatewayLibraryHome.h"
#include "support/TempHome.h"

#include "http/FCGIHTTPCommand.h"
#include "http/RestApi.h"
#include "launcher/Hubrex.h"
#include "plugins/framework/RemoteAuthenticator.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <boost/filesystem.hpp>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

namespace fs = boost::filesystem;

::testing::Environment* const configuration =
    ::testing::AddGlobalTestEnvironment(new gatewaytest::StandAloneConfiguration);

http::HTTPCommand::HTTPStatus_ inProcess(http::RestApi::RestVerb_ verb, const std::string& uri)
{
    std::unique_ptr<http::HTTPCommand> parent(
        http::FCGIHTTPCommand::create(static_cast<http::Cookie*>(nullptr), "/prefix"));
    std::unique_ptr<http::HTTPCommand> child(parent->clone(http::RestApi(verb, uri, true)));
    launcher::Hubrex::get_instance()->execute(child.get());
    return child->getResponseStatus();
}

TEST(GatewayLibrary, LoadStartStopUnload)
{
    fs::copy_file(ORVIK_TEST_GATEWAY_LIBRARY, testsupport::processHome().file("plugins/libGateway.so"));
    launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
    hubrex->startup();
    void* library = hubrex->getLibPtr(500);
    ASSERT_NE(library, nullptr);
    auto getID = reinterpret_cast<std::uint32_t (*)()>(::dlsym(library, "getID"));
    ASSERT_NE(getID, nullptr);
    EXPECT_EQ(getID(), 500u);
    auto getInstance = reinterpret_cast<void* (*)()>(::dlsym(library, "getInstance"));
    ASSERT_NE(getInstance, nullptr);
    EXPECT_NE(getInstance(), nullptr) << "the gateway manager, recorded by the start-up";
    // The configuration sets no list key: the start says so, without the key.
    utils::formatted_log_t::uninitializeLogger();
    const std::string log = testsupport::processHome().read("Logs/orvik.txt");
    EXPECT_NE(log.find(" | Notice: managed_server_list_key is the built-in default"), std::string::npos)
        << log;
    EXPECT_EQ(log.find(launcher::Preferences::get_instance()->getManagedServerListKey().substr(0, 16)),
              std::string::npos);

    EXPECT_FALSE(hubrex->serves(http::RestApi(http::RestApi::GET, "/foo", true))) << "no placeholder route";
    EXPECT_TRUE(hubrex->serves(http::RestApi(http::RestApi::GET, "/managedservers", true)));
    EXPECT_EQ(inProcess(http::RestApi::GET, "/managedservers"), http::HTTPCommand::HTTP_SUCCESS_OK)
        << "no session: no user, no list";
    // The CIM authenticator registered while the library loaded: HOST logins
    // to VMware hosts (agent kind 31).
    {
        std::unique_ptr<plugins::RemoteAuthenticator> cim(plugins::RemoteAuthenticator::create("HOST", 31));
        EXPECT_NE(cim, nullptr);
    }

    hubrex->shutdown();
    EXPECT_EQ(hubrex->getLibPtr(500), nullptr);
    EXPECT_EQ(plugins::RemoteAuthenticator::create("HOST", 31), nullptr) << "forgotten before the unload";
}

} // namespace
