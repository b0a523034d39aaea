// The Repository plugin library as every other library finds it: loaded by
// the plugin manager as library 100, its start-up publishes the command
// table that utils::CacheHelper hands out, its REST resources answer, and
// its shut-down cleans the repository up through the table.
#include "launcher/Hubrex.h"
#include "plugins/support/CommandTable.h"
#include "repository/RepositoryPluginStart.h"
#include "simulator/core/Simulator.h"
#include "utils/CacheHelper.h"

#include "controllerlib/CommandHelperInfo.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(RepositoryPluginTable, TheStartedLibraryPublishesTheTableAndTheShutDownCleansUp)
{
    void* library = repotest::startRepositoryPlugin(R"({"tickMs": 0, "controllers": [
        {"family": "BK", "id": 0, "pci": [3, 0, 0], "productName": "Brimlok RAID 7720"},
        {"family": "GX2", "id": 0, "pci": [7, 0, 0]}]})");
    ASSERT_NE(library, nullptr);
    drovexsim::Simulator& simulator = drovexsim::Simulator::instance();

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
    EXPECT_EQ(plugins::support::commandTable(), table) << "the plugins find the published table";
    EXPECT_EQ(plugins::support::commandTable(), table) << "and find it again";

    repotest::expectCacheRequestsAndShutdown();
    EXPECT_EQ(plugins::support::commandTable(), nullptr) << "no table of an unloaded library";

    // Loaded again, the plugins find the new library's table, not the old one.
    launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
    hubrex->startup();
    void* reloaded = hubrex->getLibPtr(100);
    ASSERT_NE(reloaded, nullptr);
    const _COMMAND_HELPER_INFO* fresh =
        utils::CacheHelper::get_instance()->getCommandHelperInstance(reloaded);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(plugins::support::commandTable(), fresh);
    count = 0;
    ASSERT_EQ(plugins::support::commandTable()->getControllersList(indexes, &count, "0", "unknown"), 0);
    EXPECT_EQ(count, 2);
    hubrex->shutdown();
    EXPECT_EQ(plugins::support::commandTable(), nullptr);
}

} // namespace
