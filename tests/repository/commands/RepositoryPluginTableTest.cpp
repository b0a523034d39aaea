// The Repository plugin library as every other library finds it: loaded by
// the plugin manager as library 100, its start-up publishes the command
// table that utils::CacheHelper hands out, its REST resources answer, and
// its shut-down cleans the repository up through the table.
#include "http/FCGIHTTPCommand.h"
#include "http/RestApi.h"
#include "launcher/Hubrex.h"
#include "simulator/core/Simulator.h"
#include "support/TempHome.h"
#include "utils/CacheHelper.h"

#include "controllerlib/CommandHelperInfo.h"

#include <boost/filesystem.hpp>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

TEST(RepositoryPluginTable, TheStartedLibraryPublishesTheTableAndTheShutDownCleansUp)
{
    const testsupport::TempHome& home = testsupport::processHome();
    for (const char* file : {"drovex.so", "drovexzq.so", "drovexgx-3.so", "drovexgx-2.so"}) {
        fs::create_symlink(fs::path(ORVIK_TEST_EDITION_DIR) / file, home.file(std::string("bin/") + file));
    }
    fs::copy_file(ORVIK_TEST_REPOSITORY_PLUGIN, home.file("plugins/libRepository.so"));
    drovexsim::Simulator& simulator = drovexsim::Simulator::instance();
    simulator.loadHardwareText(R"({"tickMs": 0, "controllers": [
        {"family": "BK", "id": 0, "pci": [3, 0, 0], "productName": "Brimlok RAID 7720"},
        {"family": "GX2", "id": 0, "pci": [7, 0, 0]}]})");

    launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
    hubrex->startup();
    void* library = hubrex->getLibPtr(100);
    ASSERT_NE(library, nullptr);

    const _COMMAND_HELPER_INFO* table = utils::CacheHelper::get_instance()->getCommandHelperInstance(library);
    ASSERT_NE(table, nullptr) << "the start-up publishes the table";
    uint16_t indexes[64] = {};
    uint8_t count = 0;
    ASSERT_EQ(table->getControllersList(indexes, &count, "0", "unknown"), 0);
    EXPECT_EQ(count, 2);
    char generation[8] = {};
    EXPECT_EQ(table->getControllerGenName(indexes[1], generation, "0", "unknown"), 0);
    EXPECT_STREQ(generation, "GX2");
    std::vector<uint8_t> info(2384, 0);
    simulator.clearTrace();
    EXPECT_EQ(table->getControllerInfo(indexes[0], info.data(), "0", "unknown"), 0);
    EXPECT_EQ(table->getControllerInfo(indexes[0], info.data(), "0", "unknown"), 0);
    EXPECT_EQ(simulator.traceCount(0x01010000), 1u) << "the second read comes from the cache";
    EXPECT_STREQ(table->getErrorDesc(12), "0x11002");

    EXPECT_EQ(post("/forcecache"), http::HTTPCommand::HTTP_SUCCESS_OK);
    EXPECT_EQ(post("/controller/7/selectivecache"), http::HTTPCommand::HTTP_SUCCESS_OK);

    hubrex->shutdown();
    EXPECT_EQ(simulator.traceCountLegacy(0, 9), 4u) << "every edition uninitialised before the unload";
    EXPECT_EQ(hubrex->getLibPtr(100), nullptr);
}

} // namespace
