// Request routing and forwarding of a gateway installation end to end: the
// real program with the discovery and gateway libraries behind nginx, in
// the test's private network. The SLP peer announces "remote1", whose
// instance is a Python HTTP stand-in on 192.0.2.2 that logs every request,
// and a VMware host (192.0.2.3). A request runs here unless its
// "{server_id}" names another server that discovery lists.
#include "compat/slp/PrivateNetwork.h"
#include "compat/slp/SlpPeer.h"
#include "e2e/support/ChildProcess.h"
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"

#include "json/Elements.h"
#include "json/Reader.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;
namespace fs = boost::filesystem;

const std::string PREFIX = e2e::E2EServer::URI_PREFIX;
const std::string RENEWED = "SESSIONID=11111111-2222-3333-4444-555555555555";

class GatewayRouting : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        s_network = slptest::addHostInterface("198.51.100.1");
        if (!s_network || !createAccounts()) {
            return;
        }
        s_folder = fs::unique_path(fs::temp_directory_path() / "gateway-remote-%%%%%%%%").string();
        fs::create_directories(s_folder);
        s_remote = new e2e::ChildProcess();
        s_remote->start({"/usr/bin/python3", ORVIK_E2E_REMOTE_INSTANCE, "--address", slptest::PEER_IP,
                         "--log", requestLog()},
                        {}, s_folder + "/output.txt");
        for (int wait = 0; wait < 500 && s_port == 0; ++wait) {
            std::istringstream output(e2e::readFile(s_folder + "/output.txt"));
            std::string word;
            output >> word >> s_port;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const std::string port = std::to_string(s_port);
        const std::string description = R"({"properties":{"displayId":"remote1","os":{"network":{"nics":[)"
                                        R"({"ipv4":"192.0.2.2"}]}},"agents":[{"id":1,"listen":[{"port":)" +
                                        port + "}]}]}}";
        s_peer = new slptest::SlpPeer(slptest::PEER_IP, {{"service:x-mgmt.orlune:orvik://192.0.2.2:" + port,
                                                          "(ip=192.0.2.2))(server=" + description + ")"}});
        s_vmware = new slptest::SlpPeer(
            slptest::OTHER_IP, {{"service:wbem:https://192.0.2.3:5989", "(Namespace=root/veltraxbk13)"}});
        e2e::ServerOptions options = sessionOptions({{"installation_type", "0"},
                                                     {"slp_interface", slptest::HOST_IP},
                                                     {"slp_find_service_interval", "1"}});
        options.plugins["libPelorin.so"] = ORVIK_E2E_PELORIN_LIBRARY;
        options.plugins["libGateway.so"] = ORVIK_E2E_GATEWAY_LIBRARY;
        try {
            startServer(options);
        } catch (const std::exception&) {
            {
                const std::string text = s_server->logText();
                std::cerr << "LOG:" << text.substr(text.size() > 30000 ? text.size() - 30000 : 0)
                          << std::endl;
            }
            throw;
        }
        fs::create_directories(s_server->home() + "/bin/managedservers");
        // Until a discovery pass has found both.
        for (int wait = 0; wait < 300; ++wait) {
            const std::string servers = s_server->get("/servers").body;
            if (servers.find("remote1") != std::string::npos &&
                servers.find("192.0.2.3") != std::string::npos) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    static void TearDownTestSuite()
    {
        SimulatedSessionsTest::TearDownTestSuite();
        delete s_peer;
        delete s_vmware;
        if (s_remote != nullptr) {
            s_remote->stop(SIGTERM, std::chrono::seconds(5));
            delete s_remote;
        }
        boost::system::error_code ignored;
        if (!s_folder.empty()) {
            fs::remove_all(s_folder, ignored);
        }
    }

    void SetUp() override
    {
        if (!s_network) {
            GTEST_SKIP() << "no private network with a host interface: " << slptest::privateNetworkProblem();
        }
        SimulatedSessionsTest::SetUp();
        std::ofstream(requestLog(), std::ios::trunc);
    }

    static std::string requestLog() { return s_folder + "/requests.log"; }

    // The requests the remote instance received since the test began.
    static std::vector<json::Object> remoteRequests()
    {
        std::vector<json::Object> requests;
        std::istringstream lines(e2e::readFile(requestLog()));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream input(line);
            json::Object request;
            json::Reader::Read(request, input);
            requests.push_back(request);
        }
        return requests;
    }

    // "SESSIONID=..." of the full-access session.
    static std::string sessionPair() { return s_adminCookie.substr(std::string("Cookie: ").size()); }

    static double code(const HttpResponse& answer) { return numberOf(parse(answer)["status"][0]["code"]); }

    static std::string pivotId()
    {
        json::Object servers = parse(s_server->get("/servers"));
        const json::Array& values = servers["values"];
        for (std::size_t i = 0; i < values.Size(); ++i) {
            if (values[i]["properties"]["isPivot"].CastTo<json::Boolean>().Value()) {
                return textOf(values[i]["properties"]["displayId"]);
            }
        }
        return "";
    }

    static bool s_network;
    static std::string s_folder;
    static int s_port;
    static e2e::ChildProcess* s_remote;
    static slptest::SlpPeer* s_peer;
    static slptest::SlpPeer* s_vmware;
};

