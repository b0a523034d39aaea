// The server end to end: the real program behind nginx, real HTTP requests.
#include "e2e/support/E2EServer.h"
#include "support/TempHome.h"
#include "support/WaitFor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;

e2e::ServerOptions withAlphaPlugin(const std::string& eventsFile)
{
    e2e::ServerOptions options;
    options.plugins["libTestPluginAlpha.so"] = e2e::testPluginPath("TestPluginAlpha");
    options.environment["ORVIK_TEST_PLUGIN_EVENTS"] = eventsFile;
    return options;
}

// The line every start writes while no session is checked.
const char* const BYPASS_WARNING = "bypassAuthentication is on: every request is served with full access";

// The statistics row of a REST API in the last table of the log.
std::string lastRowOf(const std::string& log, const std::string& uri)
{
    const std::string::size_type at = log.rfind("| " + uri);
    if (at == std::string::npos) {
        return std::string();
    }
    return log.substr(at, log.find('\n', at) - at);
}

TEST(RequestCoreE2E, UnknownPathsAnswer405AndTheServerStopsInOrder)
{
    E2EServer server;
    server.start();

    EXPECT_EQ(405, server.get("/servers/0/nothing-here").status);
    EXPECT_EQ(405, server.request("DELETE", "/servers/0").status);

    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
    EXPECT_NE(std::string::npos, server.logText().find("**COUNT = Number of times the API is being invoked"));
    EXPECT_EQ(std::string::npos, server.logText().find(BYPASS_WARNING));
}

TEST(RequestCoreE2E, PluginLibraryIsLoadedStartedDispatchedAndStopped)
{
    const std::string events = testsupport::processHome().file("plugin-events.txt");
    E2EServer server(withAlphaPlugin(events));
    server.start();

    HttpResponse described = server.get("/servers/0/testplugin/alpha");
    ASSERT_EQ(200, described.status) << described.body;
    EXPECT_NE(std::string::npos, described.body.find("\"plugin\" : \"alpha\"")) << described.body;
    EXPECT_NE(std::string::npos, described.body.find("\"started\" : true")) << described.body;
    EXPECT_NE(std::string::npos, described.body.find("\"server\" : \"0\"")) << described.body;
    EXPECT_EQ("application/json", described.header("Content-Type"));
    EXPECT_EQ("no-cache, no-store, max-age=0, must-revalidate", described.header("Cache-Control"));
    EXPECT_EQ("", described.cookie());

    // The handler's own status reaches the client.
    HttpResponse echoed =
        server.request("POST", "/servers/7/testplugin/alpha/echo", "{\"name\": \"x\", \"n\": 5}");
    EXPECT_EQ(201, echoed.status);
    EXPECT_NE(std::string::npos, echoed.body.find("\"name\" : \"x\"")) << echoed.body;

    // An in-process call through a clone of the command.
    HttpResponse nested = server.get("/servers/3/testplugin/alpha/nested");
    EXPECT_EQ(200, nested.status);
    EXPECT_NE(std::string::npos, nested.body.find("\"childStatus\" : 200")) << nested.body;

    // Slashes are not merged on the way: an empty server id reaches the plugin.
    HttpResponse emptyServer = server.get("/servers//testplugin/alpha");
    EXPECT_EQ(200, emptyServer.status);
    EXPECT_NE(std::string::npos, emptyServer.body.find("\"server\" : \"\"")) << emptyServer.body;

    // A protected API without a session is refused: 401 by the authentication
    // plugin, 403 when none is installed.
    const long refused = server.get("/servers/0/testplugin/alpha/protected").status;
    EXPECT_TRUE(refused == 401 || refused == 403) << refused;

    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
    EXPECT_EQ("alpha start\nalpha stop\nalpha unload\n", e2e::readFile(events));
    const std::string log = server.logText();
    EXPECT_NE(std::string::npos, log.find("test plugin alpha started"));
    EXPECT_NE(std::string::npos, log.find("test plugin alpha stopped"));
    // The statistics logged at shut-down count the two GETs and the nested call's child.
    const std::string row = lastRowOf(log, "/servers/{server_id}/testplugin/alpha ");
    EXPECT_NE(std::string::npos, row.find("|       3 |")) << row;
}

TEST(RequestCoreE2E, StandAloneBypassRunsProtectedApisWithoutASession)
{
    e2e::ServerOptions options;
    options.plugins["libTestPluginAlpha.so"] = e2e::testPluginPath("TestPluginAlpha");
    options.settings["bypassAuthentication"] = "1";
    E2EServer server(options);
    server.start();
    EXPECT_EQ(200, server.get("/servers/0/testplugin/alpha/protected").status);
    EXPECT_EQ(0, server.stopServer());
    EXPECT_NE(std::string::npos, server.logText().find(std::string("Error: ") + BYPASS_WARNING));
}

