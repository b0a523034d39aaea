#pragma once

// A VMware host in the tests' private network (compat/slp/PrivateNetwork.h)
// for the server under test to take on: the CIM server fixture on the host's
// address, running its commands on a controller simulator and asking for a
// client certificate, announced by an SLP peer. The test process must be in
// the network already (NetworkSessionsTest::enterNetwork, or
// slptest::addHostInterface).
//
//     e2e::CimHost host;
//     e2e::ServerOptions options = sessionOptions();
//     host.addTo(options);           // discovery, the CIM library, certificates
//     startServer(options);
//     host.awaitDiscovery(*s_server);
//     ... POST /servers/<CimHost::ADDRESS>/login with CimHost::loginBody(),
//     ... POST /loadIndirectAgent with CimHost::loadBody(<its session>)
//
// Programs that use it link OrvikE2ECimHost.

#include "e2e/support/E2EServer.h"

#include "compat/cim/CimServerFixture.h"
#include "compat/slp/PrivateNetwork.h"
#include "compat/slp/SlpPeer.h"

#include <memory>
#include <string>

namespace e2e {

class CimHost {
public:
    // The host's address in the private network and its CIM server's port.
    inline static const char* const ADDRESS = slptest::OTHER_IP;
    static constexpr int PORT = 5989;
    // The host's account the fixture's CIM server takes.
    static constexpr const char* USER = "writer";
    static constexpr const char* PASSWORD = "writer-pw";

    // Makes the certificates, starts the CIM server and the SLP peer.
    CimHost();
    ~CimHost();
    CimHost(const CimHost&) = delete;
    CimHost& operator=(const CimHost&) = delete;

    // What the server under test needs to find the host and reach its CIM
    // server: discovery on the host interface, the CIM command library, the
    // client certificate and the trust store; the log at every level.
    void addTo(ServerOptions& options) const;
    // Waits until a discovery pass of `server` has found the host; false
    // when none did within the harness's bound.
    static bool awaitDiscovery(E2EServer& server);

    // The body of a login to the host's server id with the host's account.
    static std::string loginBody();
    // The body of POST /loadIndirectAgent for the host with `session`, the
    // session id of a login to the host.
    static std::string loadBody(const std::string& session);

    const cimtest::CimServer& cim() const { return *m_cim; }

private:
    cimtest::Certificates m_certificates;
    std::unique_ptr<cimtest::CimServer> m_cim;
    std::unique_ptr<slptest::SlpPeer> m_peer;
};

} // namespace e2e
