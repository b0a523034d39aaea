/*
 * Drives the single plugin manager of a test process from an empty home to its shut-down. A global
 * test environment writes the configuration before the first test body runs. The start then puts
 * the libraries in place and fills the simulator, and only after that lets the manager load
 * anything. Requests and shut-down go to that same manager instance, so they need a completed
 * start.
 */
#include "repository/RepositoryPluginStart.h"

#include "http/FCGIHTTPCommand.h"
#include "http/RestApi.h"
#include "launcher/Hubrex.h"
#include "simulator/core/Simulator.h"
#include "support/TempHome.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace repotest {

namespace {

namespace fs = boost::filesystem;

// Registered during static initialisation, so its set-up runs ahead of every test. GoogleTest owns
// the object and deletes it.
class PluginConfiguration : public ::testing::Environment {
public:
    void SetUp() override { testsupport::processHome().write("conf/Orvik.conf", "installation_type = 1\n"); }
};

::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new PluginConfiguration);

} // namespace

void* startRepositoryPlugin(const std::string& hardware)
{
    const testsupport::TempHome& home = testsupport::processHome();
    for (const char* file : {"drovex.so", "drovexzq.so", "drovexgx-3.so", "drovexgx-2.so"}) {
        // Creating a link throws when the name already exists, so a second start in the same
        // process fails here.
        fs::create_symlink(fs::path(ORVIK_TEST_EDITION_DIR) / file, home.file(std::string("bin/") + file));
    }
    fs::copy_file(ORVIK_TEST_REPOSITORY_PLUGIN, home.file("plugins/libRepository.so"));
    // The hardware must be in the simulator before startup, which initialises the editions and
    // registers their controllers for events.
    drovexsim::Simulator::instance().loadHardwareText(hardware);

    launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
    hubrex->startup();
    return hubrex->getLibPtr(100);
}

http::HTTPCommand::HTTPStatus_ post(const std::string& uri)
{
    std::unique_ptr<http::HTTPCommand> parent(
        http::FCGIHTTPCommand::create(static_cast<http::Cookie*>(nullptr), "/prefix"));
    std::unique_ptr<http::HTTPCommand> child(parent->clone(http::RestApi(http::RestApi::POST, uri, true)));
    launcher::Hubrex::get_instance()->execute(child.get());
    return child->getResponseStatus();
}

void expectCacheRequestsAndShutdown()
{
    EXPECT_EQ(post("/forcecache"), http::HTTPCommand::HTTP_SUCCESS_OK);
    EXPECT_EQ(post("/controller/7/selectivecache"), http::HTTPCommand::HTTP_SUCCESS_OK);

    launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
    hubrex->shutdown();
    // Four is one for each library linked at the start. The comparison is exact, so uninitialising
    // an edition twice fails too.
    EXPECT_EQ(drovexsim::Simulator::instance().traceCountLegacy(0, 9), 4u)
        << "every edition uninitialised before the unload";
    EXPECT_EQ(hubrex->getLibPtr(100), nullptr);
}

} // namespace repotest
