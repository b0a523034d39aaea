// The Pelorin plugin library as the plugin manager sees it: loaded from the
// plugins folder, started (the local registration and its monitor),
// answering GET "/servers" without a session, stopped (every thread of the
// library joined) and unloaded.
#include "compat/slp/PrivateNetwork.h"
#include "support/TempHome.h"

#include "http/FCGIHTTPCommand.h"
#include "http/RestApi.h"
#include "launcher/Hubrex.h"

#include <boost/filesystem.hpp>
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fs = boost::filesystem;

bool s_hostInterface = false;

class LibraryConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        s_hostInterface = slptest::addHostInterface("198.51.100.1");
        testsupport::processHome().write("conf/Orvik.conf", "installation_type = 0\n"
                                                            "enable_multicast = 1\n"
                                                            "slp_interface = lo\n");
    }
};

::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new LibraryConfiguration);

// The names of this process's threads.
std::string threadNames()
{
    std::string names;
    DIR* tasks = ::opendir("/proc/self/task");
    for (dirent* entry = tasks ? ::readdir(tasks) : nullptr; entry != nullptr; entry = ::readdir(tasks)) {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name)) {
            names += name + ";";
        }
    }
    if (tasks != nullptr) {
        ::closedir(tasks);
    }
    return names;
}

// In the private network, whose host interface gives the server an address,
// with discovery held to the loopback interface (slp_interface "lo").
TEST(PelorinLibrary, LoadStartStopUnload)
{
    if (!s_hostInterface) {
        GTEST_SKIP() << "no private network with a host interface: " << slptest::privateNetworkProblem();
    }
    fs::copy_file(ORVIK_TEST_PELORIN_LIBRARY, testsupport::processHome().file("plugins/libPelorin.so"));
    launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
    hubrex->startup();
    void* library = hubrex->getLibPtr(300);
    ASSERT_NE(library, nullptr);
    auto getID = reinterpret_cast<std::uint32_t (*)()>(::dlsym(library, "getID"));
    ASSERT_NE(getID, nullptr);
    EXPECT_EQ(getID(), 300u);
    // The monitor names itself once it runs (within a minute on a loaded machine).
    for (int wait = 0; wait < 6000 && threadNames().find("IPChangeMonitor") == std::string::npos; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(threadNames().find("IPChangeMonitor"), std::string::npos) << threadNames();

    std::unique_ptr<http::HTTPCommand> parent(
        http::FCGIHTTPCommand::create(static_cast<http::Cookie*>(nullptr), "/prefix"));
    std::unique_ptr<http::HTTPCommand> child(
        parent->clone(http::RestApi(http::RestApi::GET, "/servers", false)));
    hubrex->execute(child.get());
    EXPECT_EQ(child->getResponseStatus(), http::HTTPCommand::HTTP_SUCCESS_OK);

    hubrex->shutdown();
    EXPECT_EQ(hubrex->getLibPtr(300), nullptr);
    const std::string left = threadNames();
    for (const char* thread : {"IPChangeMonitor", "remoteserverthr", "slpnotification", "slpagent"}) {
        EXPECT_EQ(left.find(thread), std::string::npos) << thread << " still runs: " << left;
    }
}

} // namespace
