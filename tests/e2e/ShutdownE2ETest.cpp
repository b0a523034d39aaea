// An orderly stop with every plugin library loaded: the repository over the
// controller simulator, cache fill, discovery, the monitor and the gateway;
// and a gateway whose users logged in to a VMware host. The program exits 0,
// which under the sanitizer build also means that nothing it allocated was
// left behind. The program runs in the tests' private network (where it can
// be had), in which the CIM server fixture stands for the VMware host.
#include "compat/cim/CimServerFixture.h"
#include "compat/slp/PrivateNetwork.h"
#include "compat/slp/SlpPeer.h"
#include "e2e/support/E2ELogin.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESimulatorHome.h"

#include "support/WaitFor.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

::testing::Environment* const network =
    ::testing::AddGlobalTestEnvironment(new slptest::PrivateNetworkEnvironment);

// Holds UDP port 427 for as long as it lives, when it can: discovery's own
// agent then cannot register, the path on which a stop once left the SLP
// handle behind.
class SlpPortHeld {
public:
    SlpPortHeld() : m_socket(::socket(AF_INET, SOCK_DGRAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(427);
        if (m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            // Another program holds it already: as good for this test.
        }
    }
    ~SlpPortHeld()
    {
        if (m_socket >= 0) {
            ::close(m_socket);
        }
    }
    SlpPortHeld(const SlpPortHeld&) = delete;
    SlpPortHeld& operator=(const SlpPortHeld&) = delete;

private:
    int m_socket;
};

e2e::ServerOptions everyPluginLibrary()
{
    e2e::ServerOptions options = e2e::simulatorHome();
    options.plugins["libKindlex.so"] = ORVIK_E2E_KINDLEX_LIBRARY;
    options.plugins["libPelorin.so"] = ORVIK_E2E_PELORIN_LIBRARY;
    options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_LIBRARY;
    options.plugins["libGateway.so"] = ORVIK_E2E_GATEWAY_LIBRARY;
    return options;
}

TEST(Shutdown, EveryPluginLibraryLoadedStopsWithExitStatusZero)
{
    for (const bool portHeld : {false, true}) {
        SCOPED_TRACE(portHeld ? "SLP port held by another program" : "SLP port free");
        std::unique_ptr<SlpPortHeld> held(portHeld ? new SlpPortHeld : nullptr);
        e2e::E2EServer server(everyPluginLibrary());
        server.start();
        EXPECT_EQ(200, server.get("/servers/0/controllers").status);
        EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
    }
}

// A gateway installation whose discovery found a VMware host (the CIM
// server fixture, announced with the controller provider namespace
// root/veltraxbk12): two logins of its user, each of which connects to the
// host for the repository, and the host taken on with /loadIndirectAgent.
// Every connection made for them is gone at the stop.
TEST(Shutdown, AGatewayWithLoginsToAVMwareHostStopsWithExitStatusZero)
{
    const char* const host = slptest::OTHER_IP;
    if (!slptest::addHostInterface("198.51.100.1")) {
        GTEST_SKIP() << "no private network with a host interface: " << slptest::privateNetworkProblem();
    }
    const cimtest::Certificates certificates = cimtest::makeCertificates({host});
    cimtest::ServerOptions cim;
    cim.address = host;
    cim.port = 5989;
    cim.requireClientCertificate = true;
    {
        cimtest::CimServer server(certificates, cim);
        slptest::SlpPeer peer(
            host, {{std::string("service:wbem:https://") + host + ":5989", "(Namespace=root/veltraxbk12)"}});
        e2e::ServerOptions options = e2e::simulatorHome({{"installation_type", "0"},
                                                         {"slp_interface", slptest::HOST_IP},
                                                         {"slp_find_service_interval", "1"},
                                                         {"cim_trust_store", certificates.caFile}});
        options.plugins["libPelorin.so"] = ORVIK_E2E_PELORIN_LIBRARY;
        options.plugins["libGateway.so"] = ORVIK_E2E_GATEWAY_LIBRARY;
        options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_LIBRARY;
        options.files["lib/libOstrel.so"] = ORVIK_E2E_OSTREL_LIBRARY;
        options.files["bin/server.cert"] = certificates.clientCert;
        options.files["bin/server.key"] = certificates.clientKey;
        e2e::E2EServer orvik(options);
        orvik.start();
        ASSERT_TRUE(
            testsupport::waitFor([&] { return orvik.get("/servers").body.find(host) != std::string::npos; },
                                 testsupport::WAIT_LIMIT, std::chrono::milliseconds(100)))
            << "discovery found the host";
        std::string cookie;
        for (int login = 0; login < 2; ++login) {
            const e2e::HttpResponse answer =
                orvik.request("POST", std::string("/servers/") + host + "/login",
                              e2e::hostLogin("writer", "writer-pw"), {"Content-Type: application/json"});
            ASSERT_EQ(200, answer.status) << answer.body;
            cookie = answer.cookie();
        }
        const std::string load = std::string(R"({"serverIP": ")") + host +
                                 R"(", "nameSpace": "root/veltraxbk13", "username": "writer",)"
                                 R"( "password": "writer-pw", "port": 5989, "handleType": 1,)"
                                 R"( "interoNameSpace": "root/interop", "systemId": ")" +
                                 host + R"(", "sessionId": ")" + cookie.substr(cookie.find('=') + 1) + "\"}";
        const e2e::HttpResponse loaded = orvik.request(
            "POST", "/loadIndirectAgent", load, {"Cookie: " + cookie, "Content-Type: application/json"});
        EXPECT_EQ(200, loaded.status) << loaded.body;
        EXPECT_EQ(0, orvik.stopServer()) << orvik.serverOutput();
    }
    cimtest::removeCertificates(certificates);
}

} // namespace
