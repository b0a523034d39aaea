// The controller's storage resources end to end, the real program behind
// nginx with the repository over the controller simulator: clearing a
// configuration (seen afterwards through the cache, which the simulator's
// event refreshes), the operating-system volume that refuses it, and the
// report files with the session check nginx makes before serving them.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ELogin.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESimulatorHome.h"

#include "LocalAccount.h"

#include "json/Elements.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;

double virtualDriveCount(E2EServer& server)
{
    const HttpResponse document = server.get("/servers/0/controllers/0");
    EXPECT_EQ(200, document.status) << document.body;
    return numberOf(parse(document)["value"]["properties"]["virtualDrivesCount"]["total"]);
}

TEST(ControllerStorageE2E, ClearedConfigurationShowsEmptyAfterTheEvent)
{
    E2EServer server(e2e::simulatorHome());
    server.start();
    ASSERT_EQ(4, virtualDriveCount(server));

    const HttpResponse cleared = server.request("DELETE", "/servers/0/controllers/0/configuration");
    ASSERT_EQ(200, cleared.status) << cleared.body;
    EXPECT_EQ(0, numberOf(parse(cleared)["status"][0]["code"]));

    // The cache drops the configuration when the simulator's event arrives.
    double count = -1;
    testsupport::waitFor([&] { return (count = virtualDriveCount(server)) == 0; }, testsupport::WAIT_LIMIT,
                         std::chrono::milliseconds(100));
    EXPECT_EQ(0, count);
}

TEST(ControllerStorageE2E, OperatingSystemVolumeRefusesTheClearUnlessForced)
{
    e2e::ServerOptions options = e2e::simulatorHome();
    options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/os-volume-hardware.json";
    E2EServer server(options);
    server.start();
    ASSERT_EQ(2, virtualDriveCount(server));

    const HttpResponse refused = server.request("DELETE", "/servers/0/controllers/0/configuration");
    EXPECT_EQ(400, refused.status) << refused.body;
    EXPECT_EQ(69637, numberOf(parse(refused)["status"][0]["code"])) << refused.body;
    EXPECT_EQ(2, virtualDriveCount(server));

    const HttpResponse forced = server.request("DELETE", "/servers/0/controllers/0/configuration?force=1");
    EXPECT_EQ(200, forced.status) << forced.body;
}

TEST(ControllerStorageE2E, ConfigurationSummaryAndOperationsAnswer)
{
    E2EServer server(e2e::simulatorHome());
    server.start();
    const HttpResponse summary = server.get("/servers/0/controllers/0/configuration");
    ASSERT_EQ(200, summary.status) << summary.body;
    // Drive 18 is a self-encrypting drive; none of the default drives is locked.
    EXPECT_EQ(0, numberOf(parse(summary)["value"]["properties"]["lockedPhysicalDeviceCount"]));
    const HttpResponse operations = server.get("/servers/0/controllers/0/operations?_=17");
    EXPECT_EQ(200, operations.status) << operations.body;
}

// Reports need a logged-in session with full access, and nginx serves them
// only to a session the server accepts.
TEST(ControllerStorageE2E, ReportFilesAreServedToSessionsOnly)
{
    authtest::LocalAccount admin(true);
    if (!admin.created()) {
        GTEST_SKIP() << admin.why();
    }
    E2EServer server(e2e::simulatorHome({{"bypassAuthentication", "0"}, {"admin_group", admin.group()}}));
    server.start();
    const HttpResponse login =
        server.request("POST", "/servers/0/login", e2e::hostLogin(admin.name(), admin.password()));
    ASSERT_EQ(200, login.status) << login.body;
    const std::vector<std::string> cookie = {"Cookie: " + login.cookie()};

    const HttpResponse made = server.request("GET", "/servers/0/controllers/0/diagnostic", "", cookie);
    ASSERT_EQ(200, made.status) << made.body;
    const std::string location = made.header("Location");
    ASSERT_EQ(0u, location.rfind("/report/", 0)) << location;
    EXPECT_GE(location.size(), std::string("/report/").size() + 32);

    const std::string path = server.home() + "/server/html" + location;
    struct stat file {};
    ASSERT_EQ(0, ::stat(path.c_str(), &file)) << path;
    EXPECT_EQ(0640u, file.st_mode & 07777);

    e2e::HttpRequest download;
    const std::string root = server.url("");
    download.url = root.substr(0, root.size() - std::string(E2EServer::URI_PREFIX).size()) + location;
    download.headers = cookie;
    const HttpResponse served = e2e::send(download);
    EXPECT_EQ(200, served.status) << served.body;
    EXPECT_FALSE(parse(served)["controller"].operator const json::Object&().Empty());

    // No session is 401; one the server no longer knows is 410, as on the
    // API itself.
    const struct {
        std::vector<std::string> headers;
        int http;
    } refusals[] = {{{}, 401}, {{"Cookie: SESSIONID=00000000-0000-0000-0000-000000000000"}, 410}};
    for (const auto& other : refusals) {
        download.headers = other.headers;
        const HttpResponse refused = e2e::send(download);
        EXPECT_EQ(other.http, refused.status) << refused.body;
        EXPECT_EQ(std::string::npos, refused.body.find("\"controller\""));
    }
    download.headers = cookie;
    download.url = root.substr(0, root.size() - std::string(E2EServer::URI_PREFIX).size()) + "/report/";
    EXPECT_NE(200, e2e::send(download).status) << "the folder is not listed";

    // The server report needs every controller's drive, virtual-drive,
    // drive-group and enclosure lists; until those resources answer it ends
    // with their status and writes nothing.
    const HttpResponse report = server.request("POST", "/servers/0/server/operations/REPORT", "", cookie);
    EXPECT_NE(200, report.status) << report.body;
    EXPECT_TRUE(parse(report).Empty()) << report.body;

    struct stat folder {};
    ASSERT_EQ(0, ::stat((server.home() + "/server/html/report").c_str(), &folder));
    EXPECT_EQ(02750u, folder.st_mode & 07777);
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
}

} // namespace