bool GatewayRouting::s_network = false;
std::string GatewayRouting::s_folder;
int GatewayRouting::s_port = 0;
e2e::ChildProcess* GatewayRouting::s_remote = nullptr;
slptest::SlpPeer* GatewayRouting::s_peer = nullptr;
slptest::SlpPeer* GatewayRouting::s_vmware = nullptr;

TEST_F(GatewayRouting, EachRequestGoesWhereItsServerIs)
{
    const std::string pivot = pivotId();
    ASSERT_FALSE(pivot.empty());
    struct Case {
        const char* what;
        std::string path;
        long status;
        bool forwarded;
    };
    const Case cases[] = {
        {"no server identifier", "/managedservers", 200, false},
        {"server 0", "/systems_/0", 200, false},
        {"the pivot server", "/systems_/" + pivot, 200, false},
        {"a VMware host", "/systems_/192.0.2.3", 200, false},
        {"a server discovery lists", "/systems_/remote1", 200, true},
        {"a server discovery does not list", "/systems_/nowhere", 404, false},
        {"a REST API nobody serves", "/servers/remote1/nothing/served/here", 405, false},
    };
    for (const Case& c : cases) {
        std::ofstream(requestLog(), std::ios::trunc);
        const HttpResponse answer = full("GET", c.path);
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
        EXPECT_EQ(remoteRequests().size(), c.forwarded ? 1u : 0u) << c.what;
        if (c.status == 404) {
            EXPECT_EQ(code(answer), 69634) << c.what;
        }
    }
}

TEST_F(GatewayRouting, TheRemoteAnswerReachesTheClient)
{
    const HttpResponse answer =
        s_server->request("GET", "/servers/remote1/users?page=2", "", {"Cookie: other=1; " + sessionPair()});
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_TRUE(parse(answer)["remote"].CastTo<json::Boolean>().Value());
    EXPECT_EQ(answer.header("Location"), "/api/servers/remote1/elsewhere");
    EXPECT_EQ(answer.header("Link"), "</api/next>; rel=next");
    EXPECT_EQ(answer.cookie(), "SESSIONID=aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
    const std::vector<json::Object> requests = remoteRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(textOf(requests[0]["path"]), PREFIX + "/servers/remote1/users?page=2") << "the URI as received";
    EXPECT_EQ(textOf(requests[0]["method"]), "GET");
    EXPECT_EQ(textOf(requests[0]["cookie"]), sessionPair() + ";")
        << "the client's session goes on, nothing else";
}

TEST_F(GatewayRouting, ARemote410LogsInWithTheStoredLoginAndSendsAgain)
{
    // The stored login for remote1.
    const std::string entry = R"({"value":{"uris":{"system":")" + PREFIX +
                              R"(/servers/remote1"},"properties":{"login":{"username":"remote-user",)"
                              R"("password":"remote-pass","authentication":{"type":"HOST"},)"
                              R"("isEventMonitoringEnabled":false}}}})";
    ASSERT_EQ(full("POST", "/managedservers", entry).status, 200);

    const HttpResponse answer = full("POST", "/servers/remote1/batch?behaviour=gone", R"({"x":1})");
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_TRUE(parse(answer)["renewed"].CastTo<json::Boolean>().Value());
    EXPECT_EQ(answer.cookie(), RENEWED) << "the new remote session reaches the client";
    const std::vector<json::Object> requests = remoteRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(textOf(requests[1]["path"]), PREFIX + "/servers/remote1/login");
    json::Object login = e2e::parse(HttpResponse{200, textOf(requests[1]["body"]), {}, ""});
    EXPECT_EQ(textOf(login["username"]), "remote-user");
    EXPECT_EQ(textOf(login["password"]), "remote-pass");
    EXPECT_EQ(textOf(requests[2]["cookie"]), RENEWED + ";");
    EXPECT_EQ(textOf(requests[2]["body"]), R"({"x":1})") << "the same body again";

    // Without a stored login the 410 stays.
    ASSERT_EQ(full("DELETE", "/managedservers/remote1").status, 200);
    EXPECT_EQ(full("GET", "/servers/remote1/users?behaviour=gone").status, 410);
}

