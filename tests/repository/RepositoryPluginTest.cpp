// The Repository plugin library as the plugin manager sees it: loaded from
// the plugins folder, started (which loads and initialises the controller
// library editions), dispatched to, stopped (which uninitialises every
// edition before the library goes) and unloaded.
#include "http/FCGIHTTPCommand.h"
#include "http/RestApi.h"
#include "launcher/Hubrex.h"
#include "simulator/core/Simulator.h"
#include "support/TempHome.h"

#include <boost/filesystem.hpp>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <regex>
#include <string>

namespace {

namespace fs = boost::filesystem;

class PluginConfiguration : public ::testing::Environment {
public:
    void SetUp() override { testsupport::processHome().write("conf/Orvik.conf", "installation_type = 1\n"); }
};

::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new PluginConfiguration);

http::HTTPCommand::HTTPStatus_ post(const std::string& uri)
{
    std::unique_ptr<http::HTTPCommand> parent(
        http::FCGIHTTPCommand::create(static_cast<http::Cookie*>(nullptr), "/prefix"));
    std::unique_ptr<http::HTTPCommand> child(parent->clone(http::RestApi(http::RestApi::POST, uri, true)));
    launcher::Hubrex::get_instance()->execute(child.get());
    return child->getResponseStatus();
}

TEST(RepositoryPlugin, LoadStartStopUnload)
{
    const testsupport::TempHome& home = testsupport::processHome();
    for (const char* file : {"drovex.so", "drovexzq.so", "drovexgx-3.so", "drovexgx-2.so"}) {
        fs::create_symlink(fs::path(ORVIK_TEST_EDITION_DIR) / file, home.file(std::string("bin/") + file));
    }
    fs::copy_file(ORVIK_TEST_REPOSITORY_PLUGIN, home.file("plugins/libRepository.so"));
    drovexsim::Simulator& simulator = drovexsim::Simulator::instance();
    simulator.loadHardwareText(R"({"tickMs": 0, "controllers": [
        {"family": "BK", "id": 0, "pci": [3, 0, 0]}, {"family": "GX2", "id": 0, "pci": [7, 0, 0]}]})");

    launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
    hubrex->startup();
    void* library = hubrex->getLibPtr(100);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(simulator.traceCountLegacy(0, 0), 4u) << "every edition initialised";
    EXPECT_EQ(simulator.traceCountLegacy(0, 1), 2u) << "each controller registered for events";

    auto getID = reinterpret_cast<std::uint32_t (*)()>(::dlsym(library, "getID"));
    auto getBuildTime = reinterpret_cast<std::string (*)()>(::dlsym(library, "getBuildTime"));
    auto getHelperInstance = reinterpret_cast<void* (*)()>(::dlsym(library, "getHelperInstance"));
    ASSERT_TRUE(getID && getBuildTime && getHelperInstance);
    EXPECT_EQ(getID(), 100u);
    EXPECT_TRUE(std::regex_match(getBuildTime(), std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})")))
        << getBuildTime();

    EXPECT_EQ(post("/forcecache"), http::HTTPCommand::HTTP_SUCCESS_OK);
    EXPECT_EQ(post("/controller/7/selectivecache"), http::HTTPCommand::HTTP_SUCCESS_OK);

    hubrex->shutdown();
    EXPECT_EQ(simulator.traceCountLegacy(0, 9), 4u) << "every edition uninitialised before the unload";
    EXPECT_EQ(hubrex->getLibPtr(100), nullptr);
}

} // namespace
