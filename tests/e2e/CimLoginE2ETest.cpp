// The login of a VMware host's user end to end: the real program with the
// discovery and gateway libraries behind nginx, in the test's private
// network. The SLP peer announces the CIM server fixture (192.0.2.3, port
// 5989, client certificate required) as a VMware host; a login to that
// server id is checked by the host's CIM server through the CIM
// authenticator, with the client certificate in <home>/bin and the test CA
// as the trust store setting.
#include "compat/cim/CimServerFixture.h"
#include "compat/slp/PrivateNetwork.h"
#include "compat/slp/SlpPeer.h"
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ENetworkSessions.h"
#include "e2e/support/E2EServer.h"

#include "json/Elements.h"
#include "json/Writer.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

// Three logins with different credentials are sent to one server, and each is judged from two
// sides: the reply the client gets and the requests the CIM server fixture recorded. The
// certificates, CIM server, SLP peer and server are built once for the suite and shared through
// static pointers. The fixture's record is cleared before each login, so its first entry belongs
// to the case at hand. At the end the server's log is searched for the passwords used.
const char* const VMWARE_HOST = slptest::OTHER_IP;

class CimLoginE2E : public e2e::NetworkSessionsTest {
protected:
    // The order matters: the certificates come first because both the CIM server and the options
    // use them, and the peer announces the host before the server starts looking. VMWARE_HOST is
    // at once the name in the certificate, the listening address and the announced service
    // address, so the three must change together.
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
        options.files["bin/server.cert"] = s_certificates->clientCert;
        options.files["bin/server.key"] = s_certificates->clientKey;
        startServer(options);
        // Until a discovery pass has found the host.
        testsupport::waitFor(
            [] { return s_server->get("/servers").body.find(VMWARE_HOST) != std::string::npos; },
            testsupport::WAIT_LIMIT, std::chrono::milliseconds(100));
    }

    // The base teardown comes first, while the peer and the CIM server still exist. Deleting a
    // null pointer is harmless, so after an early return from setup only the certificates need a
    // check, since they are dereferenced; their files are removed before the object describing
    // them goes.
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

    void SetUp() override
    {
        NetworkSessionsTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so control still
        // arrives here. Without the check s_cim could be null, as it is when the network couldn't
        // be entered.
        if (!IsSkipped()) {
            s_cim->clearLog();
        }
    }

    // Sends the login and hands back the reply unjudged, since refused logins are expected results
    // too. The JSON writer builds the body, so callers pass plain text for the user and password.
    static HttpResponse login(const std::string& user, const std::string& password)
    {
        json::Object body;
        body["authentication"]["type"] = json::String("HOST");
        body["username"] = json::String(user);
        body["password"] = json::String(password);
        std::string text;
        json::Writer::Write(body, text);
        return s_server->request("POST", std::string("/servers/") + VMWARE_HOST + "/login", text,
                                 {"Content-Type: application/json"});
    }

    // Owned by the suite: set in SetUpTestSuite, freed in TearDownTestSuite, and null if setup
    // returned early.
    static cimtest::Certificates* s_certificates;
    static cimtest::CimServer* s_cim;
    static slptest::SlpPeer* s_peer;
};

cimtest::Certificates* CimLoginE2E::s_certificates = nullptr;
cimtest::CimServer* CimLoginE2E::s_cim = nullptr;
slptest::SlpPeer* CimLoginE2E::s_peer = nullptr;

TEST_F(CimLoginE2E, TheHostsCimServerDecidesTheLogin)
{
    // The wait during setup drops its result, so a host that was never discovered is reported
    // here, before any login is tried.
    ASSERT_NE(s_server->get("/servers").body.find(VMWARE_HOST), std::string::npos)
        << "discovery lists the host";
    // `status` is the HTTP status, while `code` and `description` are expected in the first status
    // entry of the reply body. Both refusals share 401, so only the body tells them apart: 65538
    // for the missing permission, 65537 for the wrong password.
    struct Case {
        const char* what;
        std::string user;
        std::string password;
        long status;
        double code;
        std::string description;
    };
    const Case cases[] = {
        {"a user with write permission", "writer", "writer-pw", 200, 0, "success"},
        {"a user without write permission", "reader", "reader-pw", 401, 65538,
         "No write permissions for this user"},
        {"a wrong password", "writer", "Wrong-Secret-2", 401, 65537,
         "Logon failure: unknown user name or bad password"},
    };
    for (const Case& c : cases) {
        // Without this, requests().front() would still be the first case's entry in every later
        // round.
        s_cim->clearLog();
        const HttpResponse answer = login(c.user, c.password);
        ASSERT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
        json::Object document = parse(answer);
        EXPECT_EQ(numberOf(document["status"][0]["code"]), c.code) << c.what << ": " << answer.body;
        EXPECT_EQ(textOf(document["status"][0]["description"]), c.description) << c.what;
        // A session cookie must come with a successful login and with no other outcome.
        if (c.status == 200) {
            EXPECT_FALSE(answer.cookie().empty()) << c.what;
            EXPECT_EQ(textOf(document["value"]["properties"]["accessLevel"]), "FULLACCESS") << c.what;
            EXPECT_EQ(textOf(document["value"]["properties"]["username"]), c.user) << c.what;
        } else {
            EXPECT_TRUE(answer.cookie().empty()) << c.what;
        }
        const std::vector<json::Object> seen = s_cim->requests();
        ASSERT_FALSE(seen.empty()) << c.what << ": the login reached the host";
        // The reader's first entry is GetClass, just like the writer's: that password was accepted
        // and the login turned down afterwards. Only the wrong password shows "refused" as the
        // first entry.
        EXPECT_EQ(textOf(seen.front()["method"]), c.code == 65537 ? "refused" : "GetClass") << c.what;
    }
    // Read after the loop so that it covers all three logins, including the password that was
    // refused.
    const std::string log = s_server->logText();
    for (const char* password : {"writer-pw", "reader-pw", "Wrong-Secret-2"}) {
        EXPECT_EQ(log.find(password), std::string::npos) << password;
    }
}

} // namespace
