// A VMware host taken on by the repository end to end: the real program
// behind nginx in the test's private network, with the CIM command library
// in <home>/lib and the CIM server fixture (running its commands on a
// controller simulator) announced as a VMware host. After a login to the
// host's server id and POST /loadIndirectAgent with that session, the
// host's controllers answer through the REST API.
#include "compat/cim/CimServerFixture.h"
#include "compat/slp/PrivateNetwork.h"
#include "compat/slp/SlpPeer.h"
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ELogin.h"
#include "e2e/support/E2ENetworkSessions.h"
#include "e2e/support/E2EServer.h"

#include "json/Elements.h"
#include "json/Writer.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;

const char* const VMWARE_HOST = slptest::OTHER_IP;

class CimHostE2E : public e2e::NetworkSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!enterNetwork()) {
            return;
        }
        s_certificates = new cimtest::Certificates(cimtest::makeCertificates({VMWARE_HOST}));
        cimtest::ServerOptions cim;
        cim.address = VMWARE_HOST;
        cim.port = 5989;
        cim.requireClientCertificate = true;
        cim.simulatorLibrary = ORVIK_E2E_HOST_SIMULATOR;
        s_cim = new cimtest::CimServer(*s_certificates, cim);
        s_peer = new slptest::SlpPeer(
            VMWARE_HOST,
            {{std::string("service:wbem:https://") + VMWARE_HOST + ":5989", "(Namespace=root/veltraxbk13)"}});
        e2e::ServerOptions options = sessionOptions({{"installation_type", "0"},
                                                     {"slp_interface", slptest::HOST_IP},
                                                     {"slp_find_service_interval", "1"},
                                                     {"log_level", "63"},
                                                     {"cim_trust_store", s_certificates->caFile}});
        options.plugins["libPelorin.so"] = ORVIK_E2E_PELORIN_LIBRARY;
        options.plugins["libGateway.so"] = ORVIK_E2E_GATEWAY_LIBRARY;
        options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_PLUGIN;
        options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        options.files["lib/libOstrel.so"] = ORVIK_E2E_OSTREL_LIBRARY;
        options.files["bin/server.cert"] = s_certificates->clientCert;
        options.files["bin/server.key"] = s_certificates->clientKey;
        startServer(options);
        // Until a discovery pass has found the host.
        testsupport::waitFor(
            [] { return s_server->get("/servers").body.find(VMWARE_HOST) != std::string::npos; },
            testsupport::WAIT_LIMIT, std::chrono::milliseconds(100));
    }

    static void TearDownTestSuite()
    {
        SimulatedSessionsTest::TearDownTestSuite();
        delete s_peer;
        delete s_cim;
        if (s_certificates != nullptr) {
            cimtest::removeCertificates(*s_certificates);
            delete s_certificates;
        }
    }

    static cimtest::Certificates* s_certificates;
    static cimtest::CimServer* s_cim;
    static slptest::SlpPeer* s_peer;
};

cimtest::Certificates* CimHostE2E::s_certificates = nullptr;
cimtest::CimServer* CimHostE2E::s_cim = nullptr;
slptest::SlpPeer* CimHostE2E::s_peer = nullptr;