TEST_F(GatewayRouting, ALocal410IsNotRevivedForAnUnknownSession)
{
    e2e::HttpRequest request;
    request.url = s_server->url("/servers/0/users");
    request.headers = {"Cookie: SESSIONID=99999999-8888-7777-6666-555555555555"};
    EXPECT_EQ(e2e::send(request).status, 410);
    request.url = s_server->url("/servers/192.0.2.3/users");
    EXPECT_EQ(e2e::send(request).status, 410) << "a VMware host too";
}

TEST_F(GatewayRouting, AnUploadGoesOnAsAFile)
{
    // A browser's upload through nginx: the front's upload step stores the
    // image and hands the gateway the fields that name it ("?upload-file"
    // has the remote stand-in tell what it received).
    const auto upload = [](const std::string& body) {
        e2e::HttpRequest request;
        request.method = "POST";
        request.url = s_server->url("/servers/remote1/operations/upload-file?upload-file");
        request.body = body;
        request.headers = {s_adminCookie, "Content-Type: multipart/form-data; boundary=b"};
        return e2e::send(request);
    };
    HttpResponse answer =
        upload("--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"fw.rom\"\r\n\r\n"
               "FILE-CONTENT\r\n--b--\r\n");
    ASSERT_EQ(answer.status, 200) << answer.body;
    json::Object document = parse(answer);
    EXPECT_TRUE(document["file"].CastTo<json::Boolean>().Value()) << answer.body;
    const std::vector<json::Object> requests = remoteRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(textOf(requests[0]["contentType"]).rfind("multipart/form-data", 0), 0u);

    // A client's own field naming a file never reaches the gateway.
    std::ofstream(requestLog(), std::ios::trunc);
    const std::string outside =
        "--b\r\nContent-Disposition: form-data; name=\"file.path\"\r\n\r\n/etc/passwd\r\n--b--";
    answer = upload(outside);
    const std::vector<json::Object> refused = remoteRequests();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(textOf(refused[0]["body"]).find("root:"), std::string::npos) << "a file outside is not read";
}

TEST_F(GatewayRouting, AReportIsFetchedOnlyIntoTheReportFolders)
{
    const std::string webRoot = s_server->home() + "/server/html";
    HttpResponse answer = full("POST", "/servers/remote1/server/operations/REPORT", "{}");
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.header("Location"), "/report/r1.txt");
    EXPECT_EQ(e2e::readFile(webRoot + "/report/r1.txt"), "REPORT-BODY");

    for (const char* location : {"/report/../../escaped.txt", "/etc/escaped.txt", "/logs/sub/escaped.txt",
                                 "/report/..", "/report/"}) {
        std::ofstream(requestLog(), std::ios::trunc);
        answer =
            full("POST", std::string("/servers/remote1/server/operations/REPORT?location=") + location, "{}");
        EXPECT_EQ(answer.status, 200) << location;
        EXPECT_EQ(remoteRequests().size(), 1u) << location << ": nothing fetched";
    }
    EXPECT_FALSE(fs::exists(s_server->home() + "/escaped.txt"));
    EXPECT_FALSE(fs::exists(webRoot + "/escaped.txt"));
}

} // namespace