TEST(RequestCoreE2E, BodiesThatCannotBeReadAreRefusedBeforeAnyPlugin)
{
    e2e::ServerOptions options;
    options.plugins["libTestPluginAlpha.so"] = e2e::testPluginPath("TestPluginAlpha");
    E2EServer server(options);
    server.start();

    HttpResponse invalid = server.request("POST", "/servers/0/testplugin/alpha/echo", "{\"name\": ");
    EXPECT_EQ(400, invalid.status);
    EXPECT_NE(std::string::npos, invalid.body.find("\"code\" : 2")) << invalid.body;
    EXPECT_NE(std::string::npos, invalid.body.find("\"description\" : \"Invalid Input\"")) << invalid.body;

    const std::string large = "{\"data\": \"" + std::string(70000, 'a') + "\"}";
    EXPECT_EQ(413, server.request("POST", "/servers/0/testplugin/alpha/echo", large).status);

    EXPECT_EQ(0, server.stopServer());
    // Neither body reached the plugin.
    EXPECT_NE(std::string::npos,
              lastRowOf(server.logText(), "/servers/{server_id}/testplugin/alpha/echo ").find("|       0 |"));
}

TEST(RequestCoreE2E, ClientThatLeavesBeforeTheAnswerDoesNotEndTheServer)
{
    e2e::ServerOptions options;
    options.plugins["libTestPluginAlpha.so"] = e2e::testPluginPath("TestPluginAlpha");
    E2EServer server(options);
    server.start();

    // The client gives up; nginx closes the FastCGI connection before the
    // server writes its large answer.
    e2e::HttpRequest impatient;
    impatient.url = server.url("/servers/0/testplugin/alpha/slow");
    impatient.timeoutSeconds = 1;
    EXPECT_EQ(0, e2e::send(impatient).status);
    std::this_thread::sleep_for(std::chrono::seconds(2));

    EXPECT_EQ(200, server.get("/servers/0/testplugin/alpha").status);
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
}

// nginx keeps its FastCGI connections open between requests: every request
// on them is answered, and a request that waits long holds only its own
// connection (the release reaches the server while the hold waits for it).
TEST(RequestCoreE2E, KeptConnectionsAnswerEveryRequestAndAWaitingOneHoldsUpNoOther)
{
    e2e::ServerOptions options;
    options.plugins["libTestPluginAlpha.so"] = e2e::testPluginPath("TestPluginAlpha");
    E2EServer server(options);
    server.start();

    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(200, server.get("/servers/0/testplugin/alpha").status) << i;
    }
    std::vector<std::future<HttpResponse>> holds;
    for (int i = 0; i < 3; ++i) {
        holds.push_back(std::async(std::launch::async,
                                   [&server] { return server.get("/servers/0/testplugin/alpha/hold"); }));
    }
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(200, server.get("/servers/0/testplugin/alpha").status) << i;
    }
    // Until every hold has seen a release (a hold may start after a release).
    for (auto& hold : holds) {
        while (hold.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            ASSERT_EQ(200, server.get("/servers/0/testplugin/alpha/release").status);
        }
        const HttpResponse held = hold.get();
        EXPECT_EQ(200, held.status);
        EXPECT_NE(std::string::npos, held.body.find("\"released\" : true")) << held.body;
    }
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
}