TEST_F(CimHostE2E, ATakenOnHostAnswersItsControllersThroughTheApi)
{
    const std::string loginBody =
        R"({"authentication": {"type": "HOST"}, "username": "writer", "password": "writer-pw"})";
    const HttpResponse login = s_server->request("POST", std::string("/servers/") + VMWARE_HOST + "/login",
                                                 loginBody, {"Content-Type: application/json"});
    ASSERT_EQ(200, login.status) << login.body;
    const std::string cookie = "Cookie: " + login.cookie();
    const std::string session = login.cookie().substr(std::string("SESSIONID=").size());
    ASSERT_FALSE(session.empty());

    const std::string load =
        std::string(R"({"serverIP": ")") + VMWARE_HOST +
        R"(", "nameSpace": "root/veltraxbk13", "username": "writer", "password": "writer-pw",)"
        R"( "port": 5989, "handleType": 1, "interoNameSpace": "root/interop", "systemId": ")" +
        VMWARE_HOST + R"(", "sessionId": ")" + session + "\"}";
    const HttpResponse loaded = full("POST", "/loadIndirectAgent", load);
    ASSERT_EQ(200, loaded.status) << loaded.body;

    const HttpResponse controllers =
        s_server->request("GET", std::string("/servers/") + VMWARE_HOST + "/controllers", "", {cookie});
    ASSERT_EQ(200, controllers.status) << controllers.body;
    EXPECT_EQ(0.0, numberOf(parse(controllers)["status"][0]["code"])) << controllers.body;
    json::Object list = parse(controllers);
    const json::Array& values = list["values"];
    ASSERT_GT(values.Size(), 0u) << controllers.body;
    const HttpResponse controller =
        s_server->request("GET", std::string("/servers/") + VMWARE_HOST + "/controllers/0", "", {cookie});
    ASSERT_EQ(200, controller.status) << controller.body;
    EXPECT_NE(std::string::npos, controller.body.find("\"serialNumber\"")) << controller.body;
    bool invoked = false;
    for (const json::Object& request : s_cim->requests()) {
        invoked = invoked || static_cast<const json::String&>(request["method"]).Value() == "InvokeCommandEx";
    }
    EXPECT_TRUE(invoked) << "the controllers came from the host";
    EXPECT_EQ(s_server->logText().find("writer-pw"), std::string::npos);
}

TEST_F(CimHostE2E, AnAlertOfTheHostReachesALongPoll)
{
    const HttpResponse login = s_server->request("POST", std::string("/servers/") + VMWARE_HOST + "/login",
                                                 e2e::hostLoginWithEvents("writer", "writer-pw"),
                                                 {"Content-Type: application/json"});
    ASSERT_EQ(200, login.status) << login.body;
    const std::string cookie = "Cookie: " + login.cookie();
    const std::string session = login.cookie().substr(std::string("SESSIONID=").size());
    const std::string uri = e2e::textOf(parse(login)["value"]["uris"]["eventMonitoring"]);
    const std::string poll = uri.substr(std::min(uri.size(), uri.find("/servers/")));
    ASSERT_FALSE(poll.empty()) << login.body;
    const std::string load =
        std::string(R"({"serverIP": ")") + VMWARE_HOST +
        R"(", "nameSpace": "root/veltraxbk13", "username": "writer", "password": "writer-pw",)"
        R"( "port": 5989, "handleType": 1, "interoNameSpace": "root/interop", "systemId": ")" +
        VMWARE_HOST + R"(", "sessionId": ")" + session + "\"}";
    ASSERT_EQ(200, full("POST", "/loadIndirectAgent", load).status);
    // Each round: an indication in the host's name from another address
    // (sequence 77), then one from the host; only the host's reaches the poll.
    HttpResponse last;
    std::string seen;
    std::string all;
    for (int attempt = 0; attempt < 5 && seen.find("\"typeId\" : 113") == std::string::npos; ++attempt) {
        std::future<HttpResponse> waiting =
            std::async(std::launch::async, [&] { return s_server->request("GET", poll, "", {cookie}); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(std::vector<int>{200},
                  s_cim->sendIndications(std::string("{\"sequence\": 77, \"source\": \"") + slptest::PEER_IP +
                                         "\"}"));
        s_cim->sendIndications("{\"sequence\": " + std::to_string(attempt + 1) + "}");
        last = waiting.get();
        seen = last.body;
        all += seen;
    }
    ASSERT_NE(std::string::npos, seen.find("\"typeId\" : 113")) << seen;
    json::Object events = parse(last);
    const json::Array& values = events["values"];
    ASSERT_GT(values.Size(), 0u);
    EXPECT_EQ(VMWARE_HOST, e2e::textOf(values[0]["properties"]["systemId"]));
    EXPECT_EQ(std::string::npos, all.find("/events/77")) << "an indication from another address is refused";
}

} // namespace
