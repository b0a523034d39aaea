// The Repository plugin library as the plugin manager sees it: loaded from
// the plugins folder, started (which loads and initialises the controller
// library editions), dispatched to, stopped (which uninitialises every
// edition before the library goes) and unloaded.
#include "repository/RepositoryPluginStart.h"
#include "simulator/core/Simulator.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>

namespace {

TEST(RepositoryPlugin, LoadStartStopUnload)
{
    void* library = repotest::startRepositoryPlugin(R"({"tickMs": 0, "controllers": [
        {"family": "BK", "id": 0, "pci": [3, 0, 0]}, {"family": "GX2", "id": 0, "pci": [7, 0, 0]}]})");
    ASSERT_NE(library, nullptr);
    const drovexsim::Simulator& simulator = drovexsim::Simulator::instance();
    EXPECT_EQ(simulator.traceCountLegacy(0, 0), 4u) << "every edition initialised";
    EXPECT_EQ(simulator.traceCountLegacy(0, 1), 2u) << "each controller registered for events";

    auto getID = reinterpret_cast<std::uint32_t (*)()>(::dlsym(library, "getID"));
    auto getBuildTime = reinterpret_cast<std::string (*)()>(::dlsym(library, "getBuildTime"));
    auto getHelperInstance = reinterpret_cast<void* (*)()>(::dlsym(library, "getHelperInstance"));
    ASSERT_TRUE(getID && getBuildTime && getHelperInstance);
    EXPECT_EQ(getID(), 100u);
    EXPECT_TRUE(std::regex_match(getBuildTime(), std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})")))
        << getBuildTime();

    repotest::expectCacheRequestsAndShutdown();
}

} // namespace
