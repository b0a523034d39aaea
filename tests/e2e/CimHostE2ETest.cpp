// A VMware host taken on by the repository end to end: the real program
// behind nginx in the test's private network, with the CIM command library
// in <home>/lib and the CIM server fixture (running its commands on a
// controller simulator) announced as a VMware host. After a login to the
// host's server id and POST /loadIndirectAgent with that session, the
// host's controllers answer through the REST API.
#include "compat/slp/PrivateNetwork.h"
#include "e2e/support/E2ECimHost.h"
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ELogin.h"
#include "e2e/support/E2ENetworkSessions.h"
#include "e2e/support/E2EServer.h"

#include "json/Elements.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;

// Both tests share one server and one simulated host, built once for the suite, and open with the
// same two steps. A login under the host's address yields a session cookie, and /loadIndirectAgent
// is then posted with the bare session id taken from it. The first test goes on to read
// controllers with that cookie and looks in the fixture's request record for proof that the host
// was asked. The second keeps an event poll open while the fixture sends indications, and checks
// which of them come back.
const char* const VMWARE_HOST = e2e::CimHost::ADDRESS;

class CimHostE2E : public e2e::NetworkSessionsTest {
protected:
    // The host fixture adds its settings to the options before startServer uses them, and
    // discovery is awaited last because the tests log in under the host's address straight away.
    // When the network can't be entered nothing is built and s_host stays null.
    static void SetUpTestSuite()
    {
        if (!enterNetwork()) {
            return;
        }
        s_host = std::make_unique<e2e::CimHost>();
        e2e::ServerOptions options = sessionOptions();
        s_host->addTo(options);
        options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_PLUGIN;
        options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        startServer(options);
        e2e::CimHost::awaitDiscovery(*s_server);
    }

    // The base teardown runs while the host still exists, so whatever it stops never outlives its
    // peer. Resetting a null s_host does nothing, which covers a setup that returned early.
    static void TearDownTestSuite()
    {
        SimulatedSessionsTest::TearDownTestSuite();
        s_host.reset();
    }

    inline static std::unique_ptr<e2e::CimHost> s_host;
};

TEST_F(CimHostE2E, ATakenOnHostAnswersItsControllersThroughTheApi)
{
    const HttpResponse login =
        s_server->request("POST", std::string("/servers/") + VMWARE_HOST + "/login",
                          e2e::CimHost::loginBody(), {"Content-Type: application/json"});
    ASSERT_EQ(200, login.status) << login.body;
    const std::string cookie = "Cookie: " + login.cookie();
    // Cuts the cookie's name off: "SESSIONID=abc" becomes "abc", the form loadBody is given. A
    // cookie with no value leaves an empty string, which the next assertion catches.
    const std::string session = login.cookie().substr(std::string("SESSIONID=").size());
    ASSERT_FALSE(session.empty());

    const HttpResponse loaded = full("POST", "/loadIndirectAgent", e2e::CimHost::loadBody(session));
    ASSERT_EQ(200, loaded.status) << loaded.body;

    const HttpResponse controllers =
        s_server->request("GET", std::string("/servers/") + VMWARE_HOST + "/controllers", "", {cookie});
    ASSERT_EQ(200, controllers.status) << controllers.body;
    // HTTP 200 alone doesn't settle it: the reply body carries a status code of its own, and 0 is
    // expected there.
    EXPECT_EQ(0.0, numberOf(parse(controllers)["status"][0]["code"])) << controllers.body;
    json::Object list = parse(controllers);
    const json::Array& values = list["values"];
    ASSERT_GT(values.Size(), 0u) << controllers.body;
    const HttpResponse controller =
        s_server->request("GET", std::string("/servers/") + VMWARE_HOST + "/controllers/0", "", {cookie});
    ASSERT_EQ(200, controller.status) << controller.body;
    EXPECT_NE(std::string::npos, controller.body.find("\"serialNumber\"")) << controller.body;
    bool invoked = false;
    // One InvokeCommandEx among the recorded requests is enough. The static_cast isn't checked at
    // run time, so each record's "method" has to be a JSON string.
    for (const json::Object& request : s_host->cim().requests()) {
        invoked = invoked || static_cast<const json::String&>(request["method"]).Value() == "InvokeCommandEx";
    }
    EXPECT_TRUE(invoked) << "the controllers came from the host";
    EXPECT_EQ(s_server->logText().find(e2e::CimHost::PASSWORD), std::string::npos);
}

TEST_F(CimHostE2E, AnAlertOfTheHostReachesALongPoll)
{
    const HttpResponse login =
        s_server->request("POST", std::string("/servers/") + VMWARE_HOST + "/login",
                          e2e::hostLoginWithEvents(e2e::CimHost::USER, e2e::CimHost::PASSWORD),
                          {"Content-Type: application/json"});
    ASSERT_EQ(200, login.status) << login.body;
    const std::string cookie = "Cookie: " + login.cookie();
    const std::string session = login.cookie().substr(std::string("SESSIONID=").size());
    const std::string uri = e2e::textOf(parse(login)["value"]["uris"]["eventMonitoring"]);
    const std::string poll = uri.substr(std::min(uri.size(), uri.find("/servers/")));
    ASSERT_FALSE(poll.empty()) << login.body;
    ASSERT_EQ(200, full("POST", "/loadIndirectAgent", e2e::CimHost::loadBody(session)).status);
    // Each round: an indication in the host's name from another address
    // (sequence 77), then one from the host; only the host's reaches the poll.
    HttpResponse last;
    std::string seen;
    std::string all;
    // A poll may return without the awaited event, so up to five rounds are tried. `seen` holds
    // only the latest reply and ends the loop, while `all` gathers every reply for the final check
    // on event 77.
    for (int attempt = 0; attempt < 5 && seen.find("\"typeId\" : 113") == std::string::npos; ++attempt) {
        // The GET has to be pending while the indications are sent, hence the second thread; the
        // pause gives it time to reach the server. The lambda's references stay valid because
        // get() ends the request within the round.
        std::future<HttpResponse> waiting =
            std::async(std::launch::async, [&] { return s_server->request("GET", poll, "", {cookie}); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The indication from the other address is still answered with 200, so its refusal can't
        // be seen here and is judged from the poll replies.
        EXPECT_EQ(std::vector<int>{200},
                  s_host->cim().sendIndications(std::string("{\"sequence\": 77, \"source\": \"") +
                                                slptest::PEER_IP + "\"}"));
        // Sequences run from 1 to 5 over the rounds and so never reach 77, which leaves that
        // number to the other sender alone.
        s_host->cim().sendIndications("{\"sequence\": " + std::to_string(attempt + 1) + "}");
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