// A peer outside FCGI_WEB_SERVER_ADDRS (127.0.0.1 by default) is disconnected
// at once; the front web server's connection is kept open for its request.
// Whether the connection from `from` is still open after `waitSeconds`: a
// disconnection ends the wait as soon as the server gets to it, so a long
// wait costs time only when the connection is kept.
bool fastcgiPeerKept(int port, const char* from, long waitSeconds)
{
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    if (::bind(client, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
        ADD_FAILURE() << "cannot bind a client socket to " << from;
        ::close(client);
        return false;
    }
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    timeval wait{waitSeconds, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    bool kept = false;
    if (::connect(client, reinterpret_cast<sockaddr*>(&server), sizeof(server)) == 0) {
        char byte = 0;
        kept = ::recv(client, &byte, 1, 0) < 0; // timed out: the connection is still open
    }
    ::close(client);
    return kept;
}

// An installation that sets no Unix socket path: a TCP socket on loopback.
e2e::ServerOptions overTcp()
{
    e2e::ServerOptions options;
    options.settings["listening_socket"] = "";
    return options;
}

// A connection to the FastCGI port from 127.0.0.1 that sends nothing.
int idleFastcgiConnection(int port)
{
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    EXPECT_EQ(0, ::connect(client, reinterpret_cast<sockaddr*>(&server), sizeof(server)));
    return client;
}

TEST(RequestCoreE2E, FastcgiSocketTakesOnlyTheFrontWebServer)
{
    E2EServer server(overTcp());
    server.start();
    // The refused peer: however late the server gets to it on a loaded machine.
    EXPECT_FALSE(fastcgiPeerKept(server.fastcgiPort(), "127.0.0.2", testsupport::WAIT_LIMIT.count()));
    // The front: still open after two seconds (a server running late keeps it open all the more).
    EXPECT_TRUE(fastcgiPeerKept(server.fastcgiPort(), "127.0.0.1", 2));
    // Connections that send nothing wait beside the accept loop: requests
    // through nginx go on (a held accept loop made nginx answer 504).
    std::vector<int> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(idleFastcgiConnection(server.fastcgiPort()));
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(405, server.get("/e2e/readiness").status) << i;
    }
    for (const int client : idle) {
        ::close(client);
    }
    EXPECT_EQ(0, server.stopServer());
}

TEST(RequestCoreE2E, ServerThatCannotStartExitsWithFailure)
{
    E2EServer server(overTcp());
    // Another listener holds the FastCGI port.
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(server.fastcgiPort()));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(0, ::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    ASSERT_EQ(0, ::listen(holder, 1));

    EXPECT_EQ(1, server.runProgram({}));
    EXPECT_NE(std::string::npos, server.serverOutput().find("FCGX_OpenSocket fails"))
        << server.serverOutput();
    ::close(holder);
}

TEST(RequestCoreE2E, PluginStartFailureStopsWhatStartedAndExitsWithFailure)
{
    const std::string events = testsupport::processHome().file("failing-start-events.txt");
    e2e::ServerOptions options = withAlphaPlugin(events);
    options.plugins["libTestPluginBeta.so"] = e2e::testPluginPath("TestPluginBeta");
    options.environment["ORVIK_TEST_PLUGIN_FAIL_START"] = "alpha";
    E2EServer server(options);

    EXPECT_EQ(1, server.runProgram({})) << server.serverOutput();
    // beta (200) started before alpha (300) failed; both are stopped and unloaded.
    EXPECT_EQ("beta start\nalpha start\nalpha stop\nbeta stop\nbeta unload\nalpha unload\n",
              e2e::readFile(events));
    EXPECT_NE(std::string::npos, server.serverOutput().find("test plugin alpha refuses to start"));
}

TEST(RequestCoreE2E, CommandLineWordsAndExitCodes)
{
    const std::string units = testsupport::processHome().file("units");
    boost::filesystem::create_directories(units);
    e2e::ServerOptions options;
    options.environment["ORVIK_SYSTEMCTL"] = "/bin/true";
    options.environment["ORVIK_SYSTEMD_UNIT_DIR"] = units;
    E2EServer server(options);

    // Wrong words and counts: usage, exit code 2.
    EXPECT_EQ(2, server.runProgram({"START"}));
    EXPECT_EQ(2, server.runProgram({"start", "now"}));

    // start writes the unit, readable by everyone as systemd's own are, stop removes it.
    EXPECT_EQ(0, server.runProgram({"start"})) << server.serverOutput();
    EXPECT_TRUE(boost::filesystem::exists(units + "/OrvikService.service"));
    EXPECT_EQ(0644u, e2e::fileMode(units + "/OrvikService.service"));
    // The program's own files are not: the configuration (the harness wrote
    // it readable by all) holds the list key, and the log, begun by the first
    // run (the configuration lacks most keys), is its group's at most.
    EXPECT_EQ(0600u, e2e::fileMode(server.home() + "/conf/Orvik.conf"));
    const mode_t log = e2e::fileMode(server.home() + "/Logs/orvik.txt");
    EXPECT_EQ(0u, log & 0027) << std::oct << log;
    EXPECT_EQ(0, server.runProgram({"stop"})) << server.serverOutput();
    EXPECT_FALSE(boost::filesystem::exists(units + "/OrvikService.service"));
}

} // namespace

namespace {

// A connection to nginx that has sent part of a request and waits, as a
// long-polling client's connection does; -1 when it could not be made.
int waitingConnection(int port)
{
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    const char partial[] = "GET /waiting HTTP/1.1\r\nHost: localhost\r\n";
    if (client < 0 || ::connect(client, reinterpret_cast<sockaddr*>(&server), sizeof(server)) != 0 ||
        ::send(client, partial, sizeof partial - 1, MSG_NOSIGNAL) < 0) {
        if (client >= 0) {
            ::close(client);
        }
        return -1;
    }
    return client;
}

} // namespace

TEST(RequestCoreE2E, NginxKeepsThousandsOfWaitingClientsAndTakesMore)
{
    E2EServer server;
    server.start();
    const std::string url = server.url("");
    const int port = std::stoi(url.substr(url.rfind(':') + 1));
    constexpr int WAITING = 1500;
    std::vector<int> clients;
    for (int i = 0; i < WAITING; ++i) {
        const int client = waitingConnection(port);
        if (client < 0) {
            break;
        }
        clients.push_back(client);
    }
    EXPECT_EQ(static_cast<size_t>(WAITING), clients.size());
    e2e::HttpRequest more;
    more.url = server.url("/servers/0/login");
    more.timeoutSeconds = 20;
    EXPECT_EQ(200, e2e::send(more).status);
    for (int client : clients) {
        ::close(client);
    }
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
}
